/*
 * Runs the game's display loop: it paces frames against a clock, turns window events and scripted
 * keys into mode switches, resets and aborts, and passes the board's pixels to a presenter. Run
 * calls the game, which draws on the board, calls Present and then WaitFrame; events are pumped
 * only inside these frame waits. A reset or abort travels as an exception from there up to Run.
 * The schedule is a base time plus a frame count, and whatever takes time outside it, such as a
 * mode switch, a movie or a modal screen, ends in ResetTiming so that it does not count as lag.
 */
#include "graphics/KivrelDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "graphics/KivrelPng.h"
#include "graphics/MoviePlayer.h"
#include "platform/KeysSdl.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"

namespace vsk {

namespace {

// The period of the audio front's timers, which keep running while the game
// waits in the background.
constexpr uint32_t kBackgroundTimerMs = 50;

// Nearest integer, halves to even.
int RoundHalfEven(double v) {
  // The fraction is taken from the floor, so ties also work below zero: 2.5 gives 2, 3.5 gives 4
  // and -2.5 gives -2.
  const double f = std::floor(v);
  const double d = v - f;
  double r = f;
  if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0)) r = f + 1;
  // Clamped before the cast, because converting a double that does not fit an int is undefined.
  if (r > 1e9) return 1000000000;
  if (r < -1e9) return -1000000000;
  return static_cast<int>(r);
}

// Holds the profile's "AMovieDraw" at 0 while a movie plays and puts the old
// value back afterwards, also when the movie fails.
class TMovieDrawGuard {
 public:
  explicit TMovieDrawGuard(TSettingsStore* profile) {
    // When the stored value is 0 or less, profile_ stays null and the destructor leaves the store
    // untouched.
    if (profile && profile->GetInt("DrawDib", "AMovieDraw", 0) > 0) {
      profile_ = profile;
      old_ = profile->Get("DrawDib", "AMovieDraw", "");
      profile->Set("DrawDib", "AMovieDraw", "0");
    }
  }
  ~TMovieDrawGuard() {
    if (profile_) profile_->Set("DrawDib", "AMovieDraw", old_);
  }
  TMovieDrawGuard(const TMovieDrawGuard&) = delete;
  TMovieDrawGuard& operator=(const TMovieDrawGuard&) = delete;

 private:
  TSettingsStore* profile_ = nullptr;
  std::string old_;
};

}  // namespace

TKivrelDraw::TKivrelDraw(std::unique_ptr<IClock> clock, std::unique_ptr<IKeySource> keys,
                         std::unique_ptr<IPresenter> presenter)
    : clock_(std::move(clock)), keys_(std::move(keys)), presenter_(std::move(presenter)) {
  startTime_ = clock_->NowMs();
}

TKivrelDraw::~TKivrelDraw() = default;

void TKivrelDraw::SetFrameRate(int rate) {
  if (rate <= 0) return;
  frameRate_ = rate;
  // Lag and the stall test in WaitDue measure in this interval, while DueOffset works from the
  // rate itself.
  frameInterval_ = 1000.0 / rate;
}

void TKivrelDraw::SetMaxLag(int lag) { maxLag_ = lag < 2 ? 1 : lag; }

TViewMode TKivrelDraw::ViewMode() const {
  TViewMode m;
  m.FullScreen = screenMode_ == TScreenMode::smFullScreen;
  m.Dest = dest_;
  m.Scaling = scaling_;
  if (m.FullScreen) {
    m.ViewWidth = lowResolution_ ? 320 : 640;
    m.ViewHeight = lowResolution_ ? 240 : 480;
  } else {
    m.ViewWidth = dest_.Width();
    m.ViewHeight = dest_.Height();
  }
  return m;
}

void TKivrelDraw::ApplyMode() {
  // Without zoom the 320 by 240 picture sits centred in 640 by 480, hence the left edge at (640 -
  // 320) / 2 = 160 and the top at (480 - 240) / 2 = 120.
  if (screenMode_ == TScreenMode::smFullScreen) {
    // The screen shows the full-screen picture scaled to fit, so the small
    // picture always exists; the large one is used when it was turned off.
    if (lowResolution_)
      dest_ = {0, 0, 320, 240};
    else if (screenZoom_)
      dest_ = {0, 0, 640, 480};
    else
      dest_ = {160, 120, 480, 360};
  } else {
    // Zoomed is at least 2, so F5 still changes the size when the stored scale is 1.
    const int k = screenZoom_ ? std::max(windowScale_, 2) : 1;
    dest_ = TViewRect{0, 0, kBoardWidth * k, kBoardHeight * k};
  }
  // ViewMode copies dest_, and in a window takes the view size from it, so dest_ must be set by
  // now.
  presenter_->SetMode(ViewMode());
}

void TKivrelDraw::SetWindowScale(int scale) {
  windowScale_ = std::max(scale, 1);
  SetScreenZoom(windowScale_ > 1);
}

void TKivrelDraw::SetScaling(TScaling scaling) {
  scaling_ = scaling;
  if (started_) ApplyMode();
}

int TKivrelDraw::MaxWindowScale() const {
  int w = 0, h = 0;
  if (!presenter_->DesktopSize(w, h)) return 4;
  // Whole multiples only, limited by the tighter side: room for 3.9 boards across and 2.5 down
  // gives 2. A desktop smaller than the board still gives 1.
  return std::max(1, std::min(w / kBoardWidth, h / kBoardHeight));
}

// A key of 0 turns fast-forward off. The factor must stay at least 1, because it becomes ff_,
// which Interval, DueOffset and Present divide by.
void TKivrelDraw::SetFastForward(int vk, int factor) {
  ffKey_ = vk;
  ffFactor_ = std::max(factor, 1);
}

void TKivrelDraw::SetScreenMode(TScreenMode mode) {
  if (mode == screenMode_) return;
  screenMode_ = mode;
  if (!started_) return;
  ApplyMode();
  // Called after ApplyMode so that the handler sees the new DestRect, and before ResetTiming so
  // that its own time is not counted as lag.
  if (OnModeChange) OnModeChange(*this);
  ResetTiming();
}

void TKivrelDraw::SetScreenZoom(bool zoom) {
  screenZoom_ = zoom;
  if (!started_) return;
  ApplyMode();
  ResetTiming();
}

void TKivrelDraw::SetLowResolution(bool low) {
  lowResolution_ = low;
  // The window's size does not depend on this flag, so only a running full-screen display needs
  // the mode set again.
  if (started_ && screenMode_ == TScreenMode::smFullScreen) {
    ApplyMode();
    ResetTiming();
  }
}

void TKivrelDraw::SetTitle(const std::string& utf8) {
  title_ = utf8;
  presenter_->SetTitle(utf8);
}

void TKivrelDraw::Start() {
  if (started_) return;
  presenter_->SetTitle(title_);
  ApplyMode();
  // Set only once the mode has been applied. Until then the setters just store their values, and
  // Run's error report does not try to switch modes.
  started_ = true;
  ResetTiming();
}

int64_t TKivrelDraw::ClockMs() { return static_cast<int64_t>(clock_->NowMs() - startTime_); }

// Milliseconds from the base time to the next frame; count * 1000 / rate
// rather than count * interval, so that whole milliseconds come out exact.
double TKivrelDraw::DueOffset() const { return frameCount_ * 1000.0 / (double(frameRate_) * ff_); }

// Positive when late, negative when early. At 60 frames a second with 6 frames counted, the next
// is due at 100 ms; at 150 ms the game is 50 / 16.67 = 3 frames behind.
int TKivrelDraw::Lag() {
  const double behind = static_cast<double>(ClockMs() - baseTime_) - DueOffset();
  return RoundHalfEven(behind / Interval());
}

// With the count at 0 the due offset is 0 too, so the next frame wait is due at once and the one
// after it a full interval later.
void TKivrelDraw::ResetTiming() {
  baseTime_ = ClockMs();
  frameCount_ = 0;
}

void TKivrelDraw::Present() {
  if (board_.Width() == 0 || board_.Height() == 0) return;
  // Fast-forward shows one frame of each run of them.
  if (ff_ > 1 && frameNumber_ % ff_ != 0) return;
  if (DecorationWanted && Decorate && presenter_->Graphical() && DecorationWanted()) {
    // The notes go on a copy, so the board keeps the game's own pixels.
    decorated_.SetSize(board_.Width(), board_.Height());
    std::copy(board_.Pixels(), board_.Pixels() + size_t(board_.Width()) * board_.Height(), decorated_.Pixels());
    Decorate(decorated_);
    presenter_->PresentDecorated(board_.Pixels(), decorated_.Pixels(), board_.Width(), board_.Height());
  } else {
    presenter_->Present(board_.Pixels(), board_.Width(), board_.Height());
  }
  // Frame 0 can only be taken here, since BeginWait counts from 1. PresentPicture leaves the flag
  // alone, so a modal screen does not use it up.
  if (!presented_) {
    presented_ = true;
    TakeScreenshots(0);
  }
}

void TKivrelDraw::PresentPicture(const TKivrelBoard& picture) {
  if (picture.Width() == 0 || picture.Height() == 0) return;
  presenter_->Present(picture.Pixels(), picture.Width(), picture.Height());
}

void TKivrelDraw::Reset() { throw EKivrelDrawReset(); }

void TKivrelDraw::HandleKey(int vk, bool alt) {
  // Outside Run nothing would catch the exception that F12 raises.
  if (!inMain_) return;
  const auto toggled = screenMode_ == TScreenMode::smWindow ? TScreenMode::smFullScreen : TScreenMode::smWindow;
  // The order of the tests matters. The mode keys come first so that they work in a modal screen
  // too; a modal screen then takes all other keys, F12 included, so it cannot reset the game;
  // OnHotKey can claim F12 before the reset does.
  if ((vk == kVkF4 && !alt) || (vk == kVkReturn && alt)) {
    SetScreenMode(toggled);
  } else if (vk == kVkF5) {
    SetScreenZoom(!screenZoom_);
  } else if (modal_) {
    modalKeys_.push_back({TWindowEvent::kKeyDown, vk, alt});
  } else if (OnHotKey && OnHotKey(vk)) {
  } else if (vk == kVkF12) {
    Reset();
  }
}

void TKivrelDraw::Pump() {
  std::vector<TWindowEvent> events;
  presenter_->Pump(events);
  if (script_) {
    for (int vk : script_->TakeKeyDowns()) {
      // The Alt key's own press does not count as combined with Alt.
      events.push_back({TWindowEvent::kKeyDown, vk, vk != kVkMenu && script_->KeyHeld(kVkMenu)});
    }
  }
  // Closing is looked for before any key is handled, because F12 earlier in the same batch would
  // throw and lose the close event. The flag is never cleared, so each later pump aborts as well.
  for (const auto& e : events) {
    if (e.Kind == TWindowEvent::kClose) closing_ = true;
  }
  if (closing_) throw EKivrelDrawAbort();
  for (const auto& e : events) {
    switch (e.Kind) {
      case TWindowEvent::kKeyDown: HandleKey(e.Vk, e.Alt); break;
      case TWindowEvent::kPadButton:
        if (modal_) modalKeys_.push_back(e);
        break;
      case TWindowEvent::kExpose:
        // A modal screen shows its own picture at its next frame.
        if (!modal_ && screenMode_ == TScreenMode::smWindow && presenter_->PresentCount() > 0) Present();
        break;
      default: break;
    }
  }
}

void TKivrelDraw::AddScreenshot(int64_t frame, std::string file) {
  screenshots_.push_back({frame, std::move(file)});
}

TKivrelBoard TKivrelDraw::LastShown() const {
  TKivrelBoard shot(kBoardWidth, kBoardHeight);
  const auto& last = presenter_->LastFrame();
  if (!last.empty()) {
    shot.SetSize(presenter_->LastWidth(), presenter_->LastHeight());
    std::copy(last.begin(), last.end(), shot.Pixels());
  }
  return shot;
}

void TKivrelDraw::SaveShownPicture(const std::string& file) const { SavePng(LastShown(), file); }

void TKivrelDraw::TakeScreenshots(int64_t frame) {
  for (const auto& s : screenshots_)
    if (s.Frame == frame) SaveShownPicture(s.File);
}

void TKivrelDraw::BeginWait() {
  // The order matters: the count rises first, so the first wait is frame 1, and screenshots come
  // before the limit test, so a run limited to 100 frames still writes the one asked for at frame
  // 100.
  ++frameNumber_;
  if (OnFrame) OnFrame();
  keys_->BeginFrame(frameNumber_);
  TakeScreenshots(frameNumber_);
  if (frameLimit_ > 0 && frameNumber_ >= frameLimit_) throw EKivrelDrawAbort();
}

void TKivrelDraw::WaitFrame() {
  const int ff = (ffKey_ && !modal_ && !clock_->Simulated() && keys_->KeyHeld(ffKey_)) ? ffFactor_ : 1;
  if (ff != ff_) {
    ff_ = ff;
    // The frame count means another time under a new factor: 30 frames at 60 a second are due at
    // 500 ms, but at 125 ms with factor 4. Keeping the old base would show up as a jump in lag.
    ResetTiming();
  }
  BeginWait();
  WaitDue();
  // The callback is taken out before it runs, so it may queue another one, which this loop then
  // runs, and one that throws is not run again.
  while (auto modal = std::exchange(afterWait_, nullptr)) {
    modal();
    // The game goes on in the frame it left, without a burst to catch up.
    ResetTiming();
  }
}

std::vector<TWindowEvent> TKivrelDraw::WaitModalFrame() {
  struct TModal {
    TKivrelDraw& d;
    const int ff;
    explicit TModal(TKivrelDraw& draw) : d(draw), ff(draw.ff_) {
      d.modal_ = true;
      d.ff_ = 1;
    }
    // Restores the state also when the wait throws, as it does on closing, on F12's absence from
    // the modal path notwithstanding, or at the frame limit.
    ~TModal() {
      d.modal_ = false;
      d.ff_ = ff;
    }
  } modal(*this);
  modalKeys_.clear();
  BeginWait();
  WaitDue();
  return std::exchange(modalKeys_, {});
}

void TKivrelDraw::WaitDue() {
  for (;;) {
    // Sleeps even when the game is late, and the loop below pumps at least once, so a lagging game
    // still handles its events.
    clock_->Sleep(1);
    // Fallen too far behind: give up catching up.
    if (Lag() > maxLag_) ResetTiming();
    const int64_t t0 = ClockMs();
    for (;;) {
      Pump();
      if (static_cast<double>(ClockMs() - baseTime_) >= DueOffset()) break;
      clock_->Sleep(1);
    }
    // Re-anchor every second so that the fractional interval cannot drift.
    if (++frameCount_ >= frameRate_ * ff_) {
      // At 60 frames a second and factor 4, 240 frames make up this second. Adding 1000 instead of
      // reading the clock keeps any lateness in the schedule.
      baseTime_ += 1000;
      frameCount_ = 0;
    }
    // The wait was held up (a moved window, a stall): start afresh.
    if (static_cast<double>(ClockMs()) > static_cast<double>(t0) + 2 * Interval()) ResetTiming();
    // Frames are not counted while in the background, since BeginWait runs before this loop.
    if (presenter_->Active()) return;
    // In the background the game stands still; its schedule restarts on
    // return so that no burst of frames follows. The audio's timers go on at
    // their own pace meanwhile, so that a fade keeps its course.
    presenter_->WaitMessage(kBackgroundTimerMs);
    if (OnFrame) OnFrame();
    ResetTiming();
  }
}

void TKivrelDraw::PlayMovie(const std::string& fileName, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!useMovie_ || !moviePlayer_) return;
  // Declared before the end guard, so it is destroyed last: the playing state is cleared first,
  // then the profile value returns.
  TMovieDrawGuard guard(profile_);
  struct TEnd {
    TKivrelDraw& d;
    ~TEnd() {
      d.moviePlaying_ = false;
      d.movieRect_ = {};
      d.ResetTiming();
    }
  } end{*this};
  // Widened before adding, so x = 2147483647 with width 1 gives 2147483648 instead of overflowing.
  movieRect_ = {x, y, int64_t(x) + width, int64_t(y) + height};
  moviePlaying_ = true;
  moviePlayer_->Play(fileName, movieRect_);
}

bool TKivrelDraw::KeyHeld(int vk) { return keys_->KeyHeld(vk); }

int TKivrelDraw::Run(const std::function<void()>& onMain) {
  auto report = [this](const std::string& message, const std::string& context) {
    // The box must not hide behind a full-screen picture.
    try {
      // This also runs OnModeChange; a failure in either is swallowed so that the first error
      // still reaches the user.
      if (started_) SetScreenMode(TScreenMode::smWindow);
    } catch (...) {
    }
    ShowMessageBox(title_, message, presenter_->Graphical());
    if (!context.empty()) std::fprintf(stderr, "%s\n", context.c_str());
    return 1;
  };
  for (;;) {
    struct TInMain {
      bool& flag;
      explicit TInMain(bool& f) : flag(f) { flag = true; }
      ~TInMain() { flag = false; }
    };
    try {
      // Unwinding destroys this guard before a handler runs, so the hot keys are already off while
      // an error is reported.
      TInMain guard(inMain_);
      onMain();
      return 0;
    } catch (const EKivrelDrawReset&) {
      // Only onMain starts over: the frame number, the limit and a pending close carry on.
      continue;
    } catch (const EKivrelDrawAbort&) {
      return 0;
    } catch (const EVskError& e) {
      return report(e.what(), e.Context());
    } catch (const std::bad_alloc&) {
      // Caught ahead of std::exception, its base class, to give a readable text.
      return report("Out of memory", {});
    } catch (const std::exception& e) {
      return report(e.what(), {});
    }
  }
}

std::unique_ptr<TKivrelDraw> CreateKivrelDraw(const TDisplayOptions& options) {
  std::unique_ptr<TScriptedKeySource> script;
  if (!options.InputScript.empty())
    script = std::make_unique<TScriptedKeySource>(TScriptedKeySource::LoadFile(options.InputScript));
  // Taken before the script is moved away. The object itself stays where it is, owned by the key
  // source inside the display, so the pointer lives as long as the display does.
  TScriptedKeySource* scriptRef = script.get();

  std::unique_ptr<TKivrelDraw> draw;
  if (options.Headless) {
    std::unique_ptr<IKeySource> keys = script ? std::unique_ptr<IKeySource>(std::move(script))
                                              : std::make_unique<TScriptedKeySource>();
    draw = std::make_unique<TKivrelDraw>(std::make_unique<TSimulatedClock>(), std::move(keys),
                                         std::make_unique<THeadlessPresenter>());
  } else {
    auto sdlKeys = std::make_unique<TSdlKeySource>();
    // The window needs the concrete SDL source, which is out of reach once it is held as an
    // IKeySource.
    TSdlKeySource& sdlRef = *sdlKeys;
    std::unique_ptr<IKeySource> keys = std::move(sdlKeys);
    if (script) keys = std::make_unique<TMergedKeySource>(std::move(keys), std::move(script));
    auto window = CreateSdlWindow(sdlRef);
    draw = std::make_unique<TKivrelDraw>(std::make_unique<TSteadyClock>(), std::move(keys), std::move(window));
  }
  draw->SetScript(scriptRef);
  draw->SetFrameRate(60);
  draw->SetMaxLag(20);
  draw->SetScreenZoom(options.Zoom);
  draw->SetUseMovie(true);
  // The player keeps company with the display that owns it; the display lives on the heap, so
  // returning the pointer does not move it.
  draw->SetMoviePlayer(std::make_unique<TBoardMoviePlayer>(*draw));
  draw->SetScreenMode(options.FullScreen ? TScreenMode::smFullScreen : TScreenMode::smWindow);
  draw->SetTitle(options.Title);
  draw->SetFrameLimit(options.Frames);
  for (const auto& s : options.Screenshots) draw->AddScreenshot(s.Frame, s.File);
  return draw;
}

}  // namespace vsk
