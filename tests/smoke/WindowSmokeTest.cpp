// The real SDL window: opens it, presents a known board for a few frames and
// reads back what the renderer showed. Runs under any SDL video driver that
// can make a window (the dummy driver in the unit run, x11 under Xvfb).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "graphics/KivrelDraw.h"
#include "input/MultiInput.h"

namespace vsk {
namespace {

// Each case opens the window; a machine without one skips, unless a video
// driver is expected there.
class WindowSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    TDisplayOptions o;
    o.FullScreen = false;
    o.Zoom = true;
    o.Title = "vsk_rt smoke";
    try {
      draw = CreateKivrelDraw(o);
      draw->Start();
    } catch (const EVskError& e) {
      if (std::getenv("VSK_EXPECT_VIDEO_DRIVER")) FAIL() << e.what() << " " << e.Context();
      GTEST_SKIP() << "no window here: " << e.what() << " " << e.Context();
    }
  }
  // The game's window.
  SDL_Window* Window() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; !window && id < 16; ++id) window = SDL_GetWindowFromID(id);
    return window;
  }
  // True once the window is w by h: the server resizes in its own time.
  bool WaitForSize(SDL_Window* window, int w, int h) {
    for (int i = 0; i < 200; ++i) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      if (ww == w && wh == h) return true;
      draw->WaitFrame();
    }
    return false;
  }
  bool Resize(SDL_Window* window, int w, int h) {
    SDL_SetWindowSize(window, w, h);
    return WaitForSize(window, w, h);
  }
  std::unique_ptr<TKivrelDraw> draw;
};

TEST_F(WindowSmoke, PresentsTheBoardDoubledInAWindow) {
  TMultiInput input(draw->KeySource(), draw->Clock());
  TKivrelBoard& board = draw->Board();
  board.Clear();
  // Quarter planes of pure colours, which every pixel format keeps exactly.
  const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  for (int y = 0; y < kBoardHeight; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) board.SetPixel(x, y, colours[(y >= 120) * 2 + (x >= 160)]);
  }
  board.SetPixel(7, 9, 0x0000);
  int frames = 0;
  draw->SetFrameLimit(6);
  EXPECT_EQ(draw->Run([&] {
              for (;;) {
                input.Update();
                draw->Present();
                draw->WaitFrame();
                ++frames;
              }
            }),
            0);
  EXPECT_EQ(frames, 5);
  // A window may also be repainted when it is first shown.
  EXPECT_GE(draw->Presenter().PresentCount(), 6);

  std::vector<uint32_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadBackSdlWindow(draw->Presenter(), rgb, w, h)) << SDL_GetError();
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // Back to RGB565: renderers widen 5 and 6 bits to 8 in different ways.
  auto at = [&](int x, int y) {
    const uint32_t p = rgb[static_cast<size_t>(y) * w + x];
    return static_cast<uint16_t>(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31));
  };
  EXPECT_EQ(at(0, 0), 0xF800);
  EXPECT_EQ(at(639, 0), 0x07E0);
  EXPECT_EQ(at(0, 479), 0x001F);
  EXPECT_EQ(at(639, 479), 0xFFFF);
  // One board pixel covers two by two window pixels, by the nearest pixel.
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(at(14 + dx, 18 + dy), 0);
  EXPECT_EQ(at(16, 18), 0xF800);
  EXPECT_EQ(at(14, 20), 0xF800);
  EXPECT_EQ(at(319, 0), 0xF800);
  EXPECT_EQ(at(320, 0), 0x07E0);
}

TEST_F(WindowSmoke, FullScreenShowsTheBoardScaledAndCentred) {
  TKivrelBoard& board = draw->Board();
  for (int y = 0; y < kBoardHeight; ++y)
    for (int x = 0; x < kBoardWidth; ++x) board.SetPixel(x, y, 0xFFFF);
  draw->SetScreenMode(TScreenMode::smFullScreen);
  EXPECT_EQ(draw->DestRect(), (TViewRect{0, 0, 320, 240}));
  draw->Present();
  draw->WaitFrame();
  std::vector<uint32_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadBackSdlWindow(draw->Presenter(), rgb, w, h)) << SDL_GetError();
  // The middle of the screen is board, whatever its size and shape.
  EXPECT_EQ(rgb[static_cast<size_t>(h / 2) * w + w / 2] & 0xF8FCF8u, 0xF8FCF8u) << w << "x" << h;
  draw->SetScreenMode(TScreenMode::smWindow);
  draw->Present();
  ASSERT_TRUE(ReadBackSdlWindow(draw->Presenter(), rgb, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

// A window resized by the user to 1000 by 700: the board at 2x (640 by 480)
// centred with black borders when sharp, 933 by 700 when smooth, the whole
// window when stretched.
TEST_F(WindowSmoke, AResizedWindowShowsTheBoardByTheScalingMode) {
  TKivrelBoard& board = draw->Board();
  for (int y = 0; y < kBoardHeight; ++y)
    for (int x = 0; x < kBoardWidth; ++x) board.SetPixel(x, y, 0xFFFF);
  SDL_Window* window = Window();
  ASSERT_NE(window, nullptr);
  Resize(window, 1000, 700);
  struct TCase {
    TScaling scaling;
    TViewRect board;
  };
  for (const TCase& c : {TCase{TScaling::kSharp, {180, 110, 820, 590}}, TCase{TScaling::kSmooth, {33, 0, 966, 700}},
                         TCase{TScaling::kStretch, {0, 0, 1000, 700}}}) {
    draw->SetScaling(c.scaling);
    draw->Present();
    std::vector<uint32_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadBackSdlWindow(draw->Presenter(), rgb, w, h)) << SDL_GetError();
    if (w != 1000 || h != 700) {
      // Only a server that honours the size can show it.
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      if (std::getenv("VSK_EXPECT_VIDEO_DRIVER")) FAIL() << w << "x" << h << " window " << ww << "x" << wh;
      GTEST_SKIP() << "the window stayed " << w << "x" << h;
    }
    auto white = [&](int x, int y) { return (rgb[size_t(y) * size_t(w) + size_t(x)] & 0xF8FCF8u) == 0xF8FCF8u; };
    auto black = [&](int x, int y) { return rgb[size_t(y) * size_t(w) + size_t(x)] == 0; };
    const TViewRect& r = c.board;
    const int midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
    EXPECT_TRUE(white(r.Left + 1, midY) && white(r.Right - 2, midY)) << int(c.scaling);
    EXPECT_TRUE(white(midX, r.Top + 1) && white(midX, r.Bottom - 2)) << int(c.scaling);
    if (r.Left > 0) {
      EXPECT_TRUE(black(r.Left - 1, midY) && black(r.Right, midY)) << int(c.scaling);
    }
    if (r.Top > 0) {
      EXPECT_TRUE(black(midX, r.Top - 1) && black(midX, r.Bottom)) << int(c.scaling);
    }
  }
}

// Full screen and back (F4 twice) gives the window the size the user had
// chosen, not the size of its scale.
TEST_F(WindowSmoke, LeavingFullScreenRestoresTheResizedWindow) {
  SDL_Window* window = Window();
  ASSERT_NE(window, nullptr);
  if (!Resize(window, 1000, 700)) {
    if (std::getenv("VSK_EXPECT_VIDEO_DRIVER")) FAIL() << "the window was not resized";
    GTEST_SKIP() << "the server keeps the window's size";
  }
  draw->SetScreenMode(TScreenMode::smFullScreen);
  draw->Present();
  draw->WaitFrame();
  draw->SetScreenMode(TScreenMode::smWindow);
  draw->Present();
  int w = 0, h = 0;
  EXPECT_TRUE(WaitForSize(window, 1000, 700)) << [&] {
    SDL_GetWindowSize(window, &w, &h);
    return std::to_string(w) + "x" + std::to_string(h);
  }();
  // A scale chosen while full screen is the window's size afterwards.
  draw->SetScreenMode(TScreenMode::smFullScreen);
  draw->SetWindowScale(3);
  draw->SetScreenMode(TScreenMode::smWindow);
  EXPECT_TRUE(WaitForSize(window, 960, 720));
}

TEST(WindowDriver, ReportsTheVideoDriver) {
  const char* want = std::getenv("VSK_EXPECT_VIDEO_DRIVER");
  if (!want) GTEST_SKIP() << "no driver expected";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), want);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace vsk
