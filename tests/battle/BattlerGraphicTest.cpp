/*
 * Draws battlers and monsters onto a board and reads single pixels back to learn which cell landed
 * where and whether it was mirrored or scaled. The fixture paints each picture cell with its own
 * palette index and serves the pictures through a fake loader that counts loads. Poses need Build
 * before DrawPose, while a weapon is set by its own call. The last two tests use no pictures and
 * check the numbers behind opacity, zoom, blinking and popup timing.
 */
#include <gtest/gtest.h>

#include "battle/GR_Battler.h"
#include "common/VskError.h"
#include "data/LD_BattleMyCharacter.h"
#include "field/FieldFixtures.h"
#include "graphics/GR_System.h"

namespace vsk {
namespace {

// A battler picture of four rows; cell c of row r is filled with index
// 10 * r + c + 1, its left half only, so mirroring shows.
TKivrelSheet& RowPicture(TKivrelSheet& s, int cell, int rows) {
  s.SetSize(3 * cell, rows * cell);
  // Row 2, cell 2 gets 10 * 2 + 2 + 1 = 23, the value looked for below. The + 1 keeps painted
  // cells off index 0.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 3; ++c) s.FillRect(Bounds(c * cell, r * cell, cell / 2, cell), uint8_t(10 * r + c + 1));
  test::SetIndexPalette(s);
  return s;
}

class BattlerGraphicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TKivrelSheet poses, arms;
    pictures.Add("BattleCharSet/Hero", RowPicture(poses, 48, 4));
    pictures.Add("BattleWeapon/Arms", RowPicture(arms, 64, 2));
    for (int p = 0; p < 3; ++p) {
      // Slots 0, 1 and 2 take rows 3, 2 and 1, so no slot equals its row and mixing the two up
      // shows as a wrong index.
      set.Pose(p).graphicName = "Hero";
      set.Pose(p).index = 3 - p;
    }
    set.Pose(3).graphicName = "Hero";
    set.Pose(3).index = -1;  // a row above the picture: no cells
    set.Weapon(0).graphicName = "Arms";
    set.Weapon(0).index = 1;
    board.SetSize(320, 240);
  }
  // Turns a board colour back into a picture index, which relies on the pictures having been given
  // the index palette.
  int At(int x, int y) const { return test::IndexOfColor(board.Pixel(x, y)); }

  test::TFakePictures pictures;
  // Has to stay below pictures: members are initialised in order, and the loader comes from there.
  TLcfBattlerGraphic graphic{pictures.Loader()};
  TLcfAnimation2Item set{1};
  TKivrelBoard board;
};

TEST_F(BattlerGraphicTest, PosesAreCutFromTheirRowsAndMirroredCellByCell) {
  graphic.Build(&set);
  EXPECT_EQ(pictures.Loads["BattleCharSet/Hero"], 1);  // one load for every pose of the picture
  EXPECT_TRUE(graphic.HasPose(0));
  EXPECT_FALSE(graphic.HasPose(3));
  EXPECT_FALSE(graphic.HasPose(4));  // no picture named
  EXPECT_FALSE(graphic.HasPose(-1));
  EXPECT_FALSE(graphic.HasPose(32));

  graphic.DrawPose(board, 1, 2, 0, 100, 100, {}, 255, nullptr);  // slot 1 is row 2, cell 2
  // The 48 wide cell is centred on x 100, so its painted half covers 76 to 99, or 100 to 123 once
  // mirrored.
  EXPECT_EQ(At(100 - 24, 100), 23);
  EXPECT_EQ(board.Pixel(100 + 1, 100), 0);  // the right half is empty
  board.Clear();
  graphic.DrawPose(board, 1, 2, 1, 100, 100, {}, 255, nullptr);  // the same cell, mirrored
  EXPECT_EQ(At(100 + 23, 100), 23);
  EXPECT_EQ(board.Pixel(100 - 24, 100), 0);
  board.Clear();
  graphic.DrawPose(board, 1, 3, 0, 100, 100, {}, 255, nullptr);  // no fourth cell
  graphic.DrawPose(board, 40, 0, 0, 100, 100, {}, 255, nullptr);
  EXPECT_TRUE(test::BoardIsBlack(board));
}

TEST_F(BattlerGraphicTest, WeaponPositionsAreCheckedBeforeTheyIndexTheSet) {
  graphic.SetWeapon(0, TLcfBattlerGraphic::wkWeapon, &set, 0);
  EXPECT_TRUE(graphic.HasWeapon(0, TLcfBattlerGraphic::wkWeapon));
  graphic.DrawWeapon(board, 0, TLcfBattlerGraphic::wkWeapon, 0, 0, 160, 120, nullptr);
  // A weapon cell is 64 wide, hence 32 to the left of the centre. Row 1, cell 0 holds 10 * 1 + 0 +
  // 1 = 11.
  EXPECT_EQ(At(160 - 32, 120), 11);
  // A position of -1 takes the weapon out of the hand again; 32 is refused with an exception and
  // leaves the hand empty.
  graphic.SetWeapon(0, TLcfBattlerGraphic::wkWeapon, &set, -1);
  EXPECT_FALSE(graphic.HasWeapon(0, TLcfBattlerGraphic::wkWeapon));
  EXPECT_THROW(graphic.SetWeapon(1, TLcfBattlerGraphic::wkProjectile, &set, 32), EVskError);
  EXPECT_FALSE(graphic.HasWeapon(1, TLcfBattlerGraphic::wkProjectile));
  graphic.SetWeapon(2, TLcfBattlerGraphic::wkWeapon, &set, 0);  // no third hand
  EXPECT_FALSE(graphic.HasWeapon(2, TLcfBattlerGraphic::wkWeapon));
}

TEST_F(BattlerGraphicTest, MonsterPicturesMirrorAndScale) {
  TKivrelSheet slime;
  slime.SetSize(40, 20);
  slime.FillRect(Bounds(0, 0, 20, 20), 9);
  test::SetIndexPalette(slime);
  pictures.Add("Monster/Slime", slime);
  TLcfMonsterGraphic monster(pictures.Loader());
  monster.Load("Slime", 0);
  EXPECT_EQ(monster.Width(), 40);
  EXPECT_EQ(monster.Height(), 20);
  monster.Draw(board, 100, 100, 0, 255, 1.0, {}, nullptr);
  EXPECT_EQ(At(100 - 20, 100), 9);
  EXPECT_EQ(board.Pixel(100 + 5, 100), 0);
  board.Clear();
  monster.Draw(board, 100, 100, 1, 255, 1.0, {}, nullptr);
  EXPECT_EQ(At(100 + 19, 100), 9);
  EXPECT_EQ(board.Pixel(100 - 20, 100), 0);
  board.Clear();
  monster.Draw(board, 100, 100, 0, 255, 2.0, {}, nullptr);  // vanishing at twice its size
  // At zoom 2 the 40 x 20 picture covers 80 x 40 around the same centre, so its top left corner
  // moves to (60, 80).
  EXPECT_EQ(At(100 - 40, 100 - 20), 9);
}

TEST(MonsterLooks, OpacityZoomAndBlinking) {
  struct Case {
    int fade, vanish;
    bool transparent;
    int opacity;
  };
  // The values fit 7 per fade step and 12 per vanish step, with 0 meaning no effect is running.
  // Transparency scales the result by 160 / 255: 252 becomes 158.
  const Case cases[] = {{0, 0, false, 255}, {36, 0, false, 252}, {1, 0, false, 7}, {0, 20, false, 240},
                        {0, 1, false, 12},  {0, 0, true, 160},   {36, 0, true, 158}};
  for (const Case& c : cases) EXPECT_EQ(MonsterOpacity(c.fade, c.vanish, c.transparent), c.opacity);
  EXPECT_DOUBLE_EQ(MonsterZoom(0), 1.0);
  EXPECT_DOUBLE_EQ(MonsterZoom(20), 1.0);
  // One step before the end the zoom is 1 + 19 / 20 = 1.95, so the picture grows as the count runs
  // down from 20.
  EXPECT_DOUBLE_EQ(MonsterZoom(1), 1.95);
  for (int b = 0; b <= 20; ++b) EXPECT_EQ(BlinkHidden(b), b % 10 >= 5) << b;
}

TEST(DamagePopups, HopAndShowAfterTheirDelay) {
  TLcfSystemGraphic graphic;
  TBattlePopup popup;
  popup.ShowNumber(graphic, 42, TBattlePopup::kDamageColour, TBattlePopup::kDamage);
  EXPECT_EQ(popup.Text(), "42");
  EXPECT_FALSE(popup.Visible());  // 128 is past the shown range for one frame
  popup.Update();
  EXPECT_TRUE(popup.Visible());
  EXPECT_EQ(popup.Timer(), 124);
  popup.ShowNumber(graphic, 1, 0, TBattlePopup::kMiss);
  int hidden = 0;
  // The timer check ends the loop even if the popup never becomes visible.
  while (!popup.Visible() && popup.Timer() > 0) {
    popup.Update();
    ++hidden;
  }
  EXPECT_EQ(hidden, 24);  // a miss shows later than a number would
  EXPECT_EQ(TBattlePopup::Hop(64), 8);
  EXPECT_EQ(TBattlePopup::Hop(128), 0);
  EXPECT_EQ(TBattlePopup::Hop(100), 5);  // sin(140.6 degrees) * 8
  // One update takes 4 off the timer, so starting from 2 shows that it stops at 0 instead of going
  // negative.
  popup.SetTimer(2);
  popup.Update();
  EXPECT_EQ(popup.Timer(), 0);
  popup.Update();
  EXPECT_EQ(popup.Timer(), 0);
}

}  // namespace
}  // namespace vsk
