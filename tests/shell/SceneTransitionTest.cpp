/*
 * Plays scene transitions against a recording frame host and checks the pixels of chosen or of all
 * frames. The board starts filled with kOld, a SolidScene repaints it in one colour when a
 * transition needs the picture, and WaitFrame stores a copy of the board, so frames[i] is the
 * screen at step i. Showing is counted in kNew pixels, erasing in black ones. The fixture's host
 * keeps its state between calls, so a test that plays several transitions clears the recordings
 * and refills the board before each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "common/Random.h"
#include "graphics/FrameHost.h"
#include "graphics/KivrelSheet.h"
#include "shell/GameRuntime.h"
#include "shell/LS_Base.h"

namespace vsk {
namespace {

// Both colours differ from each other and from 0, so old, new and erased pixels can be told apart
// by value alone.
constexpr uint16_t kOld = 0x1111;
constexpr uint16_t kNew = 0x2222;

// A frame host with a real board that keeps a copy of the board at every
// frame wait, and can pretend to be late.
class RecordingHost : public IFrameHost {
 public:
  RecordingHost() : board(320, 240) {}
  int Lag() override { return lag; }
  int MaxLag() const override { return 20; }
  void Present() override { ++presents; }
  // The copy is taken at the wait, whether or not the step was presented, so a late run can be
  // compared with one on time. Brightness goes into its own list because a fade changes that field
  // and leaves the pixels alone.
  void WaitFrame() override {
    frames.push_back(board);
    brightness.push_back(board.Brightness);
  }
  void ResetTiming() override {}
  TKivrelBoard& Board() override { return board; }

  TKivrelBoard board;
  int lag = 0;
  int presents = 0;
  std::vector<TKivrelBoard> frames;
  std::vector<int> brightness;
};

void Fill(TKivrelBoard& b, uint16_t c) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, c);
}

int Count(const TKivrelBoard& b, uint16_t c) {
  const uint16_t* p = b.Pixels();
  // Counts over one unbroken run of Width * Height pixels, so it relies on rows lying back to back
  // without padding.
  return static_cast<int>(std::count(p, p + size_t(b.Width()) * b.Height(), c));
}

// The range is half open: bottom itself is not checked, so neighbouring bands can share a border
// value, as in 0 to 60 and 60 to 180.
bool RowsAre(const TKivrelBoard& b, int top, int bottom, uint16_t c) {
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != c) return false;
  return true;
}

bool ColumnsAre(const TKivrelBoard& b, int left, int right, uint16_t c) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = left; x < right; ++x)
      if (b.Pixel(x, y) != c) return false;
  return true;
}

// A scene whose picture is one solid colour.
class SolidScene : public TLcfScene {
 public:
  using TLcfScene::TLcfScene;
  void Draw() override {
    ++draws;
    Fill(Runtime.Display.Board(), colour);
  }
  uint16_t colour = kNew;
  int draws = 0;
};

// The order of the members matters: rt is built from host and scene from rt, and they are
// destroyed in reverse.
struct Transitions : ::testing::Test {
  RecordingHost host;
  TGameRuntime rt{TCommandLine(), TGameFacts(), host};
  SolidScene scene{rt};
  int inputUpdates = 0;
  void SetUp() override {
    rt.UpdateInput = [this] { ++inputUpdates; };
    // A fixed seed gives transitions that draw from GameRandom the same order in each run.
    GameRandom().Seed(7);
    Fill(host.board, kOld);
  }
  // Show the new picture over the old one, or erase the old picture (the
  // scene's) to black.
  void Show(int type) {
    // The colour is set on every call, so a test that wants another colour has to call
    // scene.ShowTransition itself.
    scene.colour = kNew;
    scene.ShowTransition(type);
  }
  void Erase(int type) {
    // With the scene in the old colour, a redraw during the erase looks like the board before it,
    // and just the black pixels show progress.
    scene.colour = kOld;
    scene.EraseTransition(type);
  }
};

// The screen holds 320 * 240 / 16 = 4800 blocks of 16 pixels, and 120 a step use them up in 40
// steps. An exact count at every step proves that no block comes twice, since a repeat would leave
// the count short.
TEST_F(Transitions, BlockKindsCopyEveryBlockExactlyOnceAlsoWhenLate) {
  for (int type : {1, 2, 3}) {
    // A lag of 20 equals the host's MaxLag. The pixel counts must be the same as on time, because
    // a block not copied in its step would be missing from the later frames.
    for (int lag : {0, 20}) {
      for (bool show : {true, false}) {
        host.frames.clear();
        host.presents = 0;
        host.lag = lag;
        Fill(host.board, kOld);
        show ? Show(type) : Erase(type);
        const uint16_t target = show ? kNew : 0;
        ASSERT_EQ(host.frames.size(), 41u);
        // Frame 0 already holds 1920 new pixels and frame 39 all 76800; frame 40 adds nothing,
        // hence the min.
        for (int i = 0; i < 41; ++i)
          ASSERT_EQ(Count(host.frames[size_t(i)], target), 16 * 120 * std::min(i + 1, 40))
              << "type " << type << " lag " << lag << " step " << i;
        // On time each of the 41 steps is presented; at lag 20 none is, although the copying went
        // on.
        EXPECT_EQ(host.presents, lag ? (show ? 0 : 0) : 41) << type;
      }
    }
  }
}

TEST_F(Transitions, BlocksFromTheTopComeRoughlyInOrder) {
  Show(2);
  // After the first step, only blocks of the first 1600 (rows 0..79) can
  // have been copied.
  EXPECT_TRUE(RowsAre(host.frames[0], 80, 240, kOld));
  Fill(host.board, kOld);
  host.frames.clear();
  Show(3);
  // Type 3 starts from the other end: its first step leaves rows 0 to 159 alone, so its blocks
  // come from the lowest 80 rows.
  EXPECT_TRUE(RowsAre(host.frames[0], 0, 160, kOld));
}

TEST_F(Transitions, CumulativeKindsCoverTheScreenAndDrawEveryStep) {
  for (int type = 4; type <= 8; ++type)
    for (int lag : {0, 20})
      for (bool show : {true, false}) {
        host.frames.clear();
        host.lag = lag;
        Fill(host.board, kOld);
        show ? Show(type) : Erase(type);
        const uint16_t target = show ? kNew : 0;
        ASSERT_EQ(host.frames.size(), 41u);
        int before = 0;
        for (const TKivrelBoard& f : host.frames) {
          const int n = Count(f, target);
          // A step may add nothing, but it must never take back pixels that an earlier step
          // changed.
          EXPECT_GE(n, before) << type;
          before = n;
        }
        EXPECT_EQ(Count(host.frames.back(), target), 320 * 240) << type << " " << show << " " << lag;
      }
}

TEST_F(Transitions, CumulativeKindsAtChosenSteps) {
  Show(4);  // blinds: step i shows rows 8n + 7 - i div 5
  // There are 240 / 8 = 30 blinds, and step 0 shows one row of each.
  EXPECT_EQ(Count(host.frames[0], kNew), 30 * 320);
  EXPECT_TRUE(RowsAre(host.frames[0], 7, 8, kNew));
  EXPECT_TRUE(RowsAre(host.frames[0], 0, 7, kOld));
  // 12 div 5 = 2, so rows 7, 6 and 5 of each blind are visible by now.
  EXPECT_EQ(Count(host.frames[12], kNew), 3 * 30 * 320);
  host.frames.clear();
  Fill(host.board, kOld);
  Show(5);
  EXPECT_TRUE(RowsAre(host.frames[0], 0, 3, kNew));
  EXPECT_TRUE(RowsAre(host.frames[0], 237, 240, kNew));
  EXPECT_TRUE(RowsAre(host.frames[0], 3, 237, kOld));
  host.frames.clear();
  Fill(host.board, kOld);
  Show(6);
  // Strips are 4 pixels wide. Step i adds one at x = 8i from the left and one at x = 316 - 8i from
  // the right, so step 1 has 0, 8, 316 and 308. The right side reaches x = 4 only at step 39.
  EXPECT_TRUE(ColumnsAre(host.frames[1], 0, 4, kNew));
  EXPECT_TRUE(ColumnsAre(host.frames[1], 4, 8, kOld));  // comes from the right, last
  EXPECT_TRUE(ColumnsAre(host.frames[1], 8, 12, kNew));
  EXPECT_TRUE(ColumnsAre(host.frames[1], 12, 308, kOld));
  EXPECT_TRUE(ColumnsAre(host.frames[1], 308, 312, kNew));
  EXPECT_TRUE(ColumnsAre(host.frames[1], 316, 320, kNew));
  host.frames.clear();
  Fill(host.board, kOld);
  Show(8);
  // The rectangle grows by 8x6 a step around (160, 120). At step 10 it is 80x60 with its corner at
  // (160 - 40, 120 - 30) = (120, 90), so x = 119 is just outside.
  EXPECT_EQ(Count(host.frames[10], kNew), 80 * 60);
  EXPECT_EQ(host.frames[10].Pixel(120, 90), kNew);
  EXPECT_EQ(host.frames[10].Pixel(119, 90), kOld);
}

TEST_F(Transitions, FullScreenKindsAtChosenSteps) {
  // One expected picture per type, direction and step. Types 9 and 10 move 6 rows a step (20 * 6 =
  // 120, 10 * 6 = 60), types 11 and 12 move 8 columns a step (10 * 8 = 80, 30 * 8 = 240).
  struct Case {
    int type;
    bool show;
    int step;
    std::function<bool(const TKivrelBoard&)> check;
  } cases[] = {
      {9, true, 20, [](const TKivrelBoard& b) { return RowsAre(b, 0, 120, kOld) && RowsAre(b, 120, 240, kNew); }},
      {10, true, 10, [](const TKivrelBoard& b) { return RowsAre(b, 0, 60, kNew) && RowsAre(b, 60, 240, kOld); }},
      {11, true, 10,
       [](const TKivrelBoard& b) { return ColumnsAre(b, 0, 240, kOld) && ColumnsAre(b, 240, 320, kNew); }},
      {12, true, 30,
       [](const TKivrelBoard& b) { return ColumnsAre(b, 0, 240, kNew) && ColumnsAre(b, 240, 320, kOld); }},
      {13, true, 20,
       [](const TKivrelBoard& b) {
         // Showing closes in from both edges at 3 rows a step, 20 * 3 = 60 on each side.
         return RowsAre(b, 0, 60, kNew) && RowsAre(b, 60, 180, kOld) && RowsAre(b, 180, 240, kNew);
       }},
      {13, false, 20,
       [](const TKivrelBoard& b) {
         // Erasing runs the other way, from the middle outwards: 120 - 60 to 120 + 60 is black.
         return RowsAre(b, 0, 60, kOld) && RowsAre(b, 60, 180, 0) && RowsAre(b, 180, 240, kOld);
       }},
      {14, true, 10,
       [](const TKivrelBoard& b) {
         return ColumnsAre(b, 0, 40, kNew) && ColumnsAre(b, 40, 280, kOld) && ColumnsAre(b, 280, 320, kNew);
       }},
      {14, false, 10,
       [](const TKivrelBoard& b) {
         return ColumnsAre(b, 0, 120, kOld) && ColumnsAre(b, 120, 200, 0) && ColumnsAre(b, 200, 320, kOld);
       }},
      {15, true, 20,
       [](const TKivrelBoard& b) {
         // Each corner holds a piece of 80x60 at step 20, so the centre still shows the old
         // picture.
         return Count(b, kNew) == 4 * 80 * 60 && b.Pixel(0, 0) == kNew && b.Pixel(160, 120) == kOld &&
                b.Pixel(319, 239) == kNew;
       }},
      {15, false, 40, [](const TKivrelBoard& b) { return Count(b, 0) == 320 * 240; }},
      {16, true, 40, [](const TKivrelBoard& b) { return Count(b, kNew) == 320 * 240; }},
      {16, true, 0, [](const TKivrelBoard& b) { return Count(b, kOld) == 320 * 240; }},
      {16, false, 0, [](const TKivrelBoard& b) { return Count(b, kOld) == 320 * 240; }},
      {17, true, 40, [](const TKivrelBoard& b) { return Count(b, kNew) == 320 * 240; }},
      {17, false, 20, [](const TKivrelBoard& b) { return Count(b, kOld) == 320 * 240; }},
      {18, true, 0,
       [](const TKivrelBoard& b) { return Count(b, kNew) + Count(b, 0) == 320 * 240 && Count(b, 0) > 0; }},
  };
  for (const Case& c : cases) {
    host.frames.clear();
    Fill(host.board, kOld);
    c.show ? Show(c.type) : Erase(c.type);
    ASSERT_EQ(host.frames.size(), 41u);
    EXPECT_TRUE(c.check(host.frames[size_t(c.step)])) << "type " << c.type << " step " << c.step;
  }
}

TEST_F(Transitions, LateFullScreenStepsDrawNothing) {
  // Half of MaxLag is already enough for type 9 to skip its steps, and even the last frame keeps
  // the old picture.
  host.lag = 10;
  Show(9);
  EXPECT_EQ(host.presents, 0);
  for (const TKivrelBoard& f : host.frames) ASSERT_EQ(Count(f, kOld), 320 * 240);
}

TEST_F(Transitions, ZoomOpensOnTheScreenCentreOutsideTheField) {
  // Mark the new picture's centre; at step 1 a 8x6 source rectangle around
  // (160, 112) fills the screen.
  class MarkedScene : public SolidScene {
   public:
    using SolidScene::SolidScene;
    void Draw() override {
      SolidScene::Draw();
      // The mark covers x 156 to 163 and y 109 to 114, exactly the source rectangle. A zoom centre
      // one pixel off would bring kNew in at an edge and lower the count.
      Runtime.Display.Board().FillRect(Bounds(156, 109, 8, 6), 0xFF, 0xFF, 0xFF);
    }
  } marked{rt};
  marked.ShowTransition(16);
  EXPECT_EQ(Count(host.frames[1], 0xFFFF), 320 * 240);
}

TEST_F(Transitions, InstantAndUnknownTypes) {
  for (int type : {19, 20, 255}) {
    host.frames.clear();
    Fill(host.board, kOld);
    Show(type);
    EXPECT_TRUE(host.frames.empty()) << type;
    EXPECT_EQ(Count(host.board, kNew), 320 * 240);
    EXPECT_EQ(host.board.Brightness, 100);
    Erase(type);
    EXPECT_TRUE(host.frames.empty());
    // An instant erase darkens the screen through Brightness and waits for no frame.
    EXPECT_EQ(host.board.Brightness, 0);
    host.board.Brightness = 100;
  }
}

TEST_F(Transitions, FadeLengths) {
  struct Case {
    bool in;
    double step;
    int from;
    size_t frames;
  } cases[] = {{true, 3, 0, 34}, {true, 10, 0, 10}, {true, 20, 0, 5}, {true, 1, 0, 100},
               {false, 4, 100, 25}, {false, 20, 100, 5}, {true, 3, 100, 0}, {false, 10, 55, 6}};
  // The length is the distance divided by the step, rounded up: 100 / 3 gives 34 frames, 55 / 10
  // gives 6, and a fade already at its goal gives 0.
  for (const Case& c : cases) {
    host.frames.clear();
    host.brightness.clear();
    host.board.Brightness = c.from;
    c.in ? scene.FadeIn(c.step) : scene.FadeOut(c.step);
    EXPECT_EQ(host.frames.size(), c.frames) << c.in << " " << c.step;
    EXPECT_EQ(host.board.Brightness, c.in ? 100 : 0);
  }
  host.board.Brightness = 0;
  host.brightness.clear();
  scene.FadeIn(3);
  EXPECT_EQ(host.brightness[0], 3);
  EXPECT_EQ(host.brightness[32], 99);
  // Step 34 would reach 102, so the value is held at 100.
  EXPECT_EQ(host.brightness[33], 100);
}

TEST_F(Transitions, FadeShowFadesInFromBlackAndCrossFadesAtFullBrightness) {
  host.board.Brightness = 0;
  Show(0);
  EXPECT_EQ(host.frames.size(), 34u);
  EXPECT_EQ(host.board.Brightness, 100);

  host.frames.clear();
  Fill(host.board, 0xFFFF);
  scene.colour = 0x0000;
  scene.ShowTransition(0);  // at full brightness: a cross-fade of 41 frames
  ASSERT_EQ(host.frames.size(), 41u);
  EXPECT_EQ(Count(host.frames.front(), 0xFFFF), 320 * 240);
  EXPECT_EQ(Count(host.frames.back(), 0x0000), 320 * 240);
  // e = Trunc(20 * 6.4) = 128: (128 * 31 + 129 * 0) div 256 = 15
  EXPECT_EQ(host.frames[20].Pixel(5, 5), (15 << 11) | (31 << 5) | 15);

  host.frames.clear();
  scene.colour = 0xFFFF;
  Fill(host.board, 0);
  scene.ShowTransition(0);
  EXPECT_EQ(Count(host.frames.back(), 0xFFFF), 320 * 240);  // (257 * 31) div 256 stays 31
}

TEST_F(Transitions, EveryTransitionEndsByForgettingKeys) {
  for (int type : {0, 1, 9, 19}) {
    inputUpdates = 0;
    // Starting at full brightness sends type 0 down its cross-fade path on each run.
    host.board.Brightness = 100;
    Show(type);
    // The nested fade of type 0 flushes too.
    EXPECT_EQ(inputUpdates, type == 0 ? 4 : 2) << type;
  }
  inputUpdates = 0;
  scene.Flash();
  EXPECT_EQ(inputUpdates, 2);
}

TEST_F(Transitions, FlashIsTwoWhiteFlashesOfTenFrames) {
  scene.Flash();
  ASSERT_EQ(host.brightness.size(), 20u);
  // Each flash falls from 200 to 110 by 10 a frame. Frame 10 is back at 200, so no frame is waited
  // at 100 between the two.
  EXPECT_EQ(host.brightness[0], 200);
  EXPECT_EQ(host.brightness[9], 110);
  EXPECT_EQ(host.brightness[10], 200);
  EXPECT_EQ(host.board.Brightness, 100);
}

}  // namespace
}  // namespace vsk
