/*
 * Checks the display's modes, hot keys, ways of ending, screenshots and movies, without a window
 * and on a simulated clock. Most tests build a TDrawRig, which starts a zoomed window at 60 frames
 * a second; they queue window events or script key presses, then call WaitFrame, where events and
 * keys take effect. Loops without an end are left by an exception from WaitFrame, which Run turns
 * into an exit code. The screenshot tests write real files and read them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "graphics/DrawTestRig.h"
#include "graphics/ImageFile.h"
#include "platform/Settings.h"

namespace vsk {
namespace {

TWindowEvent Key(int vk, bool alt = false) { return {TWindowEvent::kKeyDown, vk, alt}; }

// Runs `body` inside the display's main routine, so that the hot keys work.
int RunMain(TDrawRig& rig, const std::function<void()>& body) { return rig.draw->Run(body); }

// The rig starts in a window with zoom on, so a case that expects those values checks that its key
// changes nothing.
struct THotKeyCase {
  const char* name;
  TWindowEvent key;
  TScreenMode mode;
  bool zoom;
};

const THotKeyCase kHotKeys[] = {
    {"F4", Key(kVkF4), TScreenMode::smFullScreen, true},
    {"AltF4IsNoToggle", Key(kVkF4, true), TScreenMode::smWindow, true},
    {"AltEnter", Key(kVkReturn, true), TScreenMode::smFullScreen, true},
    {"EnterAlone", Key(kVkReturn), TScreenMode::smWindow, true},
    {"F5", Key(kVkF5), TScreenMode::smWindow, false},
};

class HotKey : public ::testing::TestWithParam<THotKeyCase> {};

TEST_P(HotKey, SwitchesModes) {
  TDrawRig rig;
  int modeChanges = 0;
  // Set after the rig has chosen its own mode, so the count covers just what the key does. F5
  // changes the zoom and is not reported as a mode change.
  rig.draw->OnModeChange = [&](TKivrelDraw&) { ++modeChanges; };
  rig.presenter->Queued.push_back(GetParam().key);
  // The third wait throws the abort that leaves the endless loop below.
  rig.draw->SetFrameLimit(3);
  EXPECT_EQ(RunMain(rig, [&] {
              for (;;) rig.draw->WaitFrame();
            }),
            0);
  EXPECT_EQ(rig.draw->ScreenMode(), GetParam().mode);
  EXPECT_EQ(rig.draw->ScreenZoom(), GetParam().zoom);
  EXPECT_EQ(modeChanges, GetParam().mode == TScreenMode::smFullScreen ? 1 : 0);
  // The presenter must have been handed the same view that the display reports.
  EXPECT_EQ(rig.presenter->Mode, rig.draw->ViewMode());
}

INSTANTIATE_TEST_SUITE_P(Draw, HotKey, ::testing::ValuesIn(kHotKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Draw, HotKeysActOnlyWhileTheGameRuns) {
  TDrawRig rig;
  // Outside Run both keys are taken from the queue without switching the mode or throwing a
  // restart.
  rig.presenter->Queued = {Key(kVkF4), Key(kVkF12)};
  EXPECT_NO_THROW(rig.draw->WaitFrame());
  EXPECT_EQ(rig.draw->ScreenMode(), TScreenMode::smWindow);
}

// The rectangle is left, top, right, bottom. Without zoom, 320 by 240 is centred in 640 by 480:
// (640 - 320) / 2 = 160 and (480 - 240) / 2 = 120, so it ends at 480, 360.
struct TDestCase {
  const char* name;
  TScreenMode mode;
  bool zoom;
  bool low;
  TViewRect dest;
  int viewWidth;
};

const TDestCase kDests[] = {
    {"WindowZoomed", TScreenMode::smWindow, true, true, {0, 0, 640, 480}, 640},
    {"WindowPlain", TScreenMode::smWindow, false, true, {0, 0, 320, 240}, 320},
    {"FullLow", TScreenMode::smFullScreen, true, true, {0, 0, 320, 240}, 320},
    {"FullZoomed", TScreenMode::smFullScreen, true, false, {0, 0, 640, 480}, 640},
    {"FullCentred", TScreenMode::smFullScreen, false, false, {160, 120, 480, 360}, 640},
};

class DestRect : public ::testing::TestWithParam<TDestCase> {};

TEST_P(DestRect, FollowsModeZoomAndResolution) {
  TDrawRig rig;
  rig.draw->SetLowResolution(GetParam().low);
  rig.draw->SetScreenZoom(GetParam().zoom);
  rig.draw->SetScreenMode(GetParam().mode);
  EXPECT_EQ(rig.draw->DestRect(), GetParam().dest);
  EXPECT_EQ(rig.presenter->Mode.Dest, GetParam().dest);
  EXPECT_EQ(rig.presenter->Mode.ViewWidth, GetParam().viewWidth);
}

INSTANTIATE_TEST_SUITE_P(Draw, DestRect, ::testing::ValuesIn(kDests),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Draw, ModeWrittenBeforeStartIsOnlyStored) {
  // Built without the rig, which would overwrite the defaults and call Start before they could be
  // seen.
  TKivrelDraw draw(std::make_unique<TSimulatedClock>(), std::make_unique<TScriptedKeySource>(),
                   std::make_unique<THeadlessPresenter>());
  EXPECT_EQ(draw.ScreenMode(), TScreenMode::smFullScreen);  // component default
  EXPECT_EQ(draw.FrameRate(), 20);
  EXPECT_EQ(draw.MaxLag(), 4);
  int changes = 0;
  draw.OnModeChange = [&](TKivrelDraw&) { ++changes; };
  draw.SetScreenMode(TScreenMode::smWindow);
  EXPECT_EQ(changes, 0);
  draw.Start();
  EXPECT_EQ(draw.ScreenMode(), TScreenMode::smWindow);
}

TEST(Draw, F12RestartsTheMainRoutine) {
  // A press is its frame, its key and the number of frames it is held.
  TDrawRig rig({{3, kVkF12, 1}});
  rig.draw->SetFrameLimit(8);
  int entries = 0;
  std::vector<int64_t> entryFrames;
  EXPECT_EQ(RunMain(rig, [&] {
              ++entries;
              entryFrames.push_back(rig.draw->FrameNumber());
              for (;;) rig.draw->WaitFrame();
            }),
            0);
  // The restart enters the body again but does not set the frame number back: the second entry
  // sees frame 3, and the limit of 8 counts the frames of both entries.
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(entryFrames, (std::vector<int64_t>{0, 3}));
  EXPECT_EQ(rig.draw->FrameNumber(), 8);
}

TEST(Draw, HeldResetKeyIsVisibleForTheResetWait) {
  // Held from frame 2 for three frames, the key shows after the second, third and fourth wait.
  // Outside Run it does not restart anything, so the state can be read frame by frame.
  TDrawRig rig({{2, kVkF12, 3}});
  std::vector<bool> held;
  for (int i = 0; i < 6; ++i) {
    rig.draw->WaitFrame();
    held.push_back(rig.draw->KeyHeld(kVkF12));
  }
  EXPECT_EQ(held, (std::vector<bool>{false, true, true, true, false, false}));
}

TEST(Draw, ClosingTheWindowAbortsTheNextWaitSilently) {
  TDrawRig rig;
  rig.presenter->Queued.push_back({TWindowEvent::kClose});
  ::testing::internal::CaptureStderr();
  int waits = 0;
  EXPECT_EQ(RunMain(rig, [&] {
              for (;;) {
                rig.draw->WaitFrame();
                ++waits;
              }
            }),
            0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The close event is picked up inside the first wait, which throws before the counter is
  // reached. The display stays closed, so a later wait throws as well.
  EXPECT_EQ(waits, 0);
  EXPECT_THROW(rig.draw->WaitFrame(), EKivrelDrawAbort);
}

TEST(Draw, CloseRequestEndsTheRun) {
  TDrawRig rig;
  EXPECT_EQ(RunMain(rig, [&] {
              rig.draw->Close();
              for (;;) rig.draw->WaitFrame();
            }),
            0);
}

TEST(Draw, OtherErrorsShowTheirMessageAndContextAndEndWithOne) {
  TDrawRig rig;
  // Starting in full screen lets the test see that an error brings the window back.
  rig.draw->SetScreenMode(TScreenMode::smFullScreen);
  ::testing::internal::CaptureStderr();
  // An EVskError prints its message and then its context on a second line; a plain exception has
  // one line. Both end the run with 1.
  EXPECT_EQ(RunMain(rig, [] { throw EVskError("Il manque la carte", "Map0003.lmu: chunk 0x51 at 120"); }), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Il manque la carte\nMap0003.lmu: chunk 0x51 at 120\n");
  // Back in a window before the box appears.
  EXPECT_EQ(rig.draw->ScreenMode(), TScreenMode::smWindow);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunMain(rig, [] { throw std::runtime_error("plain"); }), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "plain\n");
}

TEST(Draw, MainReturningEndsTheRun) {
  TDrawRig rig;
  int calls = 0;
  EXPECT_EQ(RunMain(rig, [&] { ++calls; }), 0);
  // Returning is not a restart: the body must not be entered a second time.
  EXPECT_EQ(calls, 1);
}

TEST(Draw, FrameLimitEndsAtThatWait) {
  TDrawRig rig;
  rig.draw->SetFrameLimit(5);
  // With a limit of 5, four waits return and the fifth throws. Outside Run the abort reaches the
  // caller directly.
  for (int i = 0; i < 4; ++i) rig.draw->WaitFrame();
  EXPECT_THROW(rig.draw->WaitFrame(), EKivrelDrawAbort);
}

TEST(Draw, ScreenshotIsTheBoardAsPresented) {
  const auto dir = std::filesystem::temp_directory_path() / ("vsk_draw_shot_" + std::to_string(::getpid()));
  // Removes what an earlier run with the same process id may have left, so that the checks for a
  // file that does not exist yet can hold.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  TDrawRig rig;
  // The picture is written during the second wait, from what was last presented and not from the
  // board as it stands then.
  rig.draw->AddScreenshot(2, (dir / "two.png").string());
  rig.draw->Board().Clear();
  rig.draw->Board().SetPixel(3, 4, 0xF800);
  rig.draw->Present();
  rig.draw->Board().SetPixel(5, 5, 0x07E0);  // drawn but not presented
  rig.draw->WaitFrame();
  EXPECT_FALSE(std::filesystem::exists(dir / "two.png"));
  rig.draw->WaitFrame();
  TKivrelBitmap shot;
  LoadImageFile(shot, dir / "two.png");
  ASSERT_EQ(shot.Width(), 320);
  ASSERT_EQ(shot.Height(), 240);
  ASSERT_EQ(shot.BitsPerPixel(), 24);
  // Three bytes a pixel put x = 3 at byte 9. Full red in 16 bits, 0xF800, must widen to 255.
  const uint8_t* red = shot.ScanLine(4) + 3 * 3;  // blue, green, red
  EXPECT_EQ(red[2], 255);
  EXPECT_EQ(red[1], 0);
  const uint8_t* notShown = shot.ScanLine(5) + 5 * 3;
  EXPECT_EQ(notShown[1], 0);
  std::filesystem::remove_all(dir);
}

TEST(Draw, ScreenshotZeroIsTheFirstPictureShown) {
  const auto dir = std::filesystem::temp_directory_path() / ("vsk_draw_first_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  TDrawRig rig;
  rig.draw->AddScreenshot(0, (dir / "first.png").string());
  // Frames that end before anything is shown do not count.
  rig.draw->WaitFrame();
  rig.draw->WaitFrame();
  EXPECT_FALSE(std::filesystem::exists(dir / "first.png"));
  rig.draw->Board().Clear();
  rig.draw->Board().SetPixel(1, 2, 0xF800);
  // Picture 0 is saved inside Present itself, so the file is there before another wait.
  rig.draw->Present();
  ASSERT_TRUE(std::filesystem::exists(dir / "first.png"));
  rig.draw->Board().SetPixel(1, 2, 0x001F);
  rig.draw->Present();  // a later picture leaves the first one's file alone
  rig.draw->WaitFrame();
  TKivrelBitmap shot;
  LoadImageFile(shot, dir / "first.png");
  ASSERT_EQ(shot.Width(), 320);
  const uint8_t* pixel = shot.ScanLine(2) + 1 * 3;  // blue, green, red
  EXPECT_EQ(pixel[2], 255);
  // No blue here shows that the second Present did not overwrite the file.
  EXPECT_EQ(pixel[0], 0);
  std::filesystem::remove_all(dir);
}

// Records the profile value it finds while playing and then fails, so one test covers both the
// temporary value and the clean-up after an exception.
struct TThrowingPlayer final : IMoviePlayer {
  TSettingsStore* profile = nullptr;
  std::string seen;
  void Play(const std::string&, const TMovieRect&) override {
    seen = profile->Get("DrawDib", "AMovieDraw", "?");
    throw EVskError("DirectShow Error(VFW_E_NOT_FOUND)");
  }
};

TEST(Draw, MovieKeepsTheProfileValueAndTheScheduleAlsoOnError) {
  TDrawRig rig;
  TSettingsStore profile;
  profile.Set("DrawDib", "AMovieDraw", "3");
  rig.draw->SetProfile(&profile);
  auto player = std::make_unique<TThrowingPlayer>();
  // The display takes ownership of the player below; this pointer stays usable while the display
  // keeps it.
  TThrowingPlayer* p = player.get();
  p->profile = &profile;
  rig.draw->SetMoviePlayer(std::move(player));
  // Half a second is 30 frames late at 60 a second. A lag of 0 after the failed movie shows that
  // the schedule was started afresh even though Play threw.
  rig.clock->Sleep(500);
  EXPECT_THROW(rig.draw->PlayMovie("intro.avi", 0, 0, 320, 240), EVskError);
  EXPECT_EQ(p->seen, "0");
  EXPECT_EQ(profile.Get("DrawDib", "AMovieDraw", ""), "3");
  EXPECT_EQ(rig.draw->Lag(), 0);
}

TEST(Draw, MoviesAreRecordedHeadlessAndSkippedWithoutUseMovie) {
  TDrawRig rig;
  rig.draw->SetMoviePlayer(std::make_unique<TMovieRecorder>());
  // The cast holds because the player set just above is a TMovieRecorder.
  auto* rec = static_cast<TMovieRecorder*>(rig.draw->MoviePlayer());
  rig.draw->PlayMovie("a.avi", 10, 20, 100, 50);
  rig.draw->SetUseMovie(false);
  rig.draw->PlayMovie("b.avi", 0, 0, 1, 1);
  ASSERT_EQ(rec->Requests.size(), 1u);
  EXPECT_EQ(rec->Requests[0].File, "a.avi");
  // Position and size become left, top, right, bottom: 10 + 100 = 110 and 20 + 50 = 70.
  EXPECT_EQ(rec->Requests[0].Rect, (TMovieRect{10, 20, 110, 70}));
}

TEST(Draw, HeadlessFactoryRunsOnTheSimulatedClock) {
  TDisplayOptions o;
  o.Headless = true;
  o.Frames = 120;
  auto draw = CreateKivrelDraw(o);
  draw->Start();
  EXPECT_EQ(draw->FrameRate(), 60);
  EXPECT_EQ(draw->MaxLag(), 20);
  EXPECT_TRUE(draw->Clock().Simulated());
  EXPECT_EQ(draw->DestRect(), (TViewRect{0, 0, 640, 480}));
  EXPECT_EQ(draw->Run([&] {
    for (;;) draw->WaitFrame();
  }),
            0);
  // The number already counts the wait that is cut short. The first wait returns at once and wait
  // n at (n - 1) * 1000 / 60 ms, rounded up, so the 119th, the last to finish, returns at 118000 /
  // 60 = 1967 ms.
  EXPECT_EQ(draw->FrameNumber(), 120);
  // The 120th wait ends the run as it begins: 119 frames of 1/60 s.
  EXPECT_EQ(draw->Clock().NowMs(), 1967u);
}

}  // namespace
}  // namespace vsk
