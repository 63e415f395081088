// The SDL window: renderer, streaming RGB565 texture, nearest scaling.
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "common/Translate.h"
#include "common/VskError.h"
#include "platform/KeysSdl.h"
#include "platform/Window.h"

namespace vsk {

namespace {

// Call this straight after the SDL call that failed, because SDL_GetError reports the latest error
// and another SDL call could replace it.
[[noreturn]] void RaiseSdl(const char* what) { throw EVskError(std::string(what) + ": " + SDL_GetError()); }

bool IsSet(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v;
}

// Left to itself SDL falls back to its offscreen driver when no display is
// reachable (a session over SSH), and the game runs on unseen; it also tries
// Wayland without a compositor, whose library complains on the terminal.
// So only the displays the session names are tried, and the console's.
// SDL_VIDEODRIVER, when set, is the user's choice and stands.
void OpenVideo() {
  const bool named = IsSet("SDL_VIDEODRIVER");
  if (!named) {
    std::string drivers;
    if (IsSet("DISPLAY")) drivers += "x11,";
    if (IsSet("WAYLAND_DISPLAY")) drivers += "wayland,";
    drivers += "KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
  if (!named && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
    throw EVskError(Tr("No display to show the game on: neither DISPLAY nor WAYLAND_DISPLAY is set "
                       "(--headless runs the game without one)"));
  RaiseSdl("Cannot open a window");
}

class TSdlWindow final : public IPresenter {
 public:
  explicit TSdlWindow(TSdlKeySource& keys) : keys_(keys) {
    OpenVideo();
    keys_.LoadLayout();
    // Without a controller subsystem the game still runs on the keyboard.
    padSubsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // In a page the frame wait already hands control back to the browser; a
    // second yield inside every present would only add a timer's delay.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  }

  // Teardown runs against the order of creation: the controller closes before its subsystem quits,
  // and the texture goes before its renderer and the renderer before its window. SDL counts
  // subsystem starts, so only those that succeeded are quit.
  ~TSdlWindow() override {
    keys_.CloseController();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (padSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void SetMode(const TViewMode& mode) override {
    const TViewMode old = std::exchange(mode_, mode);
    // A window the user has resized keeps its size until the mode asks for
    // another one (a new scaling rule alone does not).
    const bool resize = mode.FullScreen != old.FullScreen || mode.ViewWidth != old.ViewWidth ||
                        mode.ViewHeight != old.ViewHeight;
    if (!window_) {
      window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mode.ViewWidth,
                                 mode.ViewHeight,
                                 SDL_WINDOW_RESIZABLE | (mode.FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
      if (!window_) RaiseSdl("Cannot open a window");
      renderer_ = SDL_CreateRenderer(window_, -1, 0);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (!renderer_) RaiseSdl("Cannot draw in the window");
      // The game's own cursor is the keyboard; the pointer only hides the
      // picture (it shows again outside the window).
      SDL_ShowCursor(SDL_DISABLE);
    } else if (!resize) {
    } else if (mode.FullScreen) {
      // The window as the user left it, to come back to.
      if (!old.FullScreen) {
        windowed_ = {0, 0, 0, 0};
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        windowedView_ = {old.ViewWidth, old.ViewHeight};
      }
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_SetWindowFullscreen(window_, 0);
      // Leaving full screen gives back the window from before it, unless the
      // window's size was chosen anew meanwhile.
      if (old.FullScreen && windowed_.w > 0 && windowed_.h > 0 &&
          windowedView_ == std::pair{mode.ViewWidth, mode.ViewHeight}) {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      } else {
        SDL_SetWindowSize(window_, mode.ViewWidth, mode.ViewHeight);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
    }
    if (texture_) SDL_SetTextureScaleMode(texture_, ScaleModeOf(mode.Scaling));
    if (!last_.empty()) Render();
    if (renderer_) SDL_RenderPresent(renderer_);
  }

  void SetTitle(const std::string& utf8) override {
    // Kept even without a window, so that a title set early is used when SetMode creates it.
    title_ = utf8;
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
  }

  void Present(const uint16_t* pixels, int width, int height) override { PresentDecorated(pixels, nullptr, width, height); }

  void PresentDecorated(const uint16_t* pixels, const uint16_t* shown, int width, int height) override {
    last_.assign(pixels, pixels + static_cast<size_t>(width) * height);
    width_ = width;
    height_ = height;
    ++presents_;
    if (!renderer_) return;
    Render(shown);
    SDL_RenderPresent(renderer_);
  }

  bool DesktopSize(int& width, int& height) const override {
    SDL_Rect r;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0) return false;
    width = r.w;
    height = r.h;
    return width > 0 && height > 0;
  }

  const std::vector<uint16_t>& LastFrame() const override { return last_; }
  int LastWidth() const override { return width_; }
  int LastHeight() const override { return height_; }
  int PresentCount() const override { return presents_; }

  // The exchange leaves pending_ empty, so an event taken by WaitMessage is handled once. Num Lock
  // and the controller are brought up to date last, even when no event came.
  void Pump(std::vector<TWindowEvent>& out) override {
    // Events taken while waiting come first.
    for (const auto& e : std::exchange(pending_, {})) Handle(e, out);
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, out);
    keys_.SetNumLock((SDL_GetModState() & KMOD_NUM) != 0);
    keys_.PollController();
  }

  void WaitMessage(uint32_t timeoutMs) override {
    SDL_Event e;
    // SDL takes the event off its queue when the wait succeeds, so it is stored for the next Pump;
    // otherwise a key press that ended the wait would be lost.
    if (SDL_WaitEventTimeout(&e, static_cast<int>(timeoutMs))) pending_.push_back(e);
  }

  bool Active() const override { return active_; }
  bool Graphical() const override { return true; }

  // On failure the three outputs stay as they were, since they are assigned only after the pixels
  // have been read.
  bool ReadBack(std::vector<uint32_t>& rgb, int& width, int& height) {
    if (!renderer_ || last_.empty()) return false;
    // Draw the last frame again and read the renderer's picture before it is
    // shown, which is when its content is defined.
    Render();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
    // The row pitch is in bytes, four for each ARGB8888 pixel.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4) != 0) return false;
    SDL_RenderPresent(renderer_);
    // Drops the alpha byte: 0xFF102030 becomes 0x102030.
    for (auto& p : argb) p &= 0xFFFFFF;
    rgb = std::move(argb);
    width = w;
    height = h;
    return true;
  }

 private:
  static SDL_ScaleMode ScaleModeOf(TScaling scaling) {
    return scaling == TScaling::kSharp ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  }

  // The mode's view fills the window (or screen) by the scaling rule, and
  // the board its destination inside that view.
  SDL_Rect BoardPlace() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return {0, 0, width_, height_};
    const TViewRect view = ScaledRect(w, h, mode_.ViewWidth, mode_.ViewHeight, mode_.Scaling);
    const auto at = [](int from, int size, int part, int whole) {
      return from + int(int64_t(part) * size / (whole > 0 ? whole : 1));
    };
    const int left = at(view.Left, view.Width(), mode_.Dest.Left, mode_.ViewWidth);
    const int top = at(view.Top, view.Height(), mode_.Dest.Top, mode_.ViewHeight);
    const int right = at(view.Left, view.Width(), mode_.Dest.Right, mode_.ViewWidth);
    const int bottom = at(view.Top, view.Height(), mode_.Dest.Bottom, mode_.ViewHeight);
    return {left, top, right - left, bottom - top};
  }

  void Render(const uint16_t* shown = nullptr) {
    if (!texture_ || texW_ != width_ || texH_ != height_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width_, height_);
      if (!texture_) RaiseSdl("Cannot draw in the window");
      SDL_SetTextureScaleMode(texture_, ScaleModeOf(mode_.Scaling));
      texW_ = width_;
      texH_ = height_;
    }
    SDL_UpdateTexture(texture_, nullptr, shown ? shown : last_.data(), width_ * 2);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dest = BoardPlace();
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  }

  void Handle(const SDL_Event& e, std::vector<TWindowEvent>& out) {
    switch (e.type) {
      case SDL_QUIT:
        out.push_back({TWindowEvent::kClose});
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: out.push_back({TWindowEvent::kClose}); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            active_ = true;
            keys_.SetActive(true);
            out.push_back({TWindowEvent::kActivate});
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            active_ = false;
            keys_.SetActive(false);
            keys_.ReleaseAll();
            out.push_back({TWindowEvent::kDeactivate});
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED: out.push_back({TWindowEvent::kExpose}); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        keys_.SetNumLock((e.key.keysym.mod & KMOD_NUM) != 0);
        keys_.OnKey(e.key.keysym.scancode, true);
        if (!e.key.repeat) {
          if (int vk = keys_.VkOf(e.key.keysym.scancode))
            out.push_back({TWindowEvent::kKeyDown, vk, (e.key.keysym.mod & KMOD_ALT) != 0});
        }
        break;
      case SDL_KEYUP: keys_.OnKey(e.key.keysym.scancode, false); break;
      case SDL_KEYMAPCHANGED: keys_.LoadLayout(); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) keys_.OnMouseButton(kVkLButton, down);
        if (e.button.button == SDL_BUTTON_RIGHT) keys_.OnMouseButton(kVkRButton, down);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED: keys_.OnControllerAdded(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: keys_.OnControllerRemoved(e.cdevice.which); break;
      case SDL_CONTROLLERBUTTONDOWN:
        keys_.OnControllerButton(e.cbutton.button, true);
        if (const int pad = PadButtonOf(e.cbutton.button); pad >= 0) out.push_back({TWindowEvent::kPadButton, pad});
        break;
      default: break;
    }
  }

  TSdlKeySource& keys_;
  bool padSubsystem_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texW_ = 0, texH_ = 0;
  TViewMode mode_;
  // The window's place and size before full screen, and the view it showed.
  SDL_Rect windowed_{0, 0, 0, 0};
  std::pair<int, int> windowedView_{0, 0};
  std::string title_ = " ";
  std::vector<uint16_t> last_;
  int width_ = 0, height_ = 0, presents_ = 0;
  // Until the window manager says otherwise, a window that was just shown has
  // the keyboard (a bare X server never sends focus events).
  bool active_ = true;
  // Events that WaitMessage took from SDL's queue and Pump has yet to handle.
  std::vector<SDL_Event> pending_;

};

}  // namespace

std::unique_ptr<IPresenter> CreateSdlWindow(TSdlKeySource& keys) { return std::make_unique<TSdlWindow>(keys); }

bool ReadBackSdlWindow(IPresenter& presenter, std::vector<uint32_t>& rgb, int& width, int& height) {
  // The cast gives null for another kind of presenter, and the result is then false.
  auto* w = dynamic_cast<TSdlWindow*>(&presenter);
  return w && w->ReadBack(rgb, width, height);
}

}  // namespace vsk
