// Monsters of the fields and the pictures of two battle animations.
#include <cmath>

#include "Art.h"

namespace demo {
namespace {

// Paints two monsters and two five-cell effect strips purely with shape calls. Each function makes
// its own canvas, fills it from the rearmost shape to the front one and returns it, so the order
// of calls decides what stays visible. The monsters end with an outline in kLine; the strips have
// none and derive their cells from the cell index. No state passes between the functions.
const TRgb kLine = Rgb(32, 24, 40);

}  // namespace

TCanvas DrawMonsterSlime() {
  TCanvas c(48, 40);
  const TRgb body = Rgb(88, 200, 176), dark = Rgb(48, 144, 136), light = Rgb(176, 248, 224);
  // The dark ellipse sits two rows lower than the body painted over it, so only a shaded rim shows
  // below.
  c.FillEllipse(24, 28, 20, 11, dark);
  c.FillEllipse(24, 26, 19, 11, body);
  c.FillPolygon({{12, 22}, {24, 4}, {36, 22}}, body);
  c.FillEllipse(24, 20, 12, 9, body);
  c.FillEllipse(17, 16, 4, 3, light);
  c.Plot(15, 15, Rgb(255, 255, 255));
  // Eyes and a wobbly grin.
  c.FillEllipse(18, 26, 3, 4, Rgb(255, 255, 255));
  c.FillEllipse(30, 26, 3, 4, Rgb(255, 255, 255));
  c.FillRect(19, 26, 2, 3, kLine);
  c.FillRect(30, 26, 2, 3, kLine);
  c.Line(20, 33, 24, 35, kLine);
  c.Line(24, 35, 28, 33, kLine);
  c.HLine(8, 40, 38, dark);
  c.Outline(0, 0, 48, 40, kLine);
  return c;
}

TCanvas DrawMonsterBat() {
  TCanvas c(64, 40);
  const TRgb body = Rgb(112, 72, 144), dark = Rgb(72, 40, 104), wing = Rgb(152, 104, 184);
  // Both wings come from one set of offsets around x = 32: the tips land at 2 and 62. The body is
  // painted afterwards and covers the roots.
  for (int side = -1; side <= 1; side += 2) {
    c.FillPolygon({{32, 16}, {32 + side * 30, 6}, {32 + side * 26, 20}, {32 + side * 20, 16}, {32 + side * 16, 26},
                   {32 + side * 8, 22}},
                  wing);
    c.Line(32, 16, 32 + side * 30, 6, dark);
    c.Line(32 + side * 20, 10, 32 + side * 20, 16, dark);
    c.Line(32 + side * 12, 13, 32 + side * 16, 26, dark);
  }
  c.FillEllipse(32, 22, 8, 9, body);
  c.FillPolygon({{25, 15}, {27, 6}, {30, 14}}, body);
  c.FillPolygon({{34, 14}, {37, 6}, {39, 15}}, body);
  c.FillRect(28, 19, 3, 2, Rgb(255, 224, 64));
  c.FillRect(34, 19, 3, 2, Rgb(255, 224, 64));
  c.Plot(30, 26, Rgb(255, 255, 255));
  c.Plot(34, 26, Rgb(255, 255, 255));
  c.HLine(30, 34, 25, dark);
  c.Outline(0, 0, 64, 40, kLine);
  return c;
}

TCanvas DrawSlashAnimation() {
  // Five cells: a bright arc sweeping from upper right to lower left.
  TCanvas c(480, 96);
  const TRgb core = Rgb(255, 255, 255), glow = Rgb(176, 224, 255), edge = Rgb(96, 144, 232);
  for (int cell = 0; cell < 5; ++cell) {
    int ox = 96 * cell;
    int reach = 20 + cell * 16;  // how far the arc has swept, in degrees of a 120-degree sweep
    // The step count doubles reach, so cell 0 covers 40 degrees, cell 1 72 and cell 2 104; cells 3
    // and 4 are capped at the full 120.
    for (int a = 0; a <= std::min(120, reach * 2); a += 2) {
      double t = (30 + a) * 3.14159265 / 180.0;
      int r = 34;
      int x = ox + 48 + static_cast<int>(std::lround(std::cos(t) * r)) - 10;
      int y = 48 - static_cast<int>(std::lround(std::sin(t) * r)) + 10;
      // The tail dies first: cell 3 thins the first 50 degrees, cell 4 the first 100.
      bool fading = cell >= 3 && a < (cell - 2) * 50;
      // Dividing by 121 rather than 120 keeps w at 1 when a is 120; w is 3 up to a = 40 and 2 up
      // to 80.
      int w = fading ? 1 : 3 - (a * 3 / 121);
      c.FillCircle(x, y, w + 1, fading ? edge : glow);
      if (!fading) c.FillCircle(x, y, w > 1 ? w - 1 : 0, core);
    }
  }
  return c;
}

TCanvas DrawSparkAnimation() {
  // Five cells: a star of light that grows and scatters.
  TCanvas c(480, 96);
  const TRgb gold = Rgb(255, 232, 120), white = Rgb(255, 255, 255), orange = Rgb(248, 160, 64);
  for (int cell = 0; cell < 5; ++cell) {
    int ox = 96 * cell + 48, oy = 48;
    int r = 8 + cell * 8;
    for (int k = 0; k < 8; ++k) {
      // Eight rays lie 45 degrees apart, and each cell turns them a further 0.2 radians.
      double t = k * 3.14159265 / 4 + cell * 0.2;
      int x = ox + static_cast<int>(std::lround(std::cos(t) * r));
      int y = oy + static_cast<int>(std::lround(std::sin(t) * r));
      c.Line(ox + static_cast<int>(std::lround(std::cos(t) * r / 3)),
             oy + static_cast<int>(std::lround(std::sin(t) * r / 3)), x, y, cell < 3 ? gold : orange);
      c.FillCircle(x, y, cell < 4 ? 2 : 1, white);
    }
    // The centre shrinks through radii 8, 6 and 4, its white core through 5, 3 and 1. A fourth
    // step would make the core radius negative.
    if (cell < 3) {
      c.FillCircle(ox, oy, 8 - 2 * cell, gold);
      c.FillCircle(ox, oy, 5 - 2 * cell, white);
    }
  }
  return c;
}

}  // namespace demo
