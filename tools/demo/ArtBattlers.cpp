// The heroes as they stand in battle (twelve poses of three cells, drawn
// facing the monsters on the left), the weapons they swing and throw, and
// the wraith that waits in the old lighthouse.
#include <cmath>

#include "Art.h"

namespace demo {
namespace {

const TRgb kLine = Rgb(36, 26, 40);

struct TFighter {
  TRgb skin, hair, coat, trim, legs, boots;
  bool longHair;
};

const TFighter kAren{Rgb(240, 196, 160), Rgb(120, 72, 40), Rgb(56, 96, 168), Rgb(232, 200, 96), Rgb(72, 60, 52),
                     Rgb(88, 56, 36), false};
// Lysa as she walks the map: golden hair, a violet robe with gold trim.
const TFighter kLysa{Rgb(248, 216, 184), Rgb(240, 208, 96), Rgb(136, 72, 176), Rgb(240, 216, 120), Rgb(112, 56, 152),
                     Rgb(80, 48, 64), true};

// An arm from the shoulder at angle a (degrees, 0 pointing left toward the
// monsters, 90 up), `len` long; returns the hand.
std::pair<int, int> Arm(TCanvas& c, int sx, int sy, int degrees, int len, TRgb sleeve, TRgb skin) {
  const double r = degrees * 3.14159265358979 / 180.0;
  const int hx = sx - int(std::lround(std::cos(r) * len));
  const int hy = sy - int(std::lround(std::sin(r) * len));
  c.Line(sx, sy, hx, hy, sleeve);
  c.Line(sx, sy + 1, hx, hy + 1, sleeve);
  c.FillRect(hx - 1, hy - 1, 2, 2, skin);
  return {hx, hy};
}

// One 48 by 48 cell at (ox, oy).
void DrawFighterCell(TCanvas& out, int ox, int oy, const TFighter& f, int pose, int cell) {
  TCanvas c(48, 48);
  const int sway = cell == 1 ? -1 : cell == 2 ? 1 : 0;
  if (pose == 4) {
    // Fallen: lying on the ground, head toward the monsters.
    c.FillRect(14, 36, 22, 6, f.coat);
    c.FillRect(34, 37, 8, 4, f.legs);
    c.FillRect(41, 36, 3, 5, f.boots);
    c.FillEllipse(10, 37, 5, 4, f.skin);
    c.FillEllipse(10, 34, 5, 3, f.hair);
    c.HLine(16, 34, 38, f.trim);
    c.Outline(0, 0, 48, 48, kLine);
    out.Blit(c, 0, 0, 48, 48, ox, oy);
    return;
  }
  int crouch = 0, lean = 0;
  if (pose == 5) lean = 3 + cell;              // hurt: thrown back
  if (pose == 6) crouch = 4;                   // afflicted: slumped
  if (pose == 7) crouch = 2 + (cell > 0 ? 1 : 0);  // guarding
  if (pose == 8 || pose == 9) crouch = cell == 1 ? 1 : 0;
  const int top = 6 + crouch;
  const int cx = 24 + lean;
  // Legs and boots; walking poses step.
  const int step = (pose == 8 || pose == 9) ? (cell - 1) * 3 : 0;
  c.FillRect(cx - 5 + step, top + 28, 4, 10 - crouch, f.legs);
  c.FillRect(cx + 1 - step, top + 28, 4, 10 - crouch, f.legs);
  c.FillRect(cx - 6 + step, 44 - 2, 5, 3, f.boots);
  c.FillRect(cx + 1 - step, 44 - 2, 5, 3, f.boots);
  // Coat.
  c.FillPolygon({{cx - 6, top + 13}, {cx + 6, top + 13}, {cx + 8, top + 30}, {cx - 8, top + 30}}, f.coat);
  c.HLine(cx - 8, cx + 8, top + 29, f.trim);
  c.VLine(cx, top + 14, top + 28, Shade(f.coat, -20));
  // Head and hair.
  c.FillEllipse(cx - 1, top + 7, 6, 6, f.skin);
  c.FillEllipse(cx, top + 3, 7, 4, f.hair);
  c.FillRect(cx + 2, top + 3, 5, 7, f.hair);
  if (f.longHair) c.FillRect(cx + 3, top + 8, 4, 10, f.hair);
  c.Plot(cx - 4, top + 7, kLine);  // the eye, looking left
  if (pose == 5) c.HLine(cx - 6, cx - 3, top + 10, kLine);
  // Arms by pose.
  const int sy = top + 15;
  int front = -60, back = -70;  // hanging
  switch (pose) {
    case 1: front = 60 - cell * 55; break;   // a swing from high to low
    case 2: back = 70 - cell * 55; front = -40; break;
    case 3: front = 80 + sway * 10; back = 100 - sway * 10; break;  // arms raised for a spell
    case 5: front = -20; back = -30; break;
    case 7: front = 10; back = 20; break;
    case 10: front = 95; back = -70 + cell * 10; break;  // a raised fist
    case 11: front = 30 + cell * 10; break;
    case 6: front = -80; back = -85; break;
    default: front = -60 + sway * 4; back = -70 - sway * 4; break;
  }
  Arm(c, cx + 3, sy, back, 9, Shade(f.coat, -15), f.skin);
  const auto [hx, hy] = Arm(c, cx - 3, sy, front, 10, f.coat, f.skin);
  if (pose == 11) c.FillRect(hx - 2, hy - 5, 4, 4, Rgb(120, 220, 160));  // the tonic bottle
  if (pose == 3) {
    c.Plot(hx, hy - 3, Rgb(255, 240, 160));
    c.Plot(hx - 1, hy - 4, Rgb(255, 255, 224));
  }
  c.Outline(0, 0, 48, 48, kLine);
  out.Blit(c, 0, 0, 48, 48, ox, oy);
}

TCanvas DrawFighter(const TFighter& f) {
  TCanvas c(144, 48 * 12);
  for (int pose = 0; pose < 12; ++pose)
    for (int cell = 0; cell < 3; ++cell) DrawFighterCell(c, cell * 48, pose * 48, f, pose, cell);
  return c;
}

}  // namespace

TCanvas DrawBattlerAren() { return DrawFighter(kAren); }
TCanvas DrawBattlerLysa() { return DrawFighter(kLysa); }

TCanvas DrawBattleWeapons() {
  // Row 0: the bronze sword in three stages of its swing; row 1: the oak
  // staff raised and lowered; row 2: the staff's spark in flight.
  TCanvas c(192, 192);
  const TRgb blade = Rgb(224, 200, 136), edge = Rgb(255, 244, 200), hilt = Rgb(120, 72, 40);
  for (int i = 0; i < 3; ++i) {
    const double a = (60 - i * 55) * 3.14159265358979 / 180.0;
    const int ox = i * 64 + 32, oy = 32;
    const int hx = ox - int(std::lround(std::cos(a) * 4)), hy = oy - int(std::lround(std::sin(a) * 4));
    const int tx = ox - int(std::lround(std::cos(a) * 28)), ty = oy - int(std::lround(std::sin(a) * 28));
    c.Line(hx, hy, tx, ty, blade);
    c.Line(hx + 1, hy, tx + 1, ty, edge);
    c.FillRect(hx - 2, hy - 1, 5, 3, hilt);
  }
  const TRgb wood = Rgb(150, 104, 60), glass = Rgb(255, 224, 120);
  for (int i = 0; i < 3; ++i) {
    const double a = (80 - i * 40) * 3.14159265358979 / 180.0;
    const int ox = i * 64 + 34, oy = 64 + 36;
    const int tx = ox - int(std::lround(std::cos(a) * 26)), ty = oy - int(std::lround(std::sin(a) * 26));
    c.Line(ox, oy, tx, ty, wood);
    c.FillCircle(tx, ty, 3, glass);
  }
  for (int i = 0; i < 3; ++i) {
    const int ox = i * 64 + 32, oy = 128 + 32;
    c.FillCircle(ox, oy, 7 - i, Rgb(255, 176, 64));
    c.FillCircle(ox, oy, 4 - i / 2, Rgb(255, 240, 176));
    c.Plot(ox + 8, oy - 2, Rgb(255, 208, 96));
  }
  c.Outline(0, 0, 192, 192, kLine);
  return c;
}

TCanvas DrawMonsterWraith() {
  // A tall hooded shape around a cold lantern flame.
  TCanvas c(80, 96);
  const TRgb robe = Rgb(64, 72, 112), dark = Rgb(36, 40, 72), glow = Rgb(160, 240, 255);
  c.FillPolygon({{40, 6}, {62, 30}, {70, 92}, {56, 84}, {46, 94}, {34, 84}, {22, 94}, {10, 86}, {18, 30}}, robe);
  c.FillEllipse(40, 26, 14, 14, dark);
  c.FillRect(31, 24, 4, 3, glow);
  c.FillRect(45, 24, 4, 3, glow);
  c.Line(16, 44, 6, 60, robe);
  c.Line(64, 44, 72, 58, robe);
  c.FillCircle(8, 64, 5, Rgb(96, 88, 64));
  c.FillCircle(8, 64, 3, glow);
  c.Outline(0, 0, 80, 96, kLine);
  return c;
}

}  // namespace demo
