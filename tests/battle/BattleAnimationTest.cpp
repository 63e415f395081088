/*
 * Plays a three-frame animation through TLcfgBattleAnimation and checks what reaches the battlers,
 * the screen, the sound list and the board. The fixture connects the player to a fake side and to
 * screen callbacks that only record what they are told, so a test adds timings, calls Play, steps
 * with Update and compares the records. Nothing advances without Update, and the drawing tests
 * call it once before Draw. Playback is counted in game frames, two to an animation frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/LGD_BattleAnimation.h"
#include "data/LD_Animation.h"
#include "field/FieldFixtures.h"

namespace vsk {
namespace {

// Three battlers in a row; the second is not shown.
class FakeSide : public IBattleAnimationSide {
 public:
  int BattlerCount() const override { return 3; }
  bool BattlerShown(int i) const override { return i != 1; }
  // Gives x 60, 160 and 260, so cells 96 wide on neighbouring battlers do not overlap and a pixel
  // belongs to one battler at most.
  int BattlerX(int i) const override { return 60 + 100 * i; }
  int BattlerY(int) const override { return 120; }
  int BattlerHalfHeight(int) const override { return 30; }
  void FlashBattler(int i, const TAnimationFlash& f) override { flashes.push_back({i, f.Level}); }
  // Packs the three values into one number that can be read back while frames stay below 100 and
  // speed below 100: power 3, speed 4 and 30 frames give 30430.
  void ShakeBattler(int i, int power, int speed, int frames) override {
    shakes.push_back({i, power * 10000 + speed * 100 + frames});
  }
  std::vector<std::pair<int, int>> flashes, shakes;
};

class BattleAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TKivrelSheet picture;
    picture.SetSize(480, 96);
    // One colour index fills the whole sheet, so any cell drawn from it shows index 7 and black
    // means that nothing was drawn.
    picture.FillRect(Bounds(0, 0, 480, 96), uint8_t(7));
    test::SetIndexPalette(picture);
    pictures.Add("Battle/Hit", picture);
    player.Graphic().PlaySound = [this](const TLcfSound& s) { sounds.push_back(s.name); };
    player.SetSide(&side);
    TBattleAnimationScreen screen;
    screen.Flash = [this](const TAnimationFlash& f) { screenFlashes.push_back(f.Level); };
    screen.Shake = [this](int, int, int) { ++screenShakes; };
    // Goes into the same list as the timing sounds, so one comparison shows both which sounds
    // played and that no other did.
    screen.PlayAttackSound = [this] { sounds.push_back("attack"); };
    player.SetScreen(screen);
    animation.graphicName = "Hit";
    animation.frames.SetCount(3);
    for (size_t f = 0; f < 3; ++f) animation.frames.Items(f)->cells.Add()->pattern = int32_t(f);
    board.SetSize(320, 240);
  }

  // Frames count from 1 here, while the player's Frame() counts from 0: Timing(3) fires at frame
  // 2. Two calls with the same number add two separate timings.
  TLcfAnimationTimingItem& Timing(int frame) {
    TLcfAnimationTimingItem& t = *animation.timings.Add();
    t.frame = frame;
    return t;
  }

  // Must stay declared before the player, whose initialiser calls pictures.Loader().
  test::TFakePictures pictures;
  FakeSide side;
  TLcfgBattleAnimation player{pictures.Loader()};
  TLcfAnimationItem animation{1};
  TKivrelBoard board;
  std::vector<std::string> sounds;
  std::vector<int> screenFlashes;
  int screenShakes = 0;
};

TEST_F(BattleAnimationTest, EachFrameShowsForTwoGameFramesThenTheAnimationEnds) {
  player.Play(1, &animation, false, 0);
  std::vector<int> frames;
  int updates = 0;
  // The bound of 100 makes an animation that never ends fail the checks below instead of hanging
  // the test.
  while (player.Running() && updates < 100) {
    player.Update();
    ++updates;
    if (player.Running()) frames.push_back(player.Frame());
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 1, 2, 2}));
  EXPECT_EQ(player.Duration(), 6);
  EXPECT_EQ(updates, 7);  // the seventh update notices the end
}

TEST_F(BattleAnimationTest, SoundsAndShakesFireOnceOnTheFirstOfTheTwoFrames) {
  Timing(2).sound.name = "Clang";
  Timing(2).shakeScope = 1;
  Timing(3).shakeScope = 2;
  TLcfAnimationTimingItem& off = Timing(1);
  // This name stands for no sound, so it must not appear in the list.
  off.sound.name = "(OFF)";
  player.Play(1, &animation, false, TLcfgBattleAnimation::kAllTargets);
  // Eight updates run past the duration of six, which would also reveal an effect repeated on a
  // second game frame or after the end.
  for (int i = 0; i < 8; ++i) player.Update();
  EXPECT_EQ(sounds, (std::vector<std::string>{"Clang"}));
  // Battlers 0 and 2 are shown, battler 1 is not: the target shake reaches two.
  EXPECT_EQ(side.shakes, (std::vector<std::pair<int, int>>{{0, 30430}, {2, 30430}}));
  EXPECT_EQ(screenShakes, 1);
}

TEST_F(BattleAnimationTest, TargetFlashReachesOnlyTheAimedBattlerEveryGameFrame) {
  TLcfAnimationTimingItem& t = Timing(1);
  t.flashScope = 1;
  t.flashStrength = 12;
  TLcfAnimationTimingItem& s = Timing(3);
  s.flashScope = 2;
  s.flashStrength = 6;
  player.Play(1, &animation, false, 2);
  // The level is strength * (7 - age) / 6, with age in animation frames since the timing: 12 gives
  // 14, then 12, then 10.
  for (int i = 0; i < 6; ++i) player.Update();
  // Levels 14, 12, 10 over frames 0..2, each twice, on battler 2 alone.
  EXPECT_EQ(side.flashes, (std::vector<std::pair<int, int>>{{2, 14}, {2, 14}, {2, 12}, {2, 12}, {2, 10}, {2, 10}}));
  EXPECT_EQ(screenFlashes, (std::vector<int>{7, 7}));  // 6 * 7 / 6 at frame 2
}

TEST_F(BattleAnimationTest, AnEmptyAnimationPlaysTheAttackSoundAndHoldsTwentyFrames) {
  player.Play(0, nullptr, false, 0);
  int updates = 0;
  while (player.Running() && updates < 100) {
    player.Update();
    ++updates;
  }
  // The extra update is the one that notices the end, as with the seventh update of a three-frame
  // animation.
  EXPECT_EQ(updates, TLcfgBattleAnimation::kEmptyAnimationFrames + 1);
  EXPECT_EQ(sounds, (std::vector<std::string>{"attack"}));
  player.Draw(board);  // nothing to draw, and no crash
  EXPECT_TRUE(test::BoardIsBlack(board));
}

TEST_F(BattleAnimationTest, DrawnOnEveryShownTargetAtItsVerticalPosition) {
  struct Case {
    uint8_t position;
    int target;
    std::vector<std::pair<int, int>> centres;  // where cells must be drawn
    std::vector<std::pair<int, int>> empty;    // where they must not
  };
  // Position 0 centres the cell at the battler's y less its half height (120 - 30 = 90), 1 at y
  // itself, and 2 at y plus the half height (150).
  const Case cases[] = {
      {0, 0, {{60, 90}}, {{160, 120}, {260, 120}}},
      {1, 0, {{60, 120}}, {{260, 120}}},
      {2, TLcfgBattleAnimation::kAllTargets, {{60, 150}, {260, 150}}, {{160, 150}}},
      {1, 1, {}, {{160, 120}}},  // a battler that is not shown gets nothing
  };
  for (const Case& c : cases) {
    animation.position = c.position;
    // The cases share one board, so cells left from the case before would break the checks for
    // black pixels.
    board.Clear();
    player.Play(1, &animation, false, c.target);
    player.Update();
    player.Draw(board);
    // A cell is 96 wide: its centre and a pixel 47 left of it are drawn.
    for (auto [x, y] : c.centres) {
      EXPECT_EQ(test::IndexOfColor(board.Pixel(x, y)), 7) << int(c.position) << " at " << x << "," << y;
      EXPECT_EQ(test::IndexOfColor(board.Pixel(x - 47, y)), 7);
      // A cell reaches 48 pixels up from its centre, so 49 above is just outside it.
      EXPECT_EQ(board.Pixel(x, y - 49), 0);
    }
    for (auto [x, y] : c.empty) EXPECT_EQ(board.Pixel(x, y), 0) << int(c.position) << " at " << x << "," << y;
  }
}

TEST_F(BattleAnimationTest, ScreenAnimationsDrawOnceAtTheScreenPoint) {
  animation.scope = 1;
  player.Play(1, &animation, false, TLcfgBattleAnimation::kAllTargets);
  player.Update();
  player.Draw(board);
  // With this scope the cell is centred at (160, 80), half the board's width and a third of its
  // height, whatever the battlers' places.
  EXPECT_EQ(test::IndexOfColor(board.Pixel(160, 80)), 7);
  EXPECT_EQ(board.Pixel(160, 80 + 49), 0);
  EXPECT_EQ(board.Pixel(60, 200), 0);
}

}  // namespace
}  // namespace vsk
