/*
 * Gives the scenes their nested frame loops for fades, flashes and screen transitions, plus the
 * pixel routines that blend and stretch boards. ShowTransition and EraseTransition put the picture
 * being left in Before and the one being entered in After, and RunTransition plays the chosen type
 * from these two onto the shared screen board. The loops wait for a frame on every pass but skip
 * presenting when Late reports too much lag, so a slow machine loses pictures rather than time. A
 * scene's Draw is called from inside these loops, without an Update in between.
 */
#include "shell/LS_Base.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/Clamp.h"
#include "common/Random.h"
#include "common/ResourceLocator.h"
#include "common/VskError.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_Resource.h"
#include "input/MultiInput.h"
#include "shell/GameRuntime.h"
#include "shell/RuntimeData.h"

namespace vsk {

namespace {

constexpr int kW = kBoardWidth;
constexpr int kH = kBoardHeight;
// The 320 by 240 board in blocks of 4 by 4 pixels, 80 across and 60 down. At 120 blocks a step the
// 4800 are used up after 40 steps, which leaves the last of the 41 steps nothing to copy.
constexpr int kBlocks = 80 * 60;
constexpr int kBlocksPerStep = 120;

TRect Whole() { return TRect{0, 0, kW, kH}; }

}  // namespace

void BlendBoards(TKivrelBoard& out, const TKivrelBoard& a, const TKivrelBoard& b, int h) {
  // The weights add up to 257 so that both ends come out exact. With h = 256 the other board adds
  // at most 63 / 256, which the division drops; with h = 0 a channel of 31 gives 257 * 31 / 256 =
  // 31.
  const int k = 257 - h;
  const int w = std::min({out.Width(), a.Width(), b.Width()});
  const int rows = std::min({out.Height(), a.Height(), b.Height()});
  for (int y = 0; y < rows; ++y) {
    const uint16_t* pa = a.ScanLine(y);
    const uint16_t* pb = b.ScanLine(y);
    uint16_t* po = out.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int r = (h * (pa[x] >> 11) + k * (pb[x] >> 11)) / 256;
      const int g = (h * ((pa[x] >> 5) & 63) + k * ((pb[x] >> 5) & 63)) / 256;
      const int bl = (h * (pa[x] & 31) + k * (pb[x] & 31)) / 256;
      po[x] = static_cast<uint16_t>((std::min(r, 31) << 11) | (std::min(g, 63) << 5) | std::min(bl, 31));
    }
  }
}

// With a rectangle 160 wide on a target 320 wide, x = 5 reads source column 2. Target pixels whose
// source lies outside the board keep what they had, and an empty rectangle changes nothing, which
// the first step of an entering zoom relies on.
void StretchBoard(TKivrelBoard& out, const TKivrelBoard& source, const TRect& r) {
  const int sw = r.Width(), sh = r.Height();
  if (sw <= 0 || sh <= 0 || out.Width() <= 0 || out.Height() <= 0) return;
  for (int y = 0; y < out.Height(); ++y) {
    const int sy = r.Top + y * sh / out.Height();
    if (sy < 0 || sy >= source.Height()) continue;
    const uint16_t* src = source.ScanLine(sy);
    uint16_t* dst = out.ScanLine(y);
    for (int x = 0; x < out.Width(); ++x) {
      const int sx = r.Left + x * sw / out.Width();
      if (sx >= 0 && sx < source.Width()) dst[x] = src[sx];
    }
  }
}

TLcfScene::TLcfScene(TGameRuntime& runtime) : Runtime(runtime) {}

TLcfScene::~TLcfScene() = default;

void TLcfScene::Initialize() {
  Before.Clear();
  After.Clear();
}

TKivrelBoard& TLcfScene::Screen() { return Runtime.Display.Board(); }
IFrameHost& TLcfScene::Display() { return Runtime.Display; }
bool TLcfScene::Late() { return Display().Lag() >= Display().MaxLag() / 2; }

void TLcfScene::FlushInput() {
  if (Runtime.Input) {
    Runtime.Input->Flush();
  } else if (Runtime.UpdateInput) {
    Runtime.UpdateInput();
    Runtime.UpdateInput();
  }
}

bool TLcfScene::InputTriggered(int button) const { return Runtime.Input && Runtime.Input->Triggered(button); }
bool TLcfScene::InputHeld(int button) const { return Runtime.Input && Runtime.Input->Held(button); }

void TLcfScene::UpdateInput() {
  if (Runtime.Input)
    Runtime.Input->Update();
  else if (Runtime.UpdateInput)
    Runtime.UpdateInput();
}

std::filesystem::path FindPictureFile(const IResourceLocator* locator, const std::string& folder,
                                      const std::string& name) {
  if (name.empty()) return {};
  if (locator) return ResolvePicture(*locator, folder, name);
  // Never opened as it stands: it would be relative to the working folder.
  const std::string shown = folder + "/" + name;
  throw EVskError("Cannot open file \"" + shown + "\"", shown);
}

// The wait stands outside the test, so a late frame still counts as one pass and the loops keep
// their length in frames.
void TLcfScene::IdleFrame() {
  if (!Late()) {
    Draw();
    Display().Present();
  }
  Display().WaitFrame();
}

void TLcfScene::FadeIn(double step) {
  TKivrelBoard& screen = Screen();
  // Brightness holds whole numbers, so the fraction is kept here: a step of 0.5 from 0 shows 0, 1,
  // 1, 2 instead of sticking at 0. A step of 3 from 0 takes 34 frames, the last one cut from 102
  // to 100.
  double level = screen.Brightness;
  // A step of 0 or less would never arrive.
  if (step <= 0) step = 100;
  while (screen.Brightness < 100) {
    level += step;
    screen.Brightness = std::min(static_cast<int>(std::trunc(level)), 100);
    IdleFrame();
  }
  // The last pass of the loop may have been late and not drawn. This shows the final brightness in
  // any case, also when the loop did not run.
  Draw();
  Display().Present();
  FlushInput();
}

void TLcfScene::FadeOut(double step) {
  TKivrelBoard& screen = Screen();
  double level = screen.Brightness;
  if (step <= 0) step = 100;
  while (screen.Brightness > 0) {
    level -= step;
    screen.Brightness = std::max(static_cast<int>(std::trunc(level)), 0);
    IdleFrame();
  }
  Draw();
  Display().Present();
  FlushInput();
}

// The fade blocks here, 25 frames from a brightness of 100, so the request to quit comes when the
// screen is black. Without a RequestQuit callback the exception unwinds out of the scene, so a
// caller must not count on getting control back.
void TLcfScene::QuitGame() {
  Runtime.System.FadeOutMusic(400);
  FadeOut(4);
  if (Runtime.RequestQuit)
    Runtime.RequestQuit();
  else
    throw EKivrelDrawAbort();
}

void TLcfScene::SizeTransitionBoards() {
  // Sizing clears, and the cross-fade blends what the caller put there.
  if (Before.Width() != kW || Before.Height() != kH) Before.SetSize(kW, kH);
  if (After.Width() != kW || After.Height() != kH) After.SetSize(kW, kH);
}

void TLcfScene::CrossFade() {
  SizeTransitionBoards();
  for (int i = 0; i < kTransitionSteps; ++i) {
    if (!Late()) {
      // Trunc(i * 6.4) in whole numbers.
      const int e = i * 32 / 5;
      // e is 0 at step 0, 6 at step 1, 128 at step 20 and 256 at step 40, so the blend starts as
      // Before alone and ends as After alone. It is computed from the two boards and not from the
      // screen, so a skipped step does not upset the next one.
      BlendBoards(Screen(), Before, After, 256 - e);
      Display().Present();
    }
    Display().WaitFrame();
  }
  FlushInput();
}

void TLcfScene::Flash() {
  TKivrelBoard& screen = Screen();
  for (int n = 0; n < 2; ++n)
    for (int k = 0; k < 10; ++k) {
      // Falls from 200 to 110 in ten frames. The ramp stops short of normal, which is why 100 is
      // set by hand after the second flash.
      screen.Brightness = 200 - 10 * k;
      IdleFrame();
    }
  screen.Brightness = 100;
  Draw();
  Display().Present();
  FlushInput();
}

void TLcfScene::ShowTransition(int type) {
  SizeTransitionBoards();
  TKivrelBoard& screen = Screen();
  // A fade must find the brightness as it was, because RunTransition chooses between CrossFade and
  // FadeIn by it. The other types copy boards to the screen and would stay dark after an earlier
  // erase.
  if (type != ttFade) screen.Brightness = 100;
  // The order matters: the old picture is saved before Draw paints over it, and put back
  // afterwards because the cumulative types copy parts of After onto what the screen already
  // holds.
  Before.CopyFrom(0, 0, screen, Whole());
  Draw();
  After.CopyFrom(0, 0, screen, Whole());
  screen.CopyFrom(0, 0, Before, Whole());
  RunTransition(type, true);
  FlushInput();
}

void TLcfScene::EraseTransition(int type) {
  SizeTransitionBoards();
  TKivrelBoard& screen = Screen();
  Draw();
  Before.CopyFrom(0, 0, screen, Whole());
  After.Clear();
  RunTransition(type, false);
  // Leaves the screen dark, so a following ShowTransition with ttFade goes through FadeIn. Draw
  // then replaces what the effect left on the board, without presenting it.
  screen.Brightness = 0;
  Draw();
  FlushInput();
}

// Sorts the types by their enum order: 1 to 3 need a block order, 1 to 8 add to the picture on the
// screen, 9 to 18 repaint it. A new type has to be numbered inside the group it belongs to.
void TLcfScene::RunTransition(int type, bool show) {
  // Types come from the database and from saves; one we do not know would
  // otherwise leave the screen as it was.
  if (type < 0 || type > ttInstant) type = ttInstant;
  TKivrelBoard& screen = Screen();
  if (type == ttInstant) {
    screen.CopyFrom(0, 0, After, Whole());
    Display().Present();
    return;
  }
  if (type == ttFade) {
    // Leaving ignores After and just lowers the brightness. Entering blends old into new on a lit
    // screen, but on a darkened one raises the brightness over the new picture that Draw paints.
    if (!show)
      FadeOut(3);
    else if (screen.Brightness >= 100)
      CrossFade();
    else
      FadeIn(3);
    return;
  }
  if (type <= ttBlocksUp) BuildBlockOrder(type);
  for (int i = 0; i < kTransitionSteps; ++i) {
    // The cumulative kinds draw every step, so no part is lost when the
    // presentation is skipped; the full-screen kinds redraw everything and
    // can skip a late step entirely.
    if (type <= ttRectangleOpening) DrawCumulative(type, show, i);
    if (!Late()) {
      if (type >= ttScrollUp) DrawFullScreen(type, show, i);
      Display().Present();
    }
    Display().WaitFrame();
  }
}

// Fills blockOrder_ with a permutation of the block numbers. The shuffles work by swapping, so
// each block still occurs once and the finished transition leaves no holes.
void TLcfScene::BuildBlockOrder(int type) {
  TRandom& random = GameRandom();
  blockOrder_.resize(kBlocks);
  if (type == ttBlocksUp)
    for (int k = 0; k < kBlocks; ++k) blockOrder_[size_t(k)] = kBlocks - 1 - k;
  else
    std::iota(blockOrder_.begin(), blockOrder_.end(), 0);
  if (type == ttRandomBlocks) {
    for (int p = 0; p < kBlocks; ++p) std::swap(blockOrder_[size_t(p)], blockOrder_[size_t(random.Range(0, kBlocks - 1))]);
  } else {
    // Gives the moving edge a ragged look: a block changes places with one at most 800 positions
    // away, which is ten rows. The limits of p keep the partner between 0 and 4798, inside the
    // list.
    for (int p = 800; p <= 3999; ++p)
      std::swap(blockOrder_[size_t(p)], blockOrder_[size_t(random.Range(p - 800, p + 799))]);
  }
}

void TLcfScene::DrawCumulative(int type, bool show, int i) {
  TKivrelBoard& screen = Screen();
  auto rows = [&](int top, int count) {
    // Rows outside the board are skipped: the blinds' band list runs past
    // its bottom.
    const int a = std::max(top, 0), b = std::min(top + count, kH);
    if (a < b) screen.CopyFrom(0, a, After, TRect{0, a, kW, b});
  };
  auto columns = [&](int left, int count) {
    const int a = std::max(left, 0), b = std::min(left + count, kW);
    if (a < b) screen.CopyFrom(a, 0, After, TRect{a, 0, b, kH});
  };
  switch (type) {
    case ttRandomBlocks:
    case ttBlocksDown:
    case ttBlocksUp:
      // Step 40 would start reading at entry 4800, one past the end of the list.
      if (i < 40)
        for (int p = kBlocksPerStep * i; p < kBlocksPerStep * (i + 1); ++p) {
          // Block 85, for example, is column 5 of row 1, so x = 20 and y = 4.
          const int k = blockOrder_[size_t(p)];
          const int x = (k % 80) * 4, y = (k / 80) * 4;
          screen.CopyFrom(x, y, After, Bounds(x, y, 4, 4));
        }
      break;
    case ttBlinds:
      // Each band of 8 rows gains one row per five steps, from its bottom up when entering and
      // from its top down when leaving. The eight are complete from step 35; at step 40 the offset
      // reaches a row of the neighbouring band that is already copied.
      for (int n = 0; n < 60; ++n) rows(show ? 8 * n + 7 - i / 5 : 8 * n + i / 5, 1);
      break;
    case ttHorizontalStripes:
      // The first call takes rows 0 to 2 of each group of six, going down; the second takes rows 3
      // to 5, going up, since 237 leaves 3 when divided by 6. Together they cover the board by
      // step 39. The vertical stripes do the same with groups of eight columns.
      rows(6 * i, 3);
      rows(237 - 6 * i, 3);
      break;
    case ttVerticalStripes:
      columns(8 * i, 4);
      columns(316 - 8 * i, 4);
      break;
    case ttBorderClosing:
      // Bands move in from the four edges and meet at row 120 and column 160 on step 40.
      rows(3 * i, 3);
      rows(240 - 3 * i, 3);
      columns(4 * i, 4);
      columns(320 - 4 * i, 4);
      break;
    case ttRectangleOpening: {
      // Empty at step 0 and the whole board at step 40.
      const TRect r = Bounds(160 - 4 * i, 120 - 3 * i, 8 * i, 6 * i);
      screen.CopyFrom(r.Left, r.Top, After, r);
      break;
    }
    default:
      break;
  }
}

void TLcfScene::DrawFullScreen(int type, bool show, int i) {
  TKivrelBoard& screen = Screen();
  const TKivrelBoard& oldPic = Before;
  const TKivrelBoard& newPic = After;
  // Many positions below lie partly off the board, so this counts on CopyFrom to clip.
  auto put = [&](const TKivrelBoard& pic, int x, int y, const TRect& r) { screen.CopyFrom(x, y, pic, r); };
  switch (type) {
    case ttScrollUp:
      // The pictures lie 240 rows apart and move 6 rows a step, so they stay edge to edge and the
      // new one is in place at step 40. Sideways it is 320 columns and 8 a step.
      put(oldPic, 0, -6 * i, Whole());
      put(newPic, 0, 240 - 6 * i, Whole());
      break;
    case ttScrollDown:
      put(newPic, 0, 6 * i - 240, Whole());
      put(oldPic, 0, 6 * i, Whole());
      break;
    case ttScrollLeft:
      put(oldPic, -8 * i, 0, Whole());
      put(newPic, 320 - 8 * i, 0, Whole());
      break;
    case ttScrollRight:
      put(newPic, 8 * i - 320, 0, Whole());
      put(oldPic, 8 * i, 0, Whole());
      break;
    case ttSplitTopBottom:
      if (show) {
        // At step 10 the new halves cover rows 0 to 29 and 210 to 239 while the old picture keeps
        // rows 30 to 209. The strips touch without overlapping, so their order is free.
        put(newPic, 0, 3 * i - 120, TRect{0, 0, kW, 120});
        put(newPic, 0, 240 - 3 * i, TRect{0, 120, kW, kH});
        put(oldPic, 0, 3 * i, TRect{0, 3 * i, kW, 240 - 3 * i});
      } else {
        put(oldPic, 0, -3 * i, TRect{0, 0, kW, 120});
        put(oldPic, 0, 120 + 3 * i, TRect{0, 120, kW, kH});
        put(newPic, 0, 120 - 3 * i, TRect{0, 120 - 3 * i, kW, 120 + 3 * i});
      }
      break;
    case ttSplitLeftRight:
      if (show) {
        put(newPic, 4 * i - 160, 0, TRect{0, 0, 160, kH});
        put(newPic, 320 - 4 * i, 0, TRect{160, 0, kW, kH});
        put(oldPic, 4 * i, 0, TRect{4 * i, 0, 320 - 4 * i, kH});
      } else {
        put(oldPic, -4 * i, 0, TRect{0, 0, 160, kH});
        put(oldPic, 160 + 4 * i, 0, TRect{160, 0, kW, kH});
        put(newPic, 160 - 4 * i, 0, TRect{160 - 4 * i, 0, 160 + 4 * i, kH});
      }
      break;
    case ttSplitQuarters: {
      const TRect q[4] = {Bounds(0, 0, 160, 120), Bounds(160, 0, 160, 120), Bounds(0, 120, 160, 120),
                          Bounds(160, 120, 160, 120)};
      if (show) {
        // The quarters leave a cross uncovered, so the other picture has to go down whole before
        // they are laid on top.
        put(oldPic, 0, 0, Whole());
        put(newPic, 4 * i - 160, 3 * i - 120, q[0]);
        put(newPic, 320 - 4 * i, 3 * i - 120, q[1]);
        put(newPic, 4 * i - 160, 240 - 3 * i, q[2]);
        put(newPic, 320 - 4 * i, 240 - 3 * i, q[3]);
      } else {
        put(newPic, 0, 0, Whole());
        put(oldPic, -4 * i, -3 * i, q[0]);
        put(oldPic, 160 + 4 * i, -3 * i, q[1]);
        put(oldPic, -4 * i, 120 + 3 * i, q[2]);
        put(oldPic, 160 + 4 * i, 120 + 3 * i, q[3]);
      }
      break;
    }
    case ttZoom: {
      int cx = 160, cy = 120;
      TransitionCentre(cx, cy);
      const int m = 40 - i;
      if (show) {
        // A weighted mean that moves the centre from the given point to the middle of the board;
        // the weights 2 * m and i add up to the divisor. With cx = 40 at step 20 it gives (1600 +
        // 3200) / 60 = 80.
        const int px = (2 * m * cx + 160 * i) / (80 - i);
        const int py = (120 * i + 2 * m * (cy - 8)) / (80 - i);
        const int w = 8 * i, h = 6 * i;
        // Near an edge the rectangle is pushed back inside the board, so the stretch finds a
        // source pixel for the whole screen.
        const TRect r = Bounds(Clamp(px - 4 * i, 0, 320 - w), Clamp(py - 3 * i, 0, 240 - h), w, h);
        StretchBoard(screen, newPic, r);
      } else {
        const int px = (2 * i * cx + 160 * m) / (40 + i);
        const int py = (2 * i * (cy - 8) + 120 * m) / (40 + i);
        const int w = 320 - 8 * i, h = 240 - 6 * i;
        const TRect r = Bounds(Clamp(px - (160 - 4 * i), 0, 8 * i), Clamp(py - (120 - 3 * i), 0, 6 * i), w, h);
        StretchBoard(screen, oldPic, r);
      }
      break;
    }
    case ttMosaic: {
      const TKivrelBoard& src = show ? newPic : oldPic;
      const int a = show ? 41 - i : i + 1;
      // Shifts the block grid by a random amount on each drawn step, so the block edges jitter.
      // With a = 1 it can only be 0, and the picture comes out unaltered.
      const int r = GameRandom().Range(0, a - 1);
      const int half = a / 2;
      int columnOf[kW];
      // Gives the columns of one block the same source column. With a = 5, r = 2 and half = 2,
      // columns 1 to 5 read column 3, and column 0 gets -2, which is clamped to 0.
      for (int x = 0; x < kW; ++x) columnOf[x] = Clamp(a * ((r + half + x) / a) - half, 0, kW - 1);
      for (int y = 0; y < kH; ++y) {
        const uint16_t* line = src.ScanLine(Clamp(a * ((r + half + y) / a) - half, 0, kH - 1));
        uint16_t* dst = screen.ScanLine(y);
        for (int x = 0; x < kW; ++x) dst[x] = line[columnOf[x]];
      }
      break;
    }
    case ttWave: {
      const TKivrelBoard& src = show ? newPic : oldPic;
      const int a = show ? 41 - i : i + 1;
      for (int y = 0; y < kH; ++y) {
        // The phase grows by 8 a row, so the wave repeats every 32 rows. Its swing follows 2 * a,
        // shrinking from 82 to 2 when entering and growing when leaving; pixels pulled from beyond
        // the sides turn black.
        const int c = static_cast<int>(std::trunc(Sin256((16 * a + 8 * y) % 256) * 2 * a));
        const uint16_t* line = src.ScanLine(y);
        uint16_t* dst = screen.ScanLine(y);
        for (int x = 0; x < kW; ++x) {
          const int sx = x + c;
          dst[x] = (sx >= 0 && sx < kW) ? line[sx] : 0;
        }
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vsk
