#include <gtest/gtest.h>

#include "audio/AudioCantrel.h"
#include "audio/MP3Player.h"
#include "graphics/DrawTestRig.h"

namespace vsk {
namespace {

TEST(DrawTiming, SixtyFramesASecondAnchoredToWholeSeconds) {
  TDrawRig rig;
  rig.draw->ResetTiming();
  const uint64_t t0 = rig.clock->NowMs();
  std::vector<uint64_t> released;
  for (int i = 0; i < 122; ++i) {
    rig.draw->WaitFrame();
    released.push_back(rig.clock->NowMs() - t0);
    // Just released: the next frame is about one interval away.
    EXPECT_EQ(rig.draw->Lag(), -1) << i;
  }
  // Frame k of a second is due at ceil(k * 1000 / 60); the 61st waits for
  // the next whole second.
  for (int k = 1; k < 60; ++k) EXPECT_EQ(released[k], (k * 1000 + 59) / 60) << k;
  EXPECT_EQ(released[60], 1000u);
  EXPECT_EQ(released[120], 2000u);
}

TEST(DrawTiming, LagRoundsHalvesToEven) {
  TDrawRig rig;
  rig.draw->SetFrameRate(20);  // 50 ms a frame
  rig.draw->ResetTiming();
  rig.clock->Sleep(25);
  EXPECT_EQ(rig.draw->Lag(), 0);  // 0.5
  rig.clock->Sleep(50);
  EXPECT_EQ(rig.draw->Lag(), 2);  // 1.5
  rig.clock->Sleep(50);
  EXPECT_EQ(rig.draw->Lag(), 2);  // 2.5
  rig.clock->Sleep(1);
  EXPECT_EQ(rig.draw->Lag(), 3);
}

TEST(DrawTiming, ASlowSceneLagsThenTheScheduleGivesUp) {
  TDrawRig rig;
  rig.draw->ResetTiming();
  std::vector<int> lags;
  for (int i = 0; i < 14; ++i) {
    rig.clock->Sleep(50);  // the scene's work
    lags.push_back(rig.draw->Lag());
    rig.draw->WaitFrame();
  }
  // About two frames more behind each frame...
  for (int i = 1; i < 8; ++i) {
    EXPECT_GE(lags[i] - lags[i - 1], 2) << i;
    EXPECT_LE(lags[i] - lags[i - 1], 3) << i;
  }
  // ...until past MaxLag the schedule restarts instead of racing to catch up.
  int resets = 0;
  for (size_t i = 1; i < lags.size(); ++i) {
    EXPECT_LE(lags[i], 23) << i;
    if (lags[i] < lags[i - 1]) ++resets;
  }
  EXPECT_GE(resets, 1);
}

TEST(DrawTiming, ResetTimingForgetsTheDelay) {
  TDrawRig rig;
  rig.draw->ResetTiming();
  rig.clock->Sleep(400);
  EXPECT_EQ(rig.draw->Lag(), 24);
  rig.draw->ResetTiming();
  EXPECT_EQ(rig.draw->Lag(), 0);
}

TEST(DrawTiming, InTheBackgroundTheGameStandsStillAndStartsAfresh) {
  TDrawRig rig;
  rig.draw->ResetTiming();
  rig.draw->WaitFrame();
  rig.presenter->IsActive = false;
  rig.presenter->InactiveWaits = 20;
  const uint64_t before = rig.clock->NowMs();
  rig.draw->WaitFrame();  // returns only once the window is back
  EXPECT_EQ(rig.presenter->Waits, 20);
  EXPECT_GE(rig.clock->NowMs() - before, 1000u);
  // No burst of frames to catch up on.
  EXPECT_EQ(rig.draw->Lag(), -1);
  const uint64_t back = rig.clock->NowMs();
  rig.draw->WaitFrame();
  EXPECT_GE(rig.clock->NowMs() - back, 15u);
}

// The game stands still in the background, but the audio's 50 ms timers go
// on: a fade-out started just before the window lost the keyboard keeps its
// pace instead of holding its level and dropping at once on return.
TEST(DrawTiming, InTheBackgroundTheAudioTimersKeepAFadeGoing) {
  TDrawRig rig;
  TAudioOptions options;
  options.headless = true;
  options.clockMs = [&rig] { return uint32_t(rig.clock->NowMs()); };
  TAudioCantrel audio(std::move(options));
  rig.draw->OnFrame = [&audio] { audio.Update(); };
  rig.draw->ResetTiming();
  for (int i = 0; i < 10; ++i) rig.draw->WaitFrame();
  const uint64_t start = rig.clock->NowMs();
  audio.FadeOut(1000);
  rig.presenter->IsActive = false;
  rig.presenter->InactiveWaits = 40;
  std::vector<std::pair<uint64_t, int>> levels;
  rig.presenter->OnWait = [&] { levels.emplace_back(rig.clock->NowMs() - start, audio.Mp3Player()->FadeLevel()); };
  rig.draw->WaitFrame();
  ASSERT_GE(levels.back().first, 1200u);
  for (const auto& [t, level] : levels) {
    // Updated every 50 ms, looked at up to one wait later.
    const int expected = std::max(0, 100 - int(t / 10));
    EXPECT_NEAR(level, expected, 12) << "at " << t << " ms";
  }
}

TEST(DrawTiming, FrameRateAndMaxLagRules) {
  TDrawRig rig;
  rig.draw->SetFrameRate(0);
  rig.draw->SetFrameRate(-5);
  EXPECT_EQ(rig.draw->FrameRate(), 60);
  rig.draw->SetMaxLag(1);
  EXPECT_EQ(rig.draw->MaxLag(), 1);
  rig.draw->SetMaxLag(-3);
  EXPECT_EQ(rig.draw->MaxLag(), 1);
  rig.draw->SetMaxLag(2);
  EXPECT_EQ(rig.draw->MaxLag(), 2);
}

TEST(DrawTiming, TheSamplerRunsInsideTheFrameWait) {
  TDrawRig rig;
  int ticks = 0;
  auto timer = rig.clock->StartTimer(10, [&] { ++ticks; });
  for (int i = 0; i < 60; ++i) rig.draw->WaitFrame();
  EXPECT_GE(ticks, 98);
  EXPECT_LE(ticks, 101);
}

TEST(DrawTiming, TheScheduleKeepsWorkingPastThirtyTwoBitsOfMilliseconds) {
  TDrawRig rig;
  rig.clock->Sleep(0xFFFFFFFFu);
  rig.clock->Sleep(100);
  EXPECT_EQ(rig.clock->NowMs(), 0xFFFFFFFFull + 100);
  rig.draw->ResetTiming();
  const uint64_t t0 = rig.clock->NowMs();
  for (int i = 0; i < 3; ++i) rig.draw->WaitFrame();
  EXPECT_EQ(rig.draw->Lag(), -1);
  EXPECT_EQ(rig.clock->NowMs() - t0, 34u);
}

}  // namespace
}  // namespace vsk
