#include <gtest/gtest.h>

#include <unistd.h>

#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "field/FieldFixtures.h"
#include "field/FieldInterfaces.h"
#include "field/LGD_Map.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"

namespace vsk {
namespace {

// With its defaults a character is a tile event: below layer, no sprite name, not through. A test
// changes one of these fields to take it out of the tile lookup.
struct TCharacter : IMapCharacter {
  TCharacter(int32_t id, int32_t x, int32_t y) : id(id), x(x), y(y) {}
  int32_t EventId() const override { return id; }
  int32_t CellX() const override { return x; }
  int32_t CellY() const override { return y; }
  bool IsThrough() const override { return through; }
  int32_t Layer() const override { return layer; }
  const std::string& GraphicName() const override { return name; }
  int32_t TileIndex() const override { return tile; }
  int32_t ScreenX() const override { return 0; }
  int32_t ScreenY() const override { return 0; }
  void SetFlash(int, int, int, int, int) override {}
  int32_t id, x, y;
  bool through = false;
  int32_t layer = kLayerBelow;
  std::string name;
  int32_t tile = 0;
};

struct TEvents : IMapEventList {
  // Takes over id and position and leaves the rest at the defaults. The list holds its characters
  // by value, so pointers from At or FindEvent go stale on a rebuild or when a test appends.
  void Rebuild(const TLcfMap& map) override {
    list.clear();
    for (const TLcfEventItem& e : map.events) list.emplace_back(e.Id, e.x, e.y);
  }
  size_t Count() const override { return list.size(); }
  IMapCharacter& At(size_t i) override { return list[i]; }
  IMapCharacter* FindEvent(int32_t id) override {
    for (auto& e : list)
      if (e.id == id) return &e;
    return nullptr;
  }
  TCatalog& Catalog() override { return catalog; }
  std::vector<TCharacter> list;
  TLcfEvent catalog;
};

// The kind of a vehicle is used as an index without a check, so it must be 0 to 2. Vehicles start
// on map 0 while the party is on map 1, which keeps them off the map until a test moves them.
struct TParty : IFieldParty {
  int32_t MapId() const override { return mapId; }
  IMapCharacter& Leader() override { return leader; }
  int32_t VehicleMapId(int kind) const override { return vehicleMaps[size_t(kind)]; }
  IMapCharacter& Vehicle(int kind) override { return vehicles[size_t(kind)]; }
  void RefreshGraphic() override { ++refreshes; }
  void SetScreenAnchor(int32_t x, int32_t y) override { anchor = {x, y}; }
  int32_t mapId = 1;
  TCharacter leader{0, 0, 0};
  std::array<int32_t, 3> vehicleMaps{0, 0, 0};
  std::array<TCharacter, 3> vehicles{TCharacter{0, 0, 0}, TCharacter{0, 0, 0}, TCharacter{0, 0, 0}};
  int refreshes = 0;
  std::pair<int32_t, int32_t> anchor;
};

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creates entry 1 first, because ChipSet() dereferences what Find returns.
    chipSets.Get(1);
    Use(20, 15, 0);
  }
  // Starts over with an empty file and a cleared map, so tiles and flags of the file must be set
  // after this call. In scroll, bit 2 loops horizontally and bit 1 vertically, so 3 loops both
  // ways.
  void Use(int w, int h, uint8_t scroll) {
    file.Clear();
    file.width = w;
    file.height = h;
    file.lowerLayer.Resize(w, h);
    file.upperLayer.Resize(w, h);
    file.scrollType = scroll;
    file.lowerLayer.loopX = file.upperLayer.loopX = (scroll & 2) ? 1 : 0;
    file.lowerLayer.loopY = file.upperLayer.loopY = (scroll & 1) ? 1 : 0;
    TMapLinks links;
    links.MapFile = &file;
    links.ChipSets = &chipSets;
    links.Events = &events;
    links.Party = &party;
    links.Panorama = &panorama;
    links.Pictures = &pictures;
    links.Screen = &screen;
    map.SetLinks(links);
    map.Clear();
    map.PrepareGraphics();
  }
  TLcfChipSetItem& ChipSet() { return *chipSets.Find(1); }

  TLcfMap file;
  TLcfChipSet chipSets;
  TEvents events;
  TParty party;
  TLcfgPanorama panorama{NoPictures()};
  TLcfgPicture pictures{NoPictures()};
  TLcfgScreen screen{NoPictures()};
  TLcfgMap map{NoPictures()};
};

TEST_F(MapTest, DisplaySettersClampOrLoop) {
  // The screen is 20 by 15 tiles, or 5120 by 3840 units. A 30 by 20 map that does not loop
  // therefore stops at 7680 - 5120 = 2560 and 5120 - 3840 = 1280. On a looping axis the position
  // is taken modulo the map's size: -256 becomes 7680 - 256 = 7424.
  struct TCase {
    int w, h;
    uint8_t scroll;
    // Wide enough for the last case: 3,000,000,000 does not fit in 32 bits. It is an exact
    // multiple of 7680, so 0 is expected, whereas cutting it to 32 bits before the modulo would
    // give 3584.
    int64_t x, expectX;
    int64_t y, expectY;
  } cases[] = {
      {20, 15, 0, -100, 0, -100, 0},
      {20, 15, 0, 5000, 0, 3000, 0},
      {10, 15, 0, 0, -2560, 0, 0},  // narrower than the screen: always W*256-5120
      {10, 15, 0, -999, -2560, 0, 0},
      {10, 15, 0, 99999, -2560, 0, 0},
      {30, 20, 0, -5, 0, -5, 0},
      {30, 20, 0, 1000, 1000, 1000, 1000},
      {30, 20, 0, 9999, 2560, 9999, 1280},
      {30, 20, 2, -256, 7424, -256, 0},  // loops horizontally only
      {30, 20, 2, 7680, 0, 1280, 1280},
      {30, 20, 3, 100, 100, -1, 5119},
      {30, 20, 3, 3'000'000'000LL, 3'000'000'000LL % 7680, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " scroll " << int(c.scroll) << " x " << c.x);
    Use(c.w, c.h, c.scroll);
    map.SetDisplayX(c.x);
    map.SetDisplayY(c.y);
    EXPECT_EQ(map.DisplayX, c.expectX);
    EXPECT_EQ(map.DisplayY, c.expectY);
  }
  Use(0, 0, 3);  // a map of no cells must not divide by zero
  map.SetDisplayX(77);
  EXPECT_EQ(map.DisplayX, 0);
}

TEST_F(MapTest, ScrollingPassesTheMoveOnOnlyWhenTheDisplayMoved) {
  Use(10, 15, 0);
  // A 10-tile map is fixed at -2560 and a 15-tile height at 0, so neither scroll can move anything
  // and both report false.
  map.SetDisplayX(0);
  EXPECT_FALSE(map.ScrollRight(256));
  EXPECT_FALSE(map.ScrollDown(256));
  Use(40, 30, 0);
  screen.Clear();
  TPictureShow show;
  // Only with this flag is the picture expected to go along: 256 units are one tile, so it moves
  // 16 pixels to the left.
  show.ScrollWithMap = true;
  pictures.Item(1).Show(show);
  EXPECT_TRUE(map.ScrollRight(256));
  EXPECT_EQ(map.DisplayX, 256);
  EXPECT_EQ(screen.PanX, 5120 - 256);
  EXPECT_EQ(pictures.Item(1).X, -16);
  EXPECT_TRUE(map.ScrollDown(256));
  EXPECT_EQ(screen.PanY, 2304);
  EXPECT_TRUE(map.ScrollLeft(1000));  // clamped at 0, but it moved
  EXPECT_EQ(map.DisplayX, 0);
  // The display is already at 0, so the same direction that just succeeded now reports no move.
  // Upward there is still the 256 gained by ScrollDown.
  EXPECT_FALSE(map.ScrollLeft(16));
  EXPECT_TRUE(map.ScrollUp(16));
}

TEST_F(MapTest, SubstitutionAppliesToTheHundredFortyFourTilesOnly) {
  // The replaceable tiles are 5000 to 5143 below and 10000 to 10143 above. 4000 and 6000 lie
  // outside that range and must come back unchanged.
  file.lowerLayer.SetTile(0, 0, 5005);
  file.lowerLayer.SetTile(1, 0, 5007);
  file.lowerLayer.SetTile(2, 0, 4000);
  file.lowerLayer.SetTile(3, 0, 6000);
  file.upperLayer.SetTile(0, 0, 10003);
  map.ReplaceTile(0, 5, 7);
  // The second call also catches what the first one produced: 5 already shows as 7, so both 5 and
  // 7 end as 9. Changing entry 7 alone would leave tile 5005 at 5007.
  map.ReplaceTile(0, 7, 9);
  EXPECT_EQ(map.LowerTile(0, 0), 5009);
  EXPECT_EQ(map.LowerTile(1, 0), 5009);
  EXPECT_EQ(map.LowerTile(2, 0), 4000);
  EXPECT_EQ(map.LowerTile(3, 0), 6000);
  map.ReplaceTile(1, 3, 143);
  map.ReplaceTile(1, 143, 144);  // outside 0..143: ignored
  map.ReplaceTile(1, -1, 0);
  // There are just layers 0 and 1, so this call must change nothing.
  map.ReplaceTile(2, 3, 4);
  EXPECT_EQ(map.UpperTile(0, 0), 10143);
  // Off a map that does not loop, the tile is -1 instead of a read outside the layer.
  EXPECT_EQ(map.LowerTile(-1, 0), -1);
  EXPECT_EQ(map.UpperTile(0, 15), -1);
}

TEST_F(MapTest, ValidityAndWrappingFollowTheLooping) {
  Use(30, 20, 2);
  EXPECT_TRUE(map.IsValid(-1, 0));
  EXPECT_FALSE(map.IsValid(0, -1));
  EXPECT_EQ(map.WrapX(-1), 29);
  // 61 is two map widths of 30 plus 1, so wrapping must handle more than one turn. The vertical
  // axis does not loop here, and WrapY hands -1 back as it is.
  EXPECT_EQ(map.WrapX(61), 1);
  EXPECT_EQ(map.WrapY(-1), -1);
  file.lowerLayer.SetTile(29, 0, 5001);
  EXPECT_EQ(map.LowerTile(-1, 0), 5001);
  Use(20, 15, 0);
  EXPECT_FALSE(map.IsValid(20, 0));
  EXPECT_TRUE(map.IsValid(19, 14));
}

TEST_F(MapTest, PassabilityTable) {
  TLcfChipSetItem& cs = ChipSet();
  // Tile 5000 + n uses entry 18 + n of the lower table, while the 50 shapes of the autotile at
  // 4000 share entry 6. Upper tile 10000 + n uses entry n.
  cs.lowerPassability[18 + 0] = 15;         // 5000: open floor
  cs.lowerPassability[18 + 1] = 0;          // 5001: blocked floor
  cs.lowerPassability[18 + 2] = pfLeft;     // 5002: only across its left edge
  cs.lowerPassability[6] = pfWall;          // 4000..4049: a wall autotile without directions
  cs.upperPassability[0] = 31;              // 10000: empty, above
  cs.upperPassability[1] = 0;               // 10001: a solid block
  cs.upperPassability[2] = 15;              // 10002: plain passable upper tile
  cs.upperPassability[3] = pfStar | pfLeft; // 10003: above tile, passable only left
  cs.upperPassability[4] = pfStar | 15;     // 10004: an above tile
  // An upper tile without pfStar decides alone. With pfStar the upper tile must allow the
  // direction and the lower tile must too: 5002 under 10000 passes for direction 1, its left edge,
  // and fails for 2. Direction 4 asks whether any edge is open. Under an above tile, some wall
  // shapes, such as 21, 33 and 46, let a step in although the wall has no direction bits, while
  // shape 0 does not.
  struct TCase {
    const char* what;
    int lower, upper, dir;
    bool passable;
  } cases[] = {
      {"open floor", 5000, 10000, 0, true},
      {"blocked floor", 5001, 10000, 0, false},
      {"lower decides one edge", 5002, 10000, 1, true},
      {"lower decides one edge, other", 5002, 10000, 2, false},
      {"solid upper", 5000, 10001, 0, false},
      {"plain upper decides alone", 5001, 10002, 3, true},
      {"above upper lacks the bit", 5000, 10003, 0, false},
      {"above upper, lower lacks the bit", 5001, 10004, 0, false},
      {"wall shape 21 lets a step in", 4021, 10004, 0, true},
      {"wall shape 0 does not", 4000, 10004, 0, false},
      {"wall shape 46", 4046, 10004, 2, true},
      {"any direction, plain upper", 5001, 10002, 4, true},
      {"any direction, solid upper", 5000, 10001, 4, false},
      {"any direction, above upper, open floor", 5002, 10004, 4, true},
      {"any direction, above upper, blocked floor", 5001, 10004, 4, false},
      {"any direction, wall rule", 4033, 10004, 4, true},
      {"a direction out of range", 5000, 10000, 9, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    file.lowerLayer.SetTile(5, 5, uint16_t(c.lower));
    file.upperLayer.SetTile(5, 5, uint16_t(c.upper));
    EXPECT_EQ(map.IsPassable(5, 5, 0, c.dir), c.passable);
  }
  EXPECT_FALSE(map.IsPassable(-1, 0, 0, 0));  // off the map: flags of -1
}

TEST_F(MapTest, TileEventsStandInForTheUpperTileUnlessTheyAreAboveTiles) {
  TLcfChipSetItem& cs = ChipSet();
  cs.upperPassability[1] = 0;
  // An above tile with no direction bits. If the event's tile were judged, the step would fail, so
  // the later pass shows that the map's own upper tile is used instead.
  cs.upperPassability[4] = pfStar;
  file.lowerLayer.SetTile(2, 2, 5000);
  events.list.emplace_back(7, 2, 2);
  events.list.back().tile = 1;
  // The third argument is the id of an event to leave out, and 0 leaves out none. Tile 1 of the
  // event is reported as 10001.
  EXPECT_EQ(map.TileEventAt(2, 2, 0), 10001);
  EXPECT_FALSE(map.IsPassable(2, 2, 0, 0));
  EXPECT_TRUE(map.IsPassable(2, 2, 7, 0));  // the event itself is left out
  events.list.back().tile = 4;
  EXPECT_TRUE(map.IsPassable(2, 2, 0, 0));
  // The last qualifying event wins; through, sprites and other layers do not count.
  events.list.emplace_back(8, 2, 2);
  events.list.back().tile = 9;
  events.list.emplace_back(9, 2, 2);
  events.list.back().through = true;
  events.list.emplace_back(10, 2, 2);
  events.list.back().name = "Hero";
  events.list.emplace_back(11, 2, 2);
  events.list.back().layer = kLayerSame;
  EXPECT_EQ(map.TileEventAt(2, 2, 0), 10009);
  // This lookup ignores the filters of TileEventAt: the last event on the cell counts, even on
  // another layer. A cell without events gives 0.
  EXPECT_EQ(map.EventIdAt(2, 2), 11);
  EXPECT_EQ(map.EventIdAt(3, 3), 0);
}

TEST_F(MapTest, CharactersAreEventsThenLeaderThenVehiclesOnThisMap) {
  events.list.emplace_back(1, 0, 0);
  events.list.emplace_back(2, 0, 0);
  // The vehicle in slot 1 is on map 5 and is skipped, so the count is 2 events + 1 leader + 2
  // vehicles = 5, and index 4 is vehicle 2. FindCharacter goes by reference instead and still
  // finds the ship on its other map.
  party.vehicleMaps = {1, 5, 1};
  EXPECT_EQ(map.CharacterCount(), 5);
  EXPECT_EQ(map.CharacterAt(1), &events.list[1]);
  EXPECT_EQ(map.CharacterAt(2), &party.leader);
  EXPECT_EQ(map.CharacterAt(3), &party.vehicles[0]);
  EXPECT_EQ(map.CharacterAt(4), &party.vehicles[2]);
  EXPECT_EQ(map.CharacterAt(5), nullptr);
  EXPECT_EQ(map.FindCharacter(kRefPartyLeader), &party.leader);
  EXPECT_EQ(map.FindCharacter(kRefShip), &party.vehicles[1]);
  EXPECT_EQ(map.FindCharacter(2), &events.list[1]);
  EXPECT_EQ(map.FindCharacter(3), nullptr);
  EXPECT_EQ(map.FindCharacter(kRefThisEvent), nullptr);
  EXPECT_EQ(map.CharacterAt(-1), nullptr);
}

TEST_F(MapTest, SaveChunksRoundTripAndConfigureThePanorama) {
  map.DisplayX = 512;
  map.SetEncounterSteps(40);
  map.ChipSetId = 1;
  map.ReplaceTile(0, 1, 2);
  map.SetPanoramaOverrides(true, false, true, -3, false, 0);
  map.PanoramaNameOverride = "Sky";
  TMemoryStream s(map.SaveToBytes());
  // A second map, linked to the same file and panorama, so what it reports after loading comes
  // from the saved bytes.
  TLcfgMap loaded(NoPictures());
  TMapLinks links;
  links.MapFile = &file;
  links.Panorama = &panorama;
  loaded.SetLinks(links);
  loaded.LoadFromStream(s);
  EXPECT_EQ(loaded.DisplayX, 512);
  EXPECT_EQ(loaded.EncounterSteps(), 40);
  EXPECT_EQ(loaded.LowerSubstitution[1], 2);
  EXPECT_EQ(loaded.PanoramaName(), "Sky");
  EXPECT_TRUE(loaded.PanoramaEnabled());
  EXPECT_EQ(panorama.Name, "Sky");
  EXPECT_TRUE(panorama.LoopX);
  EXPECT_EQ(panorama.SpeedX, -3);
  loaded.Clear();
  // After Clear, -1 again means no override, tile 1 stands for itself and the panorama name falls
  // back to the file's empty one.
  EXPECT_EQ(loaded.EncounterStepsOverride, -1);
  EXPECT_EQ(loaded.LowerSubstitution[1], 1);
  EXPECT_EQ(loaded.PanoramaName(), "");
}

TEST_F(MapTest, EnteringAMapWithoutAMapIdFails) {
  party.mapId = 0;
  try {
    map.SetupMap(true);
    // Reached only if SetupMap did not throw. The handler then compares the text, so a different
    // EVskError fails the test too.
    FAIL();
  } catch (const EVskError& e) {
    EXPECT_EQ(std::string(e.what()), Message(kMsgMap));
  }
}

class PanoramaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TKivrelSheet wide;
    test::FillUnitSheet(wide, 640, 240);
    pictures.Add("Panorama/Wide", wide);
    TKivrelSheet small;
    test::FillUnitSheet(small, 40, 24);
    pictures.Add("Panorama/Small", small);
  }
  TPanoramaSettings Settings(const std::string& name, int w, int h) {
    TPanoramaSettings s;
    s.Name = name;
    s.Enabled = true;
    s.MapWidth = w;
    s.MapHeight = h;
    return s;
  }
  // Declared before panorama, whose loader keeps a pointer to it.
  test::TFakePictures pictures;
  TLcfgPanorama panorama{pictures.Loader()};
};

TEST_F(PanoramaTest, FollowsTheDisplayFromEdgeToEdge) {
  TLcfgMap map(NoPictures());
  TLcfMap file;
  file.width = 60;
  TMapLinks links;
  links.MapFile = &file;
  links.Panorama = &panorama;
  map.SetLinks(links);
  panorama.Configure(Settings("Wide", 60, 15));
  panorama.LoadImage();
  // The far right of a 60-tile map is 40 tiles, or 10240 units. The picture has 640 - 320 = 320
  // spare pixels, and 320 * 32 is also 10240, so edge meets edge.
  map.DisplayX = (60 - 20) * 256;
  panorama.FollowMapPosition();
  EXPECT_EQ(panorama.OffsetX, 10240);
  map.DisplayX = 20 * 256;
  // Without looping the offset is worked out from DisplayX, not by adding the 16: half the way
  // gives half the offset, 5120.
  panorama.ScrollWithMapRight(16);
  EXPECT_EQ(panorama.OffsetX, 5120);
  EXPECT_EQ(panorama.OffsetY, 0);
}

TEST_F(PanoramaTest, AutoScrollMovesByPowersOfTwo) {
  TPanoramaSettings s = Settings("Small", 20, 15);
  s.LoopX = s.AutoX = true;
  // Speed s moves the offset by 2 to the power of |s|, and a positive speed lowers it. Speed 3
  // takes 0 to -8, which wraps to 40 * 32 - 8 = 1272, and speed -8 adds 256.
  s.SpeedX = 3;
  s.LoopY = s.AutoY = true;
  s.SpeedY = -8;
  panorama.Configure(s);
  panorama.LoadImage();
  panorama.Update();
  EXPECT_EQ(panorama.OffsetX, 40 * 32 - 8);
  EXPECT_EQ(panorama.OffsetY, 256);
  panorama.SpeedX = 40;  // absurd speeds stay within 32 bits
  panorama.Update();
}

TEST_F(PanoramaTest, WrapBorderRepeatsTheFirstColumnsAndRows) {
  panorama.Configure(Settings("Small", 20, 15));
  panorama.LoadImage();
  // The 40 by 24 picture gains 16 pixels on both axes. A 16-pixel cell that starts in the last
  // column can then be read in one piece, without wrapping inside the cell.
  ASSERT_EQ(panorama.Sheet.Width(), 56);
  ASSERT_EQ(panorama.Sheet.Height(), 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 40; x < 56; ++x) ASSERT_EQ(panorama.Sheet.ScanLine(y)[x], panorama.Sheet.ScanLine(y % 24)[x - 40]);
  for (int x = 0; x < 40; ++x) ASSERT_EQ(panorama.Sheet.ScanLine(30)[x], panorama.Sheet.ScanLine(6)[x]);
}

// The wrap strips are a full 16 pixels even for a picture narrower or lower
// than that, so a small panorama tiles without stripes of colour 0: every
// cell drawn at any offset is the picture repeated.
TEST_F(PanoramaTest, SmallPicturesTileWithoutGaps) {
  // Covers pictures smaller than the 16-pixel strip on both axes or on one. The 1 by 1 case has to
  // repeat its single pixel across the whole strip.
  const int sizes[][2] = {{8, 8}, {13, 13}, {5, 20}, {20, 3}, {1, 1}, {40, 24}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // The pattern yields 1 to 250 and no 0, so an unfilled gap cannot pass for picture content. In
    // the 8 by 8 case, at(9, 0) wraps to column 1 and gives 1 + 7 = 8.
    auto at = [&](int x, int y) { return uint8_t(1 + ((x % w) * 7 + (y % h) * 3) % 250); };
    TKivrelSheet picture;
    picture.SetSize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) picture.ScanLine(y)[x] = at(x, y);
    pictures.Add("Panorama/Tiny", picture);
    panorama.Configure(Settings("Tiny", 20, 15));
    panorama.LoadImage();
    ASSERT_EQ(panorama.Sheet.Width(), w + 16);
    ASSERT_EQ(panorama.Sheet.Height(), h + 16);
    int wrong = 0;
    for (int y = 0; y < h + 16; ++y)
      for (int x = 0; x < w + 16; ++x) wrong += panorama.Sheet.ScanLine(y)[x] != at(x, y);
    EXPECT_EQ(wrong, 0);
    wrong = 0;
    TKivrelBoard board(320, 240);
    // Tries each whole-pixel offset within the picture. The loader's palette gives every index its
    // own colour, so the drawn index can be read back from the board.
    for (int ox = 0; ox < w; ++ox)
      for (int oy = 0; oy < h; ++oy) {
        panorama.OffsetX = ox * 32;
        panorama.OffsetY = oy * 32;
        panorama.DrawCell(board, 0, 0, 0, 0);
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x) wrong += test::IndexOfColor(board.Pixel(x, y)) != at(ox + x, oy + y);
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(PanoramaTest, CellsComeFromInsideThePictureForAnyOffset) {
  panorama.Configure(Settings("Small", 20, 15));
  panorama.LoadImage();
  TKivrelBoard board(320, 240);
  // A narrow map stores a negative offset: the cell read stays in 0..Width-1.
  for (int32_t offset : {-5120, -33, 0, 31, 1279, 5000000}) {
    panorama.OffsetX = offset;
    panorama.OffsetY = -offset;
    board.Clear();
    panorama.DrawCell(board, 16, 16, 3, -7);
    // The last argument of DrawCell is subtracted from the source column and the one before it
    // from the row. For offset -33 the division gives -1, so the column is (-1 + 40 + 16 + 7) % 40
    // = 22. For -5120 the first remainder is -17, and the second + 40 brings it to 23.
    const int srcX = int((((offset / 32 + 40 + 16 + 7) % 40) + 40) % 40);
    const int srcY = int(((((-offset) / 32 + 24 + 16 - 3) % 24) + 24) % 24);
    const int expect = panorama.Sheet.ScanLine(srcY)[srcX];
    EXPECT_EQ(test::IndexOfColor(board.Pixel(16, 16)), expect) << offset;
    // The far corner of the cell must be painted as well. The unit sheet holds no index 0, so
    // black would mean a pixel left out.
    EXPECT_NE(board.Pixel(31, 31), 0) << offset;
  }
  panorama.Enabled = false;
  board.Clear();
  panorama.DrawCell(board, 0, 0, 0, 0);
  EXPECT_TRUE(test::BoardIsBlack(board));
}

TEST_F(PanoramaTest, EmptyNameGivesABlankSixteenPixelPanorama) {
  panorama.Configure(Settings("", 20, 15));
  panorama.LoadImage();
  EXPECT_EQ(panorama.Width, 16);
  // The blank picture gets the usual 16-pixel border, 16 + 16 = 32. A panorama that is not enabled
  // gets no sheet at all.
  EXPECT_EQ(panorama.Sheet.Width(), 32);
  TPanoramaSettings off;
  panorama.Configure(off);
  panorama.LoadImage();
  EXPECT_EQ(panorama.Width, 0);
  EXPECT_EQ(panorama.Sheet.Width(), 0);
}

}  // namespace
}  // namespace vsk

namespace vsk {
namespace {

TEST(MapSetupTest, EnteringAMapPlacesTheDisplayAroundTheParty) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("vsk_setup_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  TLcfMap written(1);
  written.width = 30;
  written.height = 20;
  written.lowerLayer.Resize(30, 20);
  written.upperLayer.Resize(30, 20);
  written.chipSetId = 2;
  written.panoramaEnabled = 1;
  written.panoramaName = "Sky";
  written.generatorEnabled = 1;
  written.events.Add()->x = 4;
  written.events.Add()->x = 5;
  // Stored under the name for map 1, the id that TParty reports, so SetupMap can find it.
  TMemoryStream(written.SaveFile()).SaveToFile(root / MapFileName(1));

  test::TFakePictures pictures;
  TKivrelSheet sky;
  sky.SetSize(400, 300);
  pictures.Add("Panorama/Sky", sky);
  TLcfChipSet chipSets;
  chipSets.Get(1);
  chipSets.Get(2);
  TLcfMap file;
  TEvents events;
  TParty party;
  party.leader = TCharacter{0, 15, 10};
  TLcfgPanorama panorama(pictures.Loader());
  TLcfgMap map(pictures.Loader());
  int generated = 0;
  TMapLinks links;
  links.MapFile = &file;
  links.ChipSets = &chipSets;
  links.Events = &events;
  links.Party = &party;
  links.Panorama = &panorama;
  links.GameFolder = root;
  // Must be called with the linked file object, already loaded, and with the leader's cell.
  links.GenerateLayers = [&](TLcfMap& m, int32_t x, int32_t y) {
    EXPECT_EQ(&m, &file);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 10);
    ++generated;
  };
  map.SetLinks(links);
  // Set before entering, so the check for -1 shows that SetupMap dropped it.
  map.SetEncounterSteps(3);
  map.SetupMap(true);
  EXPECT_EQ(map.EncounterStepsOverride, -1);  // overrides are dropped
  // The party is to stand 9 tiles from the left and 7 from the top: 3840 - 2304 = 1536 and 2560 -
  // 1792 = 768. Both lie below the limits of 2560 and 1280, so nothing is clamped.
  EXPECT_EQ(map.DisplayX, 15 * 256 - 2304);
  EXPECT_EQ(map.DisplayY, 10 * 256 - 1792);
  EXPECT_EQ(party.anchor, (std::pair<int32_t, int32_t>{2304, 1792}));
  EXPECT_EQ(party.refreshes, 1);
  EXPECT_EQ(generated, 1);
  EXPECT_EQ(events.Count(), 2u);
  EXPECT_EQ(map.ChipSet(), chipSets.Find(2));
  EXPECT_EQ(panorama.Width, 400);
  // A 400-pixel panorama on a 30-tile map pans its 80 spare pixels while the
  // display crosses 160.
  EXPECT_EQ(panorama.OffsetX, 80 * 1536 * 2 / 160);
  EXPECT_THROW(map.SetChipSet(9), EVskError);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vsk

namespace vsk {
namespace {

TEST_F(MapTest, NarrowMapIsDrawnWhereItsNegativeDisplayPutsIt) {
  Use(10, 15, 0);
  TKivrelSheet& sheet = map.ChipSetGraphic().Sheet();
  test::FillUnitSheet(sheet, 480, 256);
  // Analyse works from the sheet's pixels, so it has to run again once upper tile 0 has been
  // blanked below.
  map.ChipSetGraphic().Analyse();
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 10; ++x) file.lowerLayer.SetTile(x, y, 5000);
  file.upperLayer.Fill();
  ChipSet().upperPassability[0] = 15;
  sheet.FillRect(Bounds(288, 128, 16, 16), 0);  // upper tile 0 empty
  map.ChipSetGraphic().Analyse();
  map.SetDisplayX(0);
  TKivrelBoard board(320, 240);
  map.DrawTiles(board, 0, 0, 0, 1);
  // The display starts 2560 units (160 pixels) left of the map.
  EXPECT_EQ(board.Pixel(159, 0), 0);
  // The map's 10 columns cover board pixels 160 to 319. Unit (24, 0) is where tile 5000 starts on
  // the sheet, and the next check reads the last cell, at 160 + 9 * 16 and 14 * 16.
  EXPECT_EQ(test::UnitAt(board, 160, 0), (test::TUnit{24, 0}));
  EXPECT_EQ(test::UnitAt(board, 304, 224), (test::TUnit{24, 0}));
  // With a shake the whole picture moves; nothing is read outside the map.
  board.Clear();
  map.DrawTiles(board, 0, -3, 5, 1);
  // A shift of -3 and 5 moves the map's corner from (160, 0) to (157, 5).
  EXPECT_EQ(test::UnitAt(board, 157, 5), (test::TUnit{24, 0}));
}

}  // namespace
}  // namespace vsk
