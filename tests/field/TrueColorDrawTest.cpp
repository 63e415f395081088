#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

#include "data/LD_ChipSet.h"
#include "field/FieldFixtures.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/GR_Resource.h"
#include "graphics/KivrelPng.h"

namespace vsk {
namespace {

// True-colour pictures with alpha, written as PNG files and loaded by the
// game's own loader: the pixels of alpha 0 take colour 0 and must let the
// board show through in character, tile and picture draws. One picture has
// a single opaque colour (kept exactly), the other thousands (quantised).
class TrueColorDrawTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("vsk_truecolour_" + std::to_string(::getpid()));
    for (const char* sub : {"CharSet", "ChipSet", "Picture"}) {
      std::filesystem::create_directories(root / sub);
    }
    Write("CharSet", "Hero", 288, 256);
    Write("ChipSet", "World", 480, 256);
    Write("Picture", "Card", 64, 48);
    board.SetSize(320, 240);
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  // Opaque where x + y is even, alpha 0 (over black) elsewhere.
  void Write(const char* sub, const char* name, int w, int h) {
    const bool many = GetParam();
    TKivrelBitmap b;
    b.SetFormat(32, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = b.ScanLine(y) + size_t(x) * 4;
        const bool opaque = (x + y) % 2 == 0;
        p[0] = opaque ? uint8_t(many ? 40 + y % 64 : 40) : 0;     // blue
        p[1] = opaque ? uint8_t(many ? 60 + x % 128 : 60) : 0;    // green
        p[2] = opaque ? 220 : 0;                                 // red
        p[3] = opaque ? 255 : 0;
      }
    TMemoryStream s;
    WritePng(b, s);
    s.SaveToFile(root / sub / (std::string(name) + ".png"));
  }

  // Within the rectangle every pixel is either the white board or a
  // red-dominated picture colour, and both are present: colour 0 was
  // skipped, never drawn as black.
  void ExpectSeeThrough(int left, int top, int w, int h, const char* what) {
    int white = 0, drawn = 0;
    for (int y = top; y < top + h; ++y)
      for (int x = left; x < left + w; ++x) {
        const uint16_t c = board.Pixel(x, y);
        if (c == 0xFFFF) {
          ++white;
        } else {
          ASSERT_GE(c >> 11, 24) << what << " at " << x << "," << y << ": " << std::hex << c;
          ++drawn;
        }
      }
    EXPECT_GT(white, 0) << what;
    EXPECT_GT(drawn, 0) << what;
  }

  void Clear() { board.FillRect(Bounds(0, 0, 320, 240), 255, 255, 255); }

  std::filesystem::path root;
  TKivrelBoard board;
};

TEST_P(TrueColorDrawTest, AlphaZeroPixelsAreTransparentInEveryDraw) {
  test::TFolderLocator locator(root);

  TLcfCharSetGraphic characters(SheetLoaderFrom(locator));
  const int hero = characters.Acquire("Hero");
  characters.Transparent = true;  // as the field draws every character
  Clear();
  characters.DrawCharacter(board, 100, 100, hero, 0, 2, 1, 0);
  ExpectSeeThrough(90, 70, 20, 28, "character");

  TLcfChipSetGraphic tiles(SheetLoaderFrom(locator));
  TLcfChipSetItem chipSet(1);
  chipSet.graphicName = "World";
  tiles.SetChipSet(&chipSet);
  tiles.SetTransparent(true);
  Clear();
  tiles.DrawTile(board, 32, 32, 10001, 0);
  ExpectSeeThrough(32, 32, 16, 16, "upper-layer tile");

  TLcfgPicture pictures(SheetLoaderFrom(locator));
  TPictureShow show;
  show.Name = "Card";
  show.X = 160;
  show.Y = 120;
  show.UseTransparentColor = true;
  pictures.Item(1).Show(show);
  TLcfgScreen screen(NoPictures());
  Clear();
  pictures.Draw(board, screen);
  ExpectSeeThrough(130, 98, 60, 44, "picture");
}

INSTANTIATE_TEST_SUITE_P(ExactAndQuantised, TrueColorDrawTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Quantised" : "Exact"; });

}  // namespace
}  // namespace vsk
