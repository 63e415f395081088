#pragma once
// Where the display shows the board: an SDL window or, headless, nowhere.
// Everything here runs on the game thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vsk {

class TSdlKeySource;

struct TWindowEvent {
  enum TKind { kKeyDown, kClose, kActivate, kDeactivate, kExpose, kPadButton };
  TKind Kind = kKeyDown;
  // kKeyDown: the virtual key code and whether an Alt key was held with it.
  // kPadButton: the game controller button that went down (TPadButton).
  int Vk = 0;
  bool Alt = false;
};

// A rectangle with exclusive right and bottom edges.
struct TViewRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  friend bool operator==(const TViewRect&, const TViewRect&) = default;
};

// How the picture fills a window or screen larger than itself: whole
// multiples of its pixels with black borders, as large as fits keeping its
// shape (filtered), or the whole view (filtered).
enum class TScaling { kSharp, kSmooth, kStretch };

// Where a width by height picture shows in a view of viewWidth by
// viewHeight, centred. Sharp never goes below 1x (a view smaller than the
// picture cuts its edges); smooth rounds its size down to whole pixels.
TViewRect ScaledRect(int viewWidth, int viewHeight, int width, int height, TScaling scaling);

// How the board is shown: on a picture of `ViewWidth` by `ViewHeight` (the
// window's inside, or the full-screen picture, which the screen shows scaled
// and centred) the board fills `Dest`.
struct TViewMode {
  bool FullScreen = false;
  int ViewWidth = 640;
  int ViewHeight = 480;
  TViewRect Dest{0, 0, 640, 480};
  // A window that the user has resized, and the full screen, place the
  // board by this rule in whatever size they have.
  TScaling Scaling = TScaling::kSharp;
  friend bool operator==(const TViewMode&, const TViewMode&) = default;
};

class IPresenter {
 public:
  virtual ~IPresenter() = default;
  // Creates the window (when there is one) in this mode, or changes to it.
  virtual void SetMode(const TViewMode& mode) = 0;
  virtual void SetTitle(const std::string& utf8) = 0;
  // Shows a width by height RGB565 picture, row after row, at the mode's
  // destination; keeps a copy of it.
  virtual void Present(const uint16_t* pixels, int width, int height) = 0;
  // The same, but the window shows `shown` (the board with the player's own
  // notes over it) while the copy kept is `pixels`. Headless, nobody sees it.
  virtual void PresentDecorated(const uint16_t* pixels, const uint16_t* shown, int width, int height) {
    (void)shown;
    Present(pixels, width, height);
  }
  // The size of the desktop the window is on; false when there is none.
  virtual bool DesktopSize(int& width, int& height) const {
    (void)width;
    (void)height;
    return false;
  }
  // The copy of what was presented last (empty before the first Present).
  virtual const std::vector<uint16_t>& LastFrame() const = 0;
  virtual int LastWidth() const = 0;
  virtual int LastHeight() const = 0;
  virtual int PresentCount() const = 0;
  // Handles pending platform messages and appends what the display acts on.
  virtual void Pump(std::vector<TWindowEvent>& out) = 0;
  // Blocks until some message arrives or the time runs out.
  virtual void WaitMessage(uint32_t timeoutMs) = 0;
  // The window has the keyboard (always true headless).
  virtual bool Active() const = 0;
  // A message box can be shown on this display.
  virtual bool Graphical() const = 0;
};

// No window. Presents are counted and kept.
class THeadlessPresenter final : public IPresenter {
 public:
  THeadlessPresenter() = default;
  void SetMode(const TViewMode& mode) override { mode_ = mode; }
  void SetTitle(const std::string& utf8) override { title_ = utf8; }
  void Present(const uint16_t* pixels, int width, int height) override;
  const std::vector<uint16_t>& LastFrame() const override { return last_; }
  int LastWidth() const override { return width_; }
  int LastHeight() const override { return height_; }
  int PresentCount() const override { return presents_; }
  void Pump(std::vector<TWindowEvent>&) override {}
  void WaitMessage(uint32_t) override {}
  bool Active() const override { return true; }
  bool Graphical() const override { return false; }

  const TViewMode& Mode() const { return mode_; }
  const std::string& Title() const { return title_; }

 private:
  TViewMode mode_;
  std::string title_;
  std::vector<uint16_t> last_;
  int width_ = 0, height_ = 0, presents_ = 0;
};

// The SDL window with its renderer and a streaming RGB565 texture scaled by
// the nearest pixel. It feeds the keyboard, mouse and game controller events
// it pumps to `keys`, which must outlive it. Raises EVskError when SDL cannot
// give a window.
std::unique_ptr<IPresenter> CreateSdlWindow(TSdlKeySource& keys);

// Reads back the picture the SDL window last rendered, as 0xRRGGBB values of
// its view (ViewWidth by ViewHeight). For the smoke test; false when the
// presenter is not an SDL window or the renderer cannot read.
bool ReadBackSdlWindow(IPresenter& presenter, std::vector<uint32_t>& rgb, int& width, int& height);

}  // namespace vsk
