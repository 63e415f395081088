#include <gtest/gtest.h>

#include <unistd.h>

#include "data/LD_ChipSet.h"
#include "field/FieldFixtures.h"
#include "field/MapViewer.h"
#include "graphics/KivrelPng.h"

namespace vsk {
namespace {

// A map of w by h cells of lower tile 0, with empty upper tiles.
void PlainMap(TLcfMap& map, int w, int h) {
  map.width = w;
  map.height = h;
  map.lowerLayer.Resize(w, h);
  map.upperLayer.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) map.lowerLayer.SetTile(x, y, 5000);
}

// A game folder with one map, its tileset, a character set and a panorama,
// read back through the resource locator as the viewer does.
class MapViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("vsk_view_" + std::to_string(::getpid()));
    for (const char* sub : {"ChipSet", "CharSet", "Panorama"}) std::filesystem::create_directories(root / sub);
    TKivrelSheet tiles;
    test::FillUnitSheet(tiles, 480, 256);
    tiles.FillRect(Bounds(208, 0, 16, 16), 0);  // lower tile 1 is a hole
    tiles.FillRect(Bounds(288, 128, 16, 16), 0);  // upper tile 0 is empty, as in every tileset
    SavePng(tiles, root / "ChipSet" / "Tiles.png");
    TKivrelSheet people;
    test::FillUnitSheet(people, 288, 256);
    SavePng(people, root / "CharSet" / "People.png");
    TKivrelSheet sky;
    sky.SetSize(64, 64);
    sky.FillRect(sky.BoundsRect(), 200);
    test::SetIndexPalette(sky);
    SavePng(sky, root / "Panorama" / "Sky.png");

    chipSets.Get(1)->graphicName = "Tiles";
    TLcfMap map(1);
    PlainMap(map, 20, 15);
    map.lowerLayer.SetTile(3, 3, 5001);
    map.upperLayer.SetTile(6, 6, 10048);
    map.panoramaEnabled = 1;
    map.panoramaName = "Sky";
    TLcfEventItem* e = map.events.Add();
    e->x = 10;
    e->y = 5;
    e->pages.Items(0)->graphicName = "People";
    e->pages.Items(0)->graphicIndex = 5;
    e->pages.Items(0)->direction = 2;
    e->pages.Items(0)->pattern = 0;
    e->pages.Items(0)->animationType = 4;  // a fixed graphic shows its page's pattern
    TLcfEventItem* tile = map.events.Add();
    tile->x = 12;
    tile->y = 5;
    tile->pages.Items(0)->graphicIndex = 48;  // shows upper tile 10048
    const auto bytes = map.SaveFile();
    TMemoryStream(bytes).SaveToFile(root / MapFileName(1));
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  std::filesystem::path root;
  TLcfChipSet chipSets;
};

TEST_F(MapViewerTest, ShowsLayersPanoramaAndFirstPagePictures) {
  test::TFolderLocator locator(root);
  TMapView view(chipSets, root, SheetLoaderFrom(locator));
  view.Load(1);
  TKivrelBoard board(320, 240);
  view.Draw(board);
  EXPECT_EQ(test::UnitAt(board, 0, 0), (test::TUnit{24, 0}));         // lower tile 0
  EXPECT_EQ(test::IndexOfColor(board.Pixel(3 * 16 + 4, 3 * 16 + 4)), 200);  // the panorama through the hole
  EXPECT_EQ(test::UnitAt(board, 6 * 16, 6 * 16), (test::TUnit{48, 0}));  // upper tile 48
  // Character 5, row 2, pattern 0 from (72, 192), standing on cell (10, 5).
  EXPECT_EQ(test::UnitAt(board, 10 * 16 + 8 - 12, 6 * 16 - 32), (test::TUnit{9, 24}));
  EXPECT_EQ(test::UnitAt(board, 12 * 16, 5 * 16), (test::TUnit{48, 0}));  // the tile event
  view.Update();
  EXPECT_EQ(view.Counter(), 1);
}

// The arrow keys move the view over a map larger than the screen, and stop
// at its edges.
TEST_F(MapViewerTest, ScrollsAndStopsAtTheEdges) {
  test::TFolderLocator locator(root);
  TMapView view(chipSets, root, SheetLoaderFrom(locator));
  view.Load(1);
  TLcfMap& file = view.MapFile();
  PlainMap(file, 26, 17);
  file.lowerLayer.SetTile(25, 16, 5001);  // the hole, in the far corner
  view.Show();
  const int32_t step = TMapView::kScrollStep;
  struct TCase {
    int32_t dx, dy, wantX, wantY;
  } cases[] = {
      {-step, -step, 0, 0},            // already at the top-left
      {step, 0, step, 0},
      {0, step, step, step},
      {100 * 256, 100 * 256, 6 * 256, 2 * 256},  // the bottom-right edge
      {-step, 0, 6 * 256 - step, 2 * 256},
      {step, 0, 6 * 256, 2 * 256},
  };
  for (const TCase& c : cases) {
    view.ScrollBy(c.dx, c.dy);
    EXPECT_EQ(view.Map().DisplayX, c.wantX) << c.dx << "," << c.dy;
    EXPECT_EQ(view.Map().DisplayY, c.wantY) << c.dx << "," << c.dy;
  }
  TKivrelBoard board(320, 240);
  view.Draw(board);
  // Cell (25, 16) is now the screen's bottom-right cell: the panorama shows through it.
  EXPECT_EQ(test::IndexOfColor(board.Pixel(19 * 16 + 4, 14 * 16 + 4)), 200);
}

TEST_F(MapViewerTest, MissingMapOrPictureRaises) {
  test::TFolderLocator locator(root);
  TMapView view(chipSets, root, SheetLoaderFrom(locator));
  EXPECT_THROW(view.Load(2), EVskError);
  chipSets.Find(1)->graphicName = "Nowhere";
  EXPECT_THROW(view.Load(1), EVskError);
}

}  // namespace
}  // namespace vsk
