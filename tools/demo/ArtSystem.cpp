// The window skin: a deep blue background with a cream-and-gold frame, a
// soft sky-blue cursor, and twenty text colours shaded top to bottom.
#include "Art.h"

#include <tuple>

namespace demo {
namespace {

const TRgb kInk = Rgb(16, 16, 32);
const TRgb kCream = Rgb(248, 240, 216);
const TRgb kGold = Rgb(200, 168, 96);
const TRgb kBrass = Rgb(128, 96, 48);

// A rounded border of three rings filling a 32 by 32 block; the middle is
// left transparent so the background shows through.
void DrawFrameBlock(TCanvas& c, int x0, int y0) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int dx = x < 16 ? x : 31 - x, dy = y < 16 ? y : 31 - y;
      int d = dx < dy ? dx : dy;
      // Round the corners: pull the rings in near both edges.
      if (dx < 3 && dy < 3) {
        int s = dx + dy;
        if (s < 2) continue;
        d = s - 2;
      }
      TRgb col;
      if (d == 0) col = kInk;
      else if (d == 1) col = kCream;
      else if (d == 2) col = kGold;
      else if (d == 3) col = kBrass;
      else continue;
      c.Plot(x0 + x, y0 + y, col);
    }
  // Small gold studs in the corners.
  const int studs[4][2] = {{4, 4}, {27, 4}, {4, 27}, {27, 27}};
  for (auto& s : studs) {
    c.Plot(x0 + s[0], y0 + s[1], kCream);
    c.Plot(x0 + s[0] - (s[0] < 16 ? 0 : 1) + (s[0] < 16 ? 1 : 0), y0 + s[1], kGold);
  }
}

void DrawArrow(TCanvas& c, int x0, int y0, bool up) {
  c.EraseRect(x0, y0, 16, 8);
  for (int r = 0; r < 4; ++r) {
    int y = up ? y0 + 2 + r : y0 + 5 - r;
    c.HLine(x0 + 7 - r, x0 + 8 + r, y, r == 3 ? kGold : kCream);
  }
  // A dark rim so the arrow reads on any background.
  c.Outline(x0, y0, 16, 8, kInk);
}

void DrawCursorBlock(TCanvas& c, int x0, TRgb rim, TRgb fillTop, TRgb fillBottom) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int dx = x < 16 ? x : 31 - x, dy = y < 16 ? y : 31 - y;
      if (dx + dy < 2) continue;
      bool edge = dx == 0 || dy == 0 || dx + dy == 2;
      TRgb col = edge ? rim : Mix(fillTop, fillBottom, (y / 8) * 256 / 3);
      if (!edge && (dx == 1 || dy == 1)) col = Shade(col, 25);
      c.Plot(x0 + x, y, col);
    }
}

// The shop's equip indicators: one row each for rise, equal, fall and worn,
// one column per animation frame (the glyph bobs a pixel up and back).
void DrawIcons(TCanvas& c) {
  const int ox = 128;
  const TRgb green = Rgb(72, 216, 96), white = Rgb(232, 232, 240), red = Rgb(232, 64, 64);
  const TRgb gold = Rgb(240, 200, 72), dark = Rgb(24, 24, 40);
  constexpr int kBob[4] = {0, 1, 0, -1};
  for (int frame = 0; frame < 4; ++frame) {
    const int x = ox + 8 * frame;
    const int b = kBob[frame];
    // Rise: an arrow up.
    c.FillPolygon({{x + 3, 0 + 1 + b}, {x + 6, 0 + 4 + b}, {x + 0, 0 + 4 + b}}, green);
    c.FillRect(x + 2, 4 + b, 3, 3, green);
    // Equal: two bars.
    c.FillRect(x + 1, 8 + 2 + b, 6, 1, white);
    c.FillRect(x + 1, 8 + 5 + b, 6, 1, white);
    // Fall: an arrow down.
    c.FillRect(x + 2, 16 + 1 + b, 3, 3, red);
    c.FillPolygon({{x + 0, 16 + 4 + b}, {x + 6, 16 + 4 + b}, {x + 3, 16 + 7 + b}}, red);
    // Worn: an E on a dark plate.
    c.FillRect(x + 1, 24 + 1, 6, 7, dark);
    c.VLine(x + 2, 24 + 2, 24 + 6, gold);
    c.HLine(x + 2, x + 5, 24 + 2, gold);
    c.HLine(x + 2, x + 4, 24 + 4, gold);
    c.HLine(x + 2, x + 5, 24 + 6, gold);
  }
}

// Seven-segment digits in the style of a pocket watch.
void DrawTimerDigit(TCanvas& c, int x0, int y0, int d) {
  static const int seg[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const TRgb on = Rgb(248, 232, 160);
  int s = seg[d];
  if (s & 1) c.HLine(x0 + 2, x0 + 5, y0 + 1, on);
  if (s & 2) c.VLine(x0 + 6, y0 + 2, y0 + 6, on);
  if (s & 4) c.VLine(x0 + 6, y0 + 8, y0 + 12, on);
  if (s & 8) c.HLine(x0 + 2, x0 + 5, y0 + 13, on);
  if (s & 16) c.VLine(x0 + 1, y0 + 8, y0 + 12, on);
  if (s & 32) c.VLine(x0 + 1, y0 + 2, y0 + 6, on);
  if (s & 64) c.HLine(x0 + 2, x0 + 5, y0 + 7, on);
  c.Outline(x0, y0, 8, 16, kInk);
}

struct TTextColour {
  TRgb top, bottom;
};

// Colour 0 plain text, 1 labels, 2 warnings, 3 disabled, 4 good news; the
// rest for the game's own use in messages.
const TTextColour kTextColours[20] = {
    {Rgb(255, 255, 255), Rgb(208, 216, 232)}, {Rgb(168, 216, 255), Rgb(104, 160, 232)},
    {Rgb(255, 200, 120), Rgb(232, 136, 56)},  {Rgb(152, 152, 168), Rgb(112, 112, 128)},
    {Rgb(176, 248, 160), Rgb(96, 200, 96)},   {Rgb(255, 144, 144), Rgb(216, 64, 64)},
    {Rgb(255, 248, 160), Rgb(232, 200, 64)},  {Rgb(232, 176, 255), Rgb(168, 104, 232)},
    {Rgb(160, 255, 248), Rgb(72, 200, 200)},  {Rgb(255, 192, 224), Rgb(232, 120, 168)},
    {Rgb(255, 232, 200), Rgb(216, 176, 128)}, {Rgb(200, 232, 255), Rgb(152, 184, 232)},
    {Rgb(255, 176, 64), Rgb(200, 96, 16)},    {Rgb(224, 224, 224), Rgb(160, 160, 160)},
    {Rgb(128, 232, 128), Rgb(40, 152, 56)},   {Rgb(255, 96, 96), Rgb(176, 24, 24)},
    {Rgb(255, 224, 96), Rgb(200, 152, 24)},   {Rgb(200, 136, 255), Rgb(120, 64, 200)},
    {Rgb(96, 224, 255), Rgb(32, 136, 200)},   {Rgb(184, 144, 104), Rgb(128, 88, 56)},
};

}  // namespace

TCanvas DrawSystem() {
  TCanvas c(160, 80);
  // Window background: deep blue, a little lighter at the top.
  c.VGradient(0, 0, 32, 32, Rgb(48, 64, 144), Rgb(16, 24, 80), 6);
  DrawFrameBlock(c, 32, 0);
  DrawArrow(c, 40, 8, true);
  DrawArrow(c, 40, 16, false);
  DrawCursorBlock(c, 64, Rgb(248, 248, 232), Rgb(120, 152, 232), Rgb(88, 112, 208));
  DrawCursorBlock(c, 96, Rgb(200, 208, 232), Rgb(96, 128, 216), Rgb(72, 96, 192));
  DrawIcons(c);
  // Menu background colour and the text shadow.
  c.FillRect(0, 32, 16, 16, Rgb(12, 16, 40));
  c.FillRect(16, 32, 16, 16, Rgb(8, 8, 20));
  for (int d = 0; d < 10; ++d) DrawTimerDigit(c, 32 + 8 * d, 32, d);
  c.FillRect(115, 37, 2, 2, Rgb(248, 232, 160));
  c.FillRect(115, 42, 2, 2, Rgb(248, 232, 160));
  c.Outline(112, 32, 8, 16, kInk);
  // Airship shadow, a soft outer ring and a darker core.
  c.FillEllipse(128 + 8, 32 + 8, 7, 4, Rgb(24, 24, 32));
  c.FillEllipse(144 + 8, 32 + 8, 4, 2, Rgb(8, 8, 16));
  for (int i = 0; i < 20; ++i) {
    int x = 16 * (i % 10), y = 48 + 16 * (i / 10);
    c.VGradient(x, y, 16, 16, kTextColours[i].top, kTextColours[i].bottom, 4);
  }
  return c;
}

TCanvas DrawSystem2() {
  TCanvas c(80, 96);
  const TRgb yellow = Rgb(255, 224, 64), orange = Rgb(240, 144, 32);
  // Row 0: a bouncing arrow over the acting hero.
  for (int f = 0; f < 3; ++f) {
    int x = 16 * f, lift = f;
    c.FillPolygon({{x + 3, 4 + lift}, {x + 12, 4 + lift}, {x + 7, 11 + lift}}, yellow);
    c.HLine(x + 5, x + 10, 5 + lift, orange);
    c.Outline(x, 0, 16, 16, kInk);
  }
  // Row 1: a target ring that pulses.
  for (int f = 0; f < 3; ++f) {
    int x = 16 * f, r = 4 + f;
    c.Ellipse(x + 8, 24, r, r, Rgb(255, 96, 96));
    c.Plot(x + 8, 24, Rgb(255, 240, 240));
  }
  // Gauges: time (green), hit points (red), skill points (blue).
  const TRgb fills[3][2] = {{Rgb(120, 232, 96), Rgb(48, 160, 48)},
                            {Rgb(255, 120, 96), Rgb(192, 40, 32)},
                            {Rgb(112, 176, 255), Rgb(40, 88, 208)}};
  for (int k = 0; k < 3; ++k) {
    int y = 32 + 16 * k;
    // Caps and the empty middle sit on rows 5..10.
    c.FillRect(12, y + 5, 4, 6, kCream);
    c.FillRect(13, y + 6, 3, 4, Rgb(24, 24, 48));
    c.FillRect(16, y + 5, 16, 6, kCream);
    c.FillRect(16, y + 6, 16, 4, Rgb(24, 24, 48));
    c.FillRect(32, y + 5, 4, 6, kCream);
    c.FillRect(32, y + 6, 3, 4, Rgb(24, 24, 48));
    c.VGradient(48, y + 6, 16, 4, Shade(fills[k][0], -20), Shade(fills[k][1], -20), 2);
    c.VGradient(64, y + 6, 16, 4, fills[k][0], fills[k][1], 2);
  }
  static const int seg[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  for (int d = 0; d < 10; ++d) {
    int x0 = 8 * d, y0 = 80, s = seg[d];
    const TRgb on = Rgb(255, 255, 255);
    if (s & 1) c.HLine(x0 + 2, x0 + 5, y0 + 2, on);
    if (s & 2) c.VLine(x0 + 6, y0 + 3, y0 + 7, on);
    if (s & 4) c.VLine(x0 + 6, y0 + 9, y0 + 13, on);
    if (s & 8) c.HLine(x0 + 2, x0 + 5, y0 + 14, on);
    if (s & 16) c.VLine(x0 + 1, y0 + 9, y0 + 13, on);
    if (s & 32) c.VLine(x0 + 1, y0 + 3, y0 + 7, on);
    if (s & 64) c.HLine(x0 + 2, x0 + 5, y0 + 8, on);
    c.Outline(x0, y0, 8, 16, kInk);
  }
  return c;
}

}  // namespace demo
