/*
 * Checks which parts of a tileset picture are drawn for a tile number and an animation counter,
 * and what the analysis of the picture finds. The fixture fills the sheet with 8 by 8 units that
 * carry their own coordinates, draws a tile, and reads back the unit in each quarter. Analyse
 * works out the solid, empty and linked flags from the pixels, so tests that change the sheet call
 * it again before asking. The last test loads pictures by name through a fake loader.
 */
#include <gtest/gtest.h>

#include "data/LD_ChipSet.h"
#include "field/FieldFixtures.h"
#include "graphics/GR_ChipSet.h"

namespace vsk {
namespace {

using test::TUnit;
using test::UnitAt;

// The graphic keeps a pointer to chipSet and reads its animation settings when drawing: tests
// change those fields without calling SetChipSet again. chipSet is declared first so that it
// outlives the graphic.
class ChipSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FillUnitSheet(graphic.Sheet(), 480, 256);
    graphic.Analyse();
    chipSet.graphicName.clear();
    graphic.SetChipSet(&chipSet);  // an empty name keeps the sheet made here
    test::FillUnitSheet(graphic.Sheet(), 480, 256);
    graphic.Analyse();
    board.SetSize(320, 240);
  }

  // The four quarters drawn for a tile at (0, 0), size 16.
  std::array<TUnit, 4> Draw(int tile, int counter = 0) {
    board.Clear();
    graphic.DrawTile(board, 0, 0, tile, counter);
    // A quarter is exactly one unit, so the results stand in the order upper left, upper right,
    // lower left, lower right.
    return {UnitAt(board, 0, 0), UnitAt(board, 8, 0), UnitAt(board, 0, 8), UnitAt(board, 8, 8)};
  }

  TLcfChipSetItem chipSet{1};
  TLcfChipSetGraphic graphic{NoPictures()};
  TKivrelBoard board;
};

// Units are 8 pixels wide and high, so unit (24, 2) begins at pixel (192, 16).
struct TTileCase {
  const char* what;
  int tile;
  int counter;
  std::array<TUnit, 4> units;  // absolute units of the picture
};

// For water, the number within its thousand divided by 50 is a mask of deep corners: 1 upper left,
// 2 upper right, 4 lower left, 8 lower right. Tile 250 gives 5, upper and lower left; 750 gives
// 15, all four. The remainder is the edge shape.
TEST_F(ChipSetTest, QuartersOfWaterAndTerrainShapesComeFromTheirPlaces) {
  // Terrain is (tile - 4000) / 50 with the shape as remainder: 4551 is terrain 11, shape 1. Lower
  // tiles run six to a line for 16 lines, then go on in the next columns: 5100 is 4 past the first
  // 96, so x = 36 + 2 * 4 = 44 and y = 0. Upper tiles fill 8 lines first, so tile 48 starts again
  // at the top, at x = 48.
  const TTileCase cases[] = {
      {"water A open", 0, 0, {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}}},
      {"water A open, next step", 0, 24, {{{2, 8}, {3, 8}, {2, 9}, {3, 9}}}},
      {"water A inner corner UL", 1, 0, {{{0, 6}, {1, 8}, {0, 9}, {1, 9}}}},
      {"water A edge left", 16, 0, {{{0, 2}, {1, 8}, {0, 3}, {1, 9}}}},
      {"water A island", 46, 0, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}},
      {"water A shapes 47 and 48 equal 0", 48, 0, {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}}},
      {"water B inner corner UL", 1001, 0, {{{6, 6}, {1, 8}, {0, 9}, {1, 9}}}},
      {"water B island", 1046, 0, {{{6, 0}, {7, 0}, {6, 1}, {7, 1}}}},
      {"water B island, third frame", 1046, 48, {{{10, 0}, {11, 0}, {10, 1}, {11, 1}}}},
      {"water C open", 2000, 0, {{{0, 14}, {1, 14}, {0, 15}, {1, 15}}}},
      {"water C edge keeps A's edge", 2016, 0, {{{0, 2}, {1, 14}, {0, 3}, {1, 15}}}},
      {"water C sample", 2049, 0, {{{0, 12}, {1, 12}, {0, 13}, {1, 13}}}},
      {"water A deep corners UL and LL", 250, 0, {{{0, 10}, {1, 8}, {0, 11}, {1, 9}}}},
      {"water B deep corner UR", 1100, 0, {{{0, 8}, {1, 10}, {0, 9}, {1, 9}}}},
      {"water C deep corner LR", 2400, 0, {{{0, 14}, {1, 14}, {0, 15}, {1, 13}}}},
      {"water deep corners move with the frame", 750, 24, {{{2, 10}, {3, 10}, {2, 11}, {3, 11}}}},
      {"terrain 0 centre", 4000, 0, {{{2, 20}, {3, 20}, {2, 21}, {3, 21}}}},
      {"terrain 0 island: outer corners", 4046, 0, {{{0, 18}, {5, 18}, {0, 23}, {5, 23}}}},
      {"terrain 4 centre", 4200, 0, {{{14, 4}, {15, 4}, {14, 5}, {15, 5}}}},
      {"terrain 11 inner corner UL", 4551, 0, {{{22, 24}, {21, 28}, {20, 29}, {21, 29}}}},
      {"terrain 3 sample", 4199, 0, {{{6, 24}, {7, 24}, {6, 25}, {7, 25}}}},
      {"terrain does not animate", 4046, 100, {{{0, 18}, {5, 18}, {0, 23}, {5, 23}}}},
      {"animated tile 0", 3000, 0, {{{6, 8}, {7, 8}, {6, 9}, {7, 9}}}},
      {"animated tile 1, frame 1", 3050, 6, {{{8, 10}, {9, 10}, {8, 11}, {9, 11}}}},
      {"animated tile 2, frame 3", 3100, 18, {{{10, 14}, {11, 14}, {10, 15}, {11, 15}}}},
      {"lower tile 0", 5000, 0, {{{24, 0}, {25, 0}, {24, 1}, {25, 1}}}},
      {"lower tile 6", 5006, 0, {{{24, 2}, {25, 2}, {24, 3}, {25, 3}}}},
      {"lower tile 100", 5100, 0, {{{44, 0}, {45, 0}, {44, 1}, {45, 1}}}},
      {"lower tile 143", 5143, 0, {{{46, 14}, {47, 14}, {46, 15}, {47, 15}}}},
      {"upper tile 0", 10000, 0, {{{36, 16}, {37, 16}, {36, 17}, {37, 17}}}},
      {"upper tile 48", 10048, 0, {{{48, 0}, {49, 0}, {48, 1}, {49, 1}}}},
      {"upper tile 143", 10143, 0, {{{58, 30}, {59, 30}, {58, 31}, {59, 31}}}},
      {"upper tile clamped to 143", 19999, 0, {{{58, 30}, {59, 30}, {58, 31}, {59, 31}}}},
  };
  for (const TTileCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Draw(c.tile, c.counter), c.units);
  }
}

TEST_F(ChipSetTest, WaterAndAnimatedTileFrameSequences) {
  // Frames are 2 units apart, so frame 2 puts the first quarter at x = 4. Six steps are enough to
  // see both cycles start over.
  struct TSeq {
    int type, speed, stepFrames;
    std::array<int, 6> frames;
  };
  const TSeq seqs[] = {
      {0, 0, 24, {0, 1, 2, 1, 0, 1}},  // 1-2-3-2, every 24 frames
      {0, 1, 12, {0, 1, 2, 1, 0, 1}},  // 1-2-3-2, every 12 frames
      {1, 0, 24, {0, 1, 2, 0, 1, 2}},  // three-frame loop
      {1, 1, 12, {0, 1, 2, 0, 1, 2}},
  };
  for (const TSeq& s : seqs) {
    chipSet.animationType = s.type;
    chipSet.animationSpeed = s.speed;
    for (int step = 0; step < 6; ++step) {
      // The first and last counter of a step must show the same frame; for a 24-frame step these
      // are 0 and 23.
      for (int within : {0, s.stepFrames - 1}) {
        SCOPED_TRACE(testing::Message() << "type " << s.type << " speed " << s.speed << " step " << step);
        EXPECT_EQ(Draw(0, step * s.stepFrames + within)[0], (TUnit{2 * s.frames[size_t(step)], 8}));
      }
    }
  }
  // Animated tiles take their own four-frame cycle of 6 frames each.
  const int expectedY[] = {8, 8, 10, 10, 12, 12, 14, 14, 8};
  // Counters 0, 3, 6 up to 24 look twice into each 6-frame step, and 24 is back at the first
  // frame. The type and speed left by the loop above make no difference here.
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Draw(3050, i * 3)[0], (TUnit{8, expectedY[i]}));
  }
}

// In C++ the remainder of a negative number is negative or zero, so a plain % could index before a
// frame table. Any valid frame is accepted; which one is not fixed.
TEST_F(ChipSetTest, NegativeCountersStillPickFramesInsideTheTables) {
  for (int type : {0, 1}) {
    chipSet.animationType = type;
    for (int counter : {-1, -24, -25, -1000001}) {
      const TUnit water = Draw(0, counter)[0];
      EXPECT_TRUE(water.X == 0 || water.X == 2 || water.X == 4) << counter;
      EXPECT_EQ(water.Y, 8);
      const TUnit anim = Draw(3000, counter)[0];
      EXPECT_EQ(anim.X, 6);
      EXPECT_TRUE(anim.Y >= 8 && anim.Y <= 14) << counter;
    }
  }
}

TEST_F(ChipSetTest, NumbersOutsideTheTablesDrawNothingAndAreNotSolid) {
  // These numbers lie just outside or between the ranges: 3150 follows three animated tiles of 50
  // numbers, 4600 follows twelve terrains of 50, and 5144 follows 144 lower tiles. 20000 is the
  // first number past the clamped upper range.
  for (int tile : {-1, -5000, 3150, 3999, 4600, 4999, 5144, 9999, 20000, 65535}) {
    SCOPED_TRACE(tile);
    board.Clear();
    graphic.DrawTile(board, 0, 0, tile, 0);
    EXPECT_TRUE(test::BoardIsBlack(board));
    EXPECT_FALSE(graphic.IsSolidTile(tile));
  }
  EXPECT_TRUE(graphic.IsSolidTile(3100));
  EXPECT_TRUE(graphic.IsSolidTile(4550));
  EXPECT_TRUE(graphic.IsSolidTile(5143));
}

TEST_F(ChipSetTest, WithoutATilesetNothingIsDrawn) {
  graphic.SetChipSet(nullptr);
  board.Clear();
  graphic.DrawTile(board, 0, 0, 5000, 0);
  graphic.DrawTile(board, 16, 0, 0, 0);
  EXPECT_TRUE(test::BoardIsBlack(board));
}

TEST_F(ChipSetTest, EmptyLowerTileIsSkippedOnlyWhileTheSheetIsTransparent) {
  TKivrelSheet& sheet = graphic.Sheet();
  // LowerTilePixel counts from the first lower tile, so 1 here is tile 5001 on the map.
  const TTilePoint p = TLcfChipSetGraphic::LowerTilePixel(1);
  sheet.FillRect(Bounds(p.X, p.Y, 16, 16), 0);
  // White for index 0 makes the tile visible once it is drawn without transparency; black could
  // not be told from the cleared board.
  sheet.SetPaletteEntry(0, 255, 255, 255);
  sheet.UpdatePalette();
  graphic.Analyse();
  EXPECT_TRUE(graphic.IsEmptyTile(5001));
  EXPECT_FALSE(graphic.IsSolidTile(5001));
  EXPECT_FALSE(graphic.IsEmptyTile(5000));

  graphic.SetTransparent(true);
  board.Clear();
  graphic.DrawTile(board, 0, 0, 5001, 0);
  EXPECT_TRUE(test::BoardIsBlack(board));

  graphic.SetTransparent(false);
  graphic.DrawTile(board, 0, 0, 5001, 0);
  EXPECT_EQ(board.Pixel(15, 15), 0xFFFF);
}

TEST_F(ChipSetTest, AnalysisFindsSolidRegionsAndLinkedTerrain) {
  for (int tile : {0, 1000, 2000, 3000, 4000, 5000}) EXPECT_TRUE(graphic.IsSolidTile(tile)) << tile;
  // Entries 6 to 17 are the twelve terrains, after three kinds of water and three animated tiles.
  // -1 means no link.
  for (int i = 6; i <= 17; ++i) EXPECT_EQ(graphic.LinkedAutotile(i), -1) << i;

  TKivrelSheet& sheet = graphic.Sheet();
  // One hole in water C's open water clears the solid flag of all three kinds.
  sheet.ScanLine(120)[40] = 0;
  // Terrain block 1 begins with the tile that lies 16 pixels into block 0.
  sheet.Copy(48, 128, sheet, Bounds(16, 128, 16, 16));
  // A hole in animated tile 2's column.
  sheet.ScanLine(127)[95] = 0;
  // The water hole at pixel (40, 120) is in unit (5, 15), in the third frame of water C's open
  // water. The one at (95, 127) is the last pixel of animated tile 2's fourth frame.
  graphic.Analyse();
  EXPECT_FALSE(graphic.IsSolidTile(0));
  EXPECT_FALSE(graphic.IsSolidTile(1999));
  EXPECT_FALSE(graphic.IsSolidTile(2000));
  EXPECT_FALSE(graphic.IsSolidTile(3100));
  EXPECT_TRUE(graphic.IsSolidTile(3050));
  // Entry 6 is terrain 0, and 7 is terrain 1, whose first tile was just overwritten with one from
  // terrain 0. Entries outside the terrains, such as 5 and 18, give -1.
  EXPECT_EQ(graphic.LinkedAutotile(6), 7);
  EXPECT_EQ(graphic.LinkedAutotile(7), -1);
  EXPECT_EQ(graphic.LinkedAutotile(5), -1);
  EXPECT_EQ(graphic.LinkedAutotile(18), -1);
  // Position packs the unit column into the low byte and the unit line above it; 46 and 14 are
  // where tile 5143 is drawn from.
  EXPECT_EQ(graphic.LowerInfo(18 + 143).Position, (46 | (14 << 8)));
  EXPECT_EQ(graphic.UpperInfo(0).Position, (36 | (16 << 8)));
}

TEST_F(ChipSetTest, LargerSizesScaleEachQuarter) {
  board.Clear();
  graphic.DrawTile(board, 0, 0, 4046, 0, 32);  // island: four separate quarters
  // A unit holds its x + 1 in its first pixel and its y + 1 in the second. At double size the
  // second pixel starts 2 board pixels along.
  auto unitAt2x = [&](int x, int y) {
    return TUnit{test::IndexOfColor(board.Pixel(x, y)) - 1, test::IndexOfColor(board.Pixel(x + 2, y)) - 1};
  };
  EXPECT_EQ(unitAt2x(0, 0), (TUnit{0, 18}));
  EXPECT_EQ(unitAt2x(16, 0), (TUnit{5, 18}));
  EXPECT_EQ(unitAt2x(0, 16), (TUnit{0, 23}));
  EXPECT_EQ(unitAt2x(16, 16), (TUnit{5, 23}));
  EXPECT_EQ(board.Pixel(32, 0), 0);
}

TEST(ChipSetLoadTest, PictureIsReloadedOnlyWhenItsNameChanges) {
  test::TFakePictures pictures;
  TKivrelSheet a;
  test::FillUnitSheet(a, 480, 256);
  pictures.Add("ChipSet/Outside", a);
  TLcfChipSetGraphic graphic(pictures.Loader());
  TLcfChipSetItem chipSet(1);
  chipSet.graphicName = "Outside";
  graphic.SetChipSet(&chipSet);
  graphic.SetChipSet(&chipSet);
  EXPECT_EQ(pictures.Loads["ChipSet/Outside"], 1);
  // Loading also analyses the new picture, since no test code calls Analyse here.
  EXPECT_TRUE(graphic.IsSolidTile(5000));

  chipSet.graphicName = "Missing";
  EXPECT_THROW(graphic.SetChipSet(&chipSet), EVskError);
  // A failed load is tried again, not taken as loaded.
  EXPECT_THROW(graphic.SetChipSet(&chipSet), EVskError);
}

}  // namespace
}  // namespace vsk
