// The display's frames of the player's own: the modal screen that runs inside
// a frame wait, and fast-forward.
#include <gtest/gtest.h>

#include "DrawTestRig.h"

namespace vsk {
namespace {

constexpr int kVkK = 'K';

TEST(ModalFrames, RunInsideTheWaitAndTakeEveryKey) {
  TDrawRig rig({{3, kVkF1}, {5, kVkK}, {6, kVkF12}, {7, kVkEscape}, {8, kVkK}});
  TKivrelDraw& d = *rig.draw;
  std::vector<int> hot, modal;
  int gameFrames = 0;
  d.OnHotKey = [&](int vk) {
    hot.push_back(vk);
    if (vk != kVkF1) return false;
    d.RunAfterWait([&] {
      for (;;) {
        bool done = false;
        for (const TWindowEvent& e : d.WaitModalFrame()) {
          modal.push_back(e.Vk);
          done = done || e.Vk == kVkEscape;
        }
        if (done) return;
      }
    });
    return true;
  };
  d.SetFrameLimit(10);
  EXPECT_EQ(d.Run([&] {
              for (;;) {
                d.WaitFrame();
                ++gameFrames;
              }
            }),
            0);
  // F1 went to the player; K, F12 (no reset) and Escape to the modal screen;
  // the K after it to the game again.
  EXPECT_EQ(hot, (std::vector<int>{kVkF1, kVkK}));
  EXPECT_EQ(modal, (std::vector<int>{kVkK, kVkF12, kVkEscape}));
  // Waits 4 to 7 were the modal screen's: the game saw 1, 2, 3 (left after
  // its modal), 8 and 9.
  EXPECT_EQ(gameFrames, 5);
  EXPECT_FALSE(d.InModal());
}

// A window that keeps what it was given to keep and what it showed apart.
class TShowingPresenter final : public IPresenter {
 public:
  void SetMode(const TViewMode&) override {}
  void SetTitle(const std::string&) override {}
  void Present(const uint16_t* pixels, int width, int height) override {
    kept_.Present(pixels, width, height);
    Shown.assign(pixels, pixels + size_t(width) * height);
  }
  void PresentDecorated(const uint16_t* pixels, const uint16_t* shown, int width, int height) override {
    kept_.Present(pixels, width, height);
    Shown.assign(shown, shown + size_t(width) * height);
  }
  const std::vector<uint16_t>& LastFrame() const override { return kept_.LastFrame(); }
  int LastWidth() const override { return kept_.LastWidth(); }
  int LastHeight() const override { return kept_.LastHeight(); }
  int PresentCount() const override { return kept_.PresentCount(); }
  void Pump(std::vector<TWindowEvent>&) override {}
  void WaitMessage(uint32_t) override {}
  bool Active() const override { return true; }
  bool Graphical() const override { return true; }
  std::vector<uint16_t> Shown;

 private:
  THeadlessPresenter kept_;
};

// The player's notes are seen in the window, never in what a screenshot
// takes; without a note the board goes out as it is.
TEST(Decoration, ShowsInTheWindowOnly) {
  auto presenter = std::make_unique<TShowingPresenter>();
  TShowingPresenter& p = *presenter;
  TKivrelDraw d(std::make_unique<TSimulatedClock>(), std::make_unique<TScriptedKeySource>(), std::move(presenter));
  d.SetScreenMode(TScreenMode::smWindow);
  d.Start();
  bool wanted = true;
  d.DecorationWanted = [&wanted] { return wanted; };
  d.Decorate = [](TKivrelBoard& shown) { shown.SetPixel(0, 0, 0xFFFF); };
  d.Board().Clear();
  d.Present();
  ASSERT_EQ(p.Shown.size(), p.LastFrame().size());
  EXPECT_EQ(p.Shown[0], 0xFFFF);
  EXPECT_EQ(p.LastFrame()[0], 0);
  EXPECT_EQ(d.LastShown().Pixels()[0], 0);
  EXPECT_EQ(d.Board().Pixels()[0], 0) << "the board itself is never drawn on";
  wanted = false;
  d.Present();
  EXPECT_EQ(p.Shown[0], 0);
}

struct TSpeedCase {
  const char* name;
  bool windowed;
  bool held;
  int factor;
  int framesPerSecond;
};

const TSpeedCase kSpeedCases[] = {
    {"NormalSpeed", true, false, 4, 60},
    {"FourTimes", true, true, 4, 240},
    {"EightTimes", true, true, 8, 480},
    {"HeadlessNeverFastForwards", false, true, 4, 60},
};

class SpeedCase : public ::testing::TestWithParam<TSpeedCase> {};

TEST_P(SpeedCase, RunsItsFramesInASecond) {
  const TSpeedCase& c = GetParam();
  std::vector<TScriptedKeySource::TPress> presses;
  if (c.held) presses.push_back({1, kVkTab, 100000});
  TDrawRig rig(presses, c.windowed);
  TKivrelDraw& d = *rig.draw;
  d.SetFastForward(kVkTab, c.factor);
  for (int i = 0; i < 30; ++i) d.WaitFrame();
  const uint64_t start = rig.clock->NowMs();
  const int presentsBefore = rig.presenter->PresentCount();
  int frames = 0;
  while (rig.clock->NowMs() - start < 1000) {
    d.Present();
    d.WaitFrame();
    ++frames;
  }
  EXPECT_NEAR(frames, c.framesPerSecond, 2);
  // One frame of each run of them is shown.
  const int shown = rig.presenter->PresentCount() - presentsBefore;
  EXPECT_NEAR(shown, c.framesPerSecond / (c.windowed && c.held ? c.factor : 1), 2);
}

INSTANTIATE_TEST_SUITE_P(FastForward, SpeedCase, ::testing::ValuesIn(kSpeedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsk
