/*
 * Checks how an animation's timings become flashes, shakes and sounds, and how its cells land on
 * the board. The fixture's picture gives each half of each cell its own colour index, so a single
 * pixel tells which cell was drawn and whether it was mirrored. Timings are added before
 * SetAnimation, whereas cell fields may change after it, since drawing reads them afresh.
 */
#include <gtest/gtest.h>

#include "data/LD_Animation.h"
#include "field/FieldFixtures.h"
#include "graphics/GR_Animation.h"

namespace vsk {
namespace {

class AnimationGraphicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Five cells of 96: each cell's left half index 10 + cell, right half 20 + cell.
    TKivrelSheet picture;
    picture.SetSize(480, 96);
    for (int c = 0; c < 5; ++c) {
      picture.FillRect(Bounds(c * 96, 0, 48, 96), uint8_t(10 + c));
      picture.FillRect(Bounds(c * 96 + 48, 0, 48, 96), uint8_t(20 + c));
    }
    pictures.Add("Battle/Hit", picture);
    animation.graphicName = "Hit";
    animation.frames.SetCount(3);
    cell = animation.frames.Items(0)->cells.Add();
    // Pattern 1 is the second cell, so its left half reads as 11 and its right half as 21.
    cell->pattern = 1;
    board.SetSize(320, 240);
  }
  int IndexAt(int x, int y) const { return test::IndexOfColor(board.Pixel(x, y)); }

  test::TFakePictures pictures;
  // Must follow pictures, whose loader it takes when it is constructed.
  TLcfAnimationGraphic graphic{pictures.Loader()};
  TLcfAnimationItem animation{1};
  TLcfAnimationCellItem* cell = nullptr;
  TKivrelBoard board;
};

TEST_F(AnimationGraphicTest, ScreenFlashOfATimingFadesOverSixFrames) {
  auto* t = animation.timings.Add();
  // Timing frames count from 1 and the queries below from 0, so this flash starts at
  // ScreenFlash(0).
  t->frame = 1;
  t->flashScope = 2;
  t->flashStrength = 31;
  t->shakeScope = 2;
  auto* late = animation.timings.Add();
  late->frame = 7;
  late->flashScope = 1;
  late->flashRed = 5;
  late->flashStrength = 12;
  graphic.SetAnimation(&animation, false);
  // The level is strength * (7 - f) / 6, rounded down and capped at 31: f = 0 gives 36, cut to 31,
  // f = 2 gives 155 / 6 = 25, and f = 6 is out.
  const int levels[] = {31, 31, 25, 20, 15, 10, 0};
  for (int f = 0; f < 7; ++f) EXPECT_EQ(graphic.ScreenFlash(f).Level, levels[f]) << f;
  // The shake lasts the same six frames as the flash, 0 to 5.
  EXPECT_EQ(graphic.Shake(5), 2);
  EXPECT_EQ(graphic.Shake(6), 0);
  EXPECT_EQ(graphic.TargetFlash(6), (TAnimationFlash{5, 31, 31, 14}));  // 12 * 7 / 6
  EXPECT_EQ(graphic.TargetFlash(12), (TAnimationFlash{}));              // past the table of 3 + 10
  EXPECT_EQ(graphic.ScreenFlash(-1), (TAnimationFlash{}));
  // The span follows the late timing at 7, although the animation has only 3 frames.
  EXPECT_EQ(graphic.TimingSpan(), 7);
}

TEST_F(AnimationGraphicTest, CellsAreCentredZoomedAndMirroredInPlace) {
  graphic.SetAnimation(&animation, false);
  cell->x = 20;
  graphic.DrawFrame(board, 100, 100, 0, false);
  // The centre is 100 + 20 = 120 and a cell is 96 wide, so it covers x from 72 to 167; 71 and 168
  // must stay black.
  EXPECT_EQ(IndexAt(120 - 48, 100 - 48), 11);
  EXPECT_EQ(IndexAt(120 + 47, 100 + 47), 21);
  EXPECT_EQ(board.Pixel(120 + 48, 100), 0);
  EXPECT_EQ(board.Pixel(120 - 49, 100), 0);

  board.Clear();
  graphic.SetAnimation(&animation, true);
  graphic.DrawFrame(board, 200, 100, 0, false);
  // Mirrored: placed at x - 20, and the cell's halves swap sides.
  EXPECT_EQ(IndexAt(180 - 48, 100), 21);
  EXPECT_EQ(IndexAt(180 + 47, 100), 11);

  board.Clear();
  graphic.SetAnimation(&animation, false);
  cell->x = 0;
  // Doubles the cell to 192 pixels around the centre, so x runs from 64 to 255.
  cell->zoom = 200;
  graphic.DrawFrame(board, 160, 120, 0, false);
  EXPECT_EQ(IndexAt(160 - 96, 120 - 96), 11);
  EXPECT_EQ(IndexAt(160 + 95, 120), 21);
  EXPECT_EQ(board.Pixel(160 - 97, 120), 0);
}

TEST_F(AnimationGraphicTest, TransparencyAndVisibility) {
  graphic.SetAnimation(&animation, false);
  cell->transparency = 100;
  graphic.DrawFrame(board, 160, 120, 0, false);
  EXPECT_TRUE(test::BoardIsBlack(board));
  // Put back, so that only the visible flag can keep the next draw off the board.
  cell->transparency = 0;
  cell->visible = 0;
  graphic.DrawFrame(board, 160, 120, 0, false);
  EXPECT_TRUE(test::BoardIsBlack(board));
  graphic.DrawCell(board, 160, 120, 0, 0, false, false);  // a single cell draws even when hidden
  // The centre column is the first one of the right half, hence 21.
  EXPECT_EQ(IndexAt(160, 120), 21);
  // An index out of range, here frame 9 of 3 and then cell 5 of 1, has to be passed over without
  // an exception.
  graphic.DrawFrame(board, 160, 120, 9, false);  // no such frame
  graphic.DrawCell(board, 160, 120, 0, 5, false, true);
}

TEST_F(AnimationGraphicTest, FrameSoundsSkipOff) {
  std::vector<std::string> played;
  graphic.PlaySound = [&](const TLcfSound& s) { played.push_back(s.name); };
  auto* a = animation.timings.Add();
  a->frame = 2;
  a->sound.name = "Slash";
  auto* b = animation.timings.Add();
  b->frame = 2;
  b->sound.name = "(OFF)";
  graphic.SetAnimation(&animation, false);
  graphic.PlayFrameSounds(0);
  EXPECT_TRUE(played.empty());
  // Index 1 stands for timing frame 2. Both sounds are due there, but the one named (OFF) is
  // skipped.
  graphic.PlayFrameSounds(1);
  EXPECT_EQ(played, std::vector<std::string>{"Slash"});
}

TEST_F(AnimationGraphicTest, PictureIsLoadedOncePerNameAndFolder) {
  graphic.SetAnimation(&animation, false);
  // Mirroring uses the picture already held, so the load count stays at 1.
  graphic.SetAnimation(&animation, true);
  EXPECT_EQ(pictures.Loads["Battle/Hit"], 1);
  // The large flag changes the folder, and the fake loader throws because it has no picture under
  // that name.
  animation.large = 1;
  EXPECT_THROW(graphic.SetAnimation(&animation, false), EVskError);  // "Battle2/Hit" is another picture
}

}  // namespace
}  // namespace vsk
