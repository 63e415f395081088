#pragma once
// The display component: owns the board, shows it in a window or full
// screen, keeps the game at its frame rate while measuring how far behind it
// is, handles the hot keys (F4 or Alt+Enter full screen, F5 window size, F12
// reset), and turns every error that escapes the game into one message box
// and an orderly end. Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/FrameHost.h"
#include "graphics/KivrelSheet.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "platform/Window.h"

namespace vsk {

class TSettingsStore;

enum class TScreenMode { smWindow, smFullScreen };

struct TDisplayScreenshot {
  int64_t Frame = 0;
  std::string File;
};

// What the command line decides about the display.
struct TDisplayOptions {
  // No window, simulated clock: each frame wait moves time on by one frame
  // and returns at once.
  bool Headless = false;
  // End after this many frame waits, counted from 1 (0: no limit): that wait
  // raises the silent abort.
  int64_t Frames = 0;
  // Write the board as presented when frame wait N begins.
  std::vector<TDisplayScreenshot> Screenshots;
  // Scripted keys (lines `FRAME KEY [HOLD_FRAMES]`), fed through the sampler.
  std::string InputScript;
  bool FullScreen = false;
  bool Zoom = true;
  // Window caption and message-box caption (UTF-8).
  std::string Title = " ";
};

// Where a movie shows on the board, right and bottom exclusive. 64-bit, so
// that whatever position and size a script gives fit without wrapping.
struct TMovieRect {
  int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int64_t Width() const { return Right - Left; }
  int64_t Height() const { return Bottom - Top; }
  friend bool operator==(const TMovieRect&, const TMovieRect&) = default;
};

// Plays a movie over the game picture and returns when it has ended. The
// display resets its schedule afterwards, also when the player raises.
class IMoviePlayer {
 public:
  virtual ~IMoviePlayer() = default;
  virtual void Play(const std::string& fileName, const TMovieRect& boardRect) = 0;
};

// A movie player for tests: notes each request.
class TMovieRecorder final : public IMoviePlayer {
 public:
  struct TRequest {
    std::string File;
    TMovieRect Rect;
  };
  void Play(const std::string& fileName, const TMovieRect& boardRect) override {
    Requests.push_back({fileName, boardRect});
  }
  std::vector<TRequest> Requests;
};

class TKivrelDraw final : public IFrameHost {
 public:
  // Component defaults: 20 frames a second, MaxLag 4, full screen, no zoom,
  // low resolution, movies on. `keys` may be the scripted source that the
  // headless presenter reads.
  TKivrelDraw(std::unique_ptr<IClock> clock, std::unique_ptr<IKeySource> keys, std::unique_ptr<IPresenter> presenter);
  ~TKivrelDraw() override;

  int FrameRate() const { return frameRate_; }
  // 0 or less is ignored.
  void SetFrameRate(int rate);
  int MaxLag() const override { return maxLag_; }
  // Below 2 becomes 1.
  void SetMaxLag(int lag);
  TScreenMode ScreenMode() const { return screenMode_; }
  // Switches when running; before Start it only stores the mode.
  void SetScreenMode(TScreenMode mode);
  bool ScreenZoom() const { return screenZoom_; }
  void SetScreenZoom(bool zoom);
  // The window's size in multiples of the board when zoomed (from 1; F5
  // switches between 1x and this, 2x at least). Sets the zoom when above 1.
  int WindowScale() const { return windowScale_; }
  void SetWindowScale(int scale);
  TScaling Scaling() const { return scaling_; }
  void SetScaling(TScaling scaling);
  // The largest window scale whose window fits the desktop (4 when the
  // desktop's size is unknown, as headless).
  int MaxWindowScale() const;
  bool LowResolution() const { return lowResolution_; }
  void SetLowResolution(bool low);
  bool UseMovie() const { return useMovie_; }
  void SetUseMovie(bool use) { useMovie_ = use; }
  void SetMoviePlayer(std::unique_ptr<IMoviePlayer> player) { moviePlayer_ = std::move(player); }
  IMoviePlayer* MoviePlayer() const { return moviePlayer_.get(); }
  // The display profile; "AMovieDraw" of section "DrawDib" is held at 0
  // while a movie plays. May stay unset.
  void SetProfile(TSettingsStore* profile) { profile_ = profile; }
  void SetTitle(const std::string& utf8);
  const std::string& Title() const { return title_; }

  std::function<void(TKivrelDraw&)> OnModeChange;
  // The player's own keys beside the display's: each key that goes down
  // while the game runs is offered here first; true when it was taken.
  std::function<bool(int vk)> OnHotKey;
  // Notes of the player's own over the picture in the window (never over
  // the board, the screenshots or what a headless run keeps): asked at each
  // present whether there is one to draw, then to draw it on a copy.
  std::function<bool()> DecorationWanted;
  std::function<void(TKivrelBoard& shown)> Decorate;
  // Runs at the start of every frame wait, and every 50 ms while the game
  // stands still in the background, on the game thread (the audio front's
  // timers and, headless, its mix).
  std::function<void()> OnFrame;

  // Opens the window (or the headless view) in the current mode.
  void Start();
  bool Started() const { return started_; }

  int Lag() override;
  void WaitFrame() override;
  void ResetTiming() override;
  void Present() override;
  TKivrelBoard& Board() override { return board_; }
  [[noreturn]] void Reset();
  // Plays the movie file in (x, y, width, height) of the board and returns
  // when it has ended; a size of 0 or less shows nothing but still plays.
  void PlayMovie(const std::string& fileName, int32_t x, int32_t y, int32_t width, int32_t height);
  bool MoviePlaying() const { return moviePlaying_; }

  // Runs the game: calls onMain with the hot keys enabled; a reset calls it
  // again; the abort (window closed, --frames reached) returns 0; onMain
  // returning ends the run with 0 as well (the battle test closes the game
  // that way). Any other error shows one message box with its message,
  // writes its context on a second stderr line and returns 1.
  int Run(const std::function<void()>& onMain);
  // Asks the program to end: the next frame wait raises the abort.
  void Close() { closing_ = true; }
  bool Closing() const { return closing_; }

  // The script whose key presses reach the hot keys (it is also part of the
  // key source). Not owned.
  void SetScript(TScriptedKeySource* script) { script_ = script; }
  // End the run at this frame wait (0: never).
  void SetFrameLimit(int64_t frames) { frameLimit_ = frames; }
  // Frame 0 is the first picture presented, whenever that is.
  void AddScreenshot(int64_t frame, std::string file);
  // The picture shown last, as PNG (what --screenshot writes at a frame).
  void SaveShownPicture(const std::string& file) const;
  // A copy of the picture shown last (the board's size when none was yet).
  TKivrelBoard LastShown() const;

  // A screen of the player's own over the game (its settings), which the
  // game never sees. RunAfterWait runs `modal` once the frame wait under way
  // has waited its time; the wait then returns as if no time had passed.
  // Inside, WaitModalFrame is one frame wait (frame count, scripted keys,
  // screenshots, the audio's timers; F4, F5 and Alt+Enter work) that hands
  // back the keys and pad buttons that went down, in order, and
  // PresentPicture shows a picture in place of the board.
  void RunAfterWait(std::function<void()> modal) { afterWait_ = std::move(modal); }
  std::vector<TWindowEvent> WaitModalFrame();
  void PresentPicture(const TKivrelBoard& picture);
  bool InModal() const { return modal_; }

  // While `vk` is held in a run with a window, the schedule runs `factor`
  // game frames in the time of one and shows only every factor-th of them.
  // A headless run, whose clock is its own, never fast-forwards.
  void SetFastForward(int vk, int factor);
  // The factor the frame under way runs at (1: normal speed).
  int FastForwardNow() const { return ff_; }

  // For the reset routine's wait while F12 is held, and the test-play keys.
  bool KeyHeld(int vk);

  IClock& Clock() { return *clock_; }
  IKeySource& KeySource() { return *keys_; }
  IPresenter& Presenter() { return *presenter_; }
  // Frame waits begun so far.
  int64_t FrameNumber() const { return frameNumber_; }
  // Where the board appears, in the window's or the full-screen picture's
  // pixels.
  TViewRect DestRect() const { return dest_; }
  TViewMode ViewMode() const;

 private:
  int64_t ClockMs();
  double DueOffset() const;
  void Pump();
  void HandleKey(int vk, bool alt);
  void ApplyMode();
  void TakeScreenshots(int64_t frame);
  void BeginWait();
  void WaitDue();
  double Interval() const { return frameInterval_ / ff_; }

  std::unique_ptr<IClock> clock_;
  std::unique_ptr<IKeySource> keys_;
  std::unique_ptr<IPresenter> presenter_;
  std::unique_ptr<IMoviePlayer> moviePlayer_;
  TSettingsStore* profile_ = nullptr;
  TScriptedKeySource* script_ = nullptr;
  TKivrelBoard board_{kBoardWidth, kBoardHeight};

  TScreenMode screenMode_ = TScreenMode::smFullScreen;
  bool screenZoom_ = false;
  int windowScale_ = 2;
  TScaling scaling_ = TScaling::kSharp;
  std::function<void()> afterWait_;
  bool modal_ = false;
  std::vector<TWindowEvent> modalKeys_;
  int ffKey_ = 0, ffFactor_ = 4, ff_ = 1;
  TKivrelBoard decorated_{kBoardWidth, kBoardHeight};
  bool lowResolution_ = true;
  bool useMovie_ = true;
  TViewRect dest_{0, 0, 320, 240};
  TMovieRect movieRect_{};
  bool moviePlaying_ = false;
  bool inMain_ = false;
  bool started_ = false;
  bool closing_ = false;
  std::string title_ = " ";

  uint64_t startTime_ = 0;
  int64_t baseTime_ = 0;
  int frameCount_ = 0;
  double frameInterval_ = 50;
  int frameRate_ = 20;
  int maxLag_ = 4;

  int64_t frameNumber_ = 0;
  bool presented_ = false;
  int64_t frameLimit_ = 0;
  std::vector<TDisplayScreenshot> screenshots_;
};

// Builds the display the options ask for (SDL window and steady clock, or
// headless with the simulated clock and the scripted keys), with the main
// form's settings: 60 frames a second, MaxLag 20, movies on and decoded onto
// the board (silent until the runtime gives them the mixer), screen mode and
// zoom from the options. Raises EVskError when the input script cannot be
// read or the window cannot be opened. Call Start afterwards.
std::unique_ptr<TKivrelDraw> CreateKivrelDraw(const TDisplayOptions& options);

}  // namespace vsk
