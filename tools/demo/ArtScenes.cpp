// Full-screen pictures: the title at dusk over Elmbrook's lake, the game
// over at a lonely grave, the sky behind the hill town and the battle
// backdrop of the meadows.
#include <cmath>

#include "Art.h"

namespace demo {
namespace {

// Paints full-screen pictures of 320 by 240 pixels: a title, a game over screen, a wrapping sky
// and four battle backdrops. Each Draw function works roughly from back to front on one canvas, so
// later shapes hide earlier ones. Ridges and hills are vectors with one top row per column, which
// FillBelow turns into solid shapes. Scattered details come from generators with fixed seeds;
// where one generator serves several loops, an added draw shifts what is painted after it.
const TRgb kNight = Rgb(18, 20, 56);
const TRgb kDusk = Rgb(168, 96, 136);
const TRgb kGlow = Rgb(255, 208, 112);

void Stars(TCanvas& c, int count, int maxY, uint32_t seed) {
  TRand r(seed);
  for (int i = 0; i < count; ++i) {
    int x = r.Below(c.Width()), y = r.Below(maxY);
    // Values 8 and 9 give a near-white star, 4 to 7 a pale blue one and the rest a dim one. Only 9
    // also gets four dim arms, so a sparkling star is the rare case.
    int bright = r.Below(10);
    TRgb col = bright > 7 ? Rgb(255, 255, 240) : bright > 3 ? Rgb(200, 208, 240) : Rgb(136, 144, 200);
    c.Plot(x, y, col);
    if (bright == 9) {
      c.Plot(x + 1, y, Rgb(136, 144, 200));
      c.Plot(x - 1, y, Rgb(136, 144, 200));
      c.Plot(x, y + 1, Rgb(136, 144, 200));
      c.Plot(x, y - 1, Rgb(136, 144, 200));
    }
  }
}

// Each entry of ridge is the top row of its column. The loop ends at the shorter of canvas and
// vector, so a short ridge leaves columns bare instead of being read past its end.
void FillBelow(TCanvas& c, const std::vector<int>& ridge, int bottom, TRgb col) {
  for (int x = 0; x < c.Width() && x < static_cast<int>(ridge.size()); ++x)
    c.VLine(x, ridge[x], bottom, col);
}

// A cottage silhouette with warm windows; (x, y) is the left of its floor.
void Cottage(TCanvas& c, int x, int y, int w, int h, TRgb wall, TRgb roof, bool chimney) {
  c.FillRect(x, y - h, w, h, wall);
  c.FillPolygon({{x - 3, y - h}, {x + w / 2, y - h - w / 2 - 2}, {x + w + 2, y - h}}, roof);
  if (chimney) c.FillRect(x + w - 5, y - h - w / 2 + 1, 3, 6, roof);
  // One window every 7 pixels, as long as it ends 2 pixels before the right wall. A width of 18
  // gives windows at offsets 3 and 10, a width of 22 adds one at 17, and a width of 14 has room
  // for one.
  for (int wx = x + 3; wx + 3 <= x + w - 2; wx += 7) {
    c.FillRect(wx, y - h + 4, 3, 4, kGlow);
    c.Plot(wx + 1, y - h + 4, Rgb(255, 240, 192));
  }
}

void Lantern(TCanvas& c, int x, int y) {
  // A faint dithered halo, then the flame.
  for (int yy = -5; yy <= 5; ++yy)
    for (int xx = -5; xx <= 5; ++xx) {
      // The dither limit falls with the squared distance: 6 at d = 5, 3 at 16, 1 at 20 and 0 at
      // 25, so the halo thins outward. Distances up to 4 are left to the flame.
      int d = xx * xx + yy * yy;
      if (d <= 25 && d > 4 && Bayer4(x + xx, y + yy) < (25 - d) / 3) c.Plot(x + xx, y + yy, Rgb(160, 104, 72));
    }
  c.FillRect(x - 1, y - 1, 3, 3, kGlow);
  c.Plot(x, y, Rgb(255, 248, 224));
}

void Airship(TCanvas& c, int x, int y, TRgb body, TRgb trim) {
  c.FillEllipse(x, y, 20, 8, body);
  c.HLine(x - 17, x + 17, y + 2, trim);
  c.Line(x - 10, y + 7, x - 6, y + 13, trim);
  c.Line(x + 10, y + 7, x + 6, y + 13, trim);
  // The gondola comes after the struts so that it covers their lower ends on rows y + 12 and y +
  // 13.
  c.FillRect(x - 9, y + 12, 18, 5, body);
  c.FillPolygon({{x + 18, y - 2}, {x + 26, y - 8}, {x + 26, y + 6}}, body);
  c.Plot(x - 4, y + 14, kGlow);
  c.Plot(x + 2, y + 14, kGlow);
}

}  // namespace

TCanvas DrawTitle() {
  TCanvas c(320, 240);
  const int horizon = 176;
  c.VGradient(0, 0, 320, horizon, kNight, kDusk, 9);
  Stars(c, 90, 110, 7);
  // The moon with a soft ring.
  for (int yy = -26; yy <= 26; ++yy)
    for (int xx = -26; xx <= 26; ++xx) {
      // The ring lies between radius 18 and 26, clear of the disc of radius 16. Its dither limit
      // drops from 8 at the inside to 0 at the rim. Adding 256 keeps the Bayer4 arguments positive
      // although xx and yy start at -26.
      int d = xx * xx + yy * yy;
      if (d > 18 * 18 && d <= 26 * 26 && Bayer4(xx + 256, yy + 256) < (26 * 26 - d) / 40)
        c.Plot(284 + xx, 86 + yy, Rgb(88, 88, 144));
    }
  c.FillCircle(284, 86, 16, Rgb(248, 240, 208));
  c.FillCircle(279, 82, 4, Rgb(224, 216, 184));
  c.FillCircle(290, 92, 3, Rgb(224, 216, 184));
  c.FillCircle(288, 78, 2, Rgb(232, 224, 192));
  // Thin clouds across the moon.
  for (int i = 0; i < 3; ++i) {
    int cy = 96 + 6 * i, cx = 252 + 22 * i;
    c.FillEllipse(cx, cy, 26 - 4 * i, 2, Rgb(112, 88, 144));
  }
  Airship(c, 62, 92, Rgb(56, 40, 80), Rgb(88, 64, 112));
  // Far mountains, then the nearer hills.
  auto far = TCanvas::Ridge(320, 140, 28, 3, false);
  FillBelow(c, far, horizon, Rgb(96, 72, 128));
  // Snow caps on the higher peaks.
  for (int x = 0; x < 320; ++x)
    if (far[x] < 126) c.VLine(x, far[x], far[x] + (126 - far[x]) / 2, Rgb(200, 176, 208));
  auto mid = TCanvas::Ridge(320, 160, 12, 11, false);
  FillBelow(c, mid, horizon, Rgb(64, 48, 96));
  // The village hill on the right, with the clock tower.
  std::vector<int> hill(320);
  // The hill is a parabola with its top at row 150 in column 236; 60 columns away it has sunk by
  // 3600 / 180 = 20 rows. It stands above the horizon for 68 columns on either side.
  for (int x = 0; x < 320; ++x) {
    int d = x - 236;
    hill[x] = 150 + d * d / 180;
  }
  FillBelow(c, hill, horizon, Rgb(36, 32, 64));
  const TRgb wall = Rgb(52, 40, 72), roof = Rgb(72, 40, 64);
  c.FillRect(226, 112, 14, 40, wall);
  c.FillPolygon({{223, 112}, {233, 96}, {243, 112}}, roof);
  c.FillCircle(233, 120, 3, Rgb(248, 232, 176));
  c.Plot(233, 119, wall);
  c.Plot(234, 120, wall);
  Cottage(c, 196, 156, 18, 12, wall, roof, true);
  Cottage(c, 248, 154, 22, 14, wall, roof, true);
  Cottage(c, 276, 160, 16, 10, wall, roof, false);
  Cottage(c, 172, 166, 14, 9, wall, roof, false);
  Cottage(c, 300, 166, 18, 10, wall, roof, true);
  // Trees along the left shore.
  TRand r(19);
  // The generator r goes on to place the ripples on the lake, so a change in the number of trees
  // moves those too.
  for (int i = 0; i < 14; ++i) {
    int x = 4 + i * 11 + r.Below(5), base = horizon - 1, hgt = 14 + r.Below(12);
    c.FillPolygon({{x - 5, base}, {x, base - hgt}, {x + 5, base}}, Rgb(28, 36, 56));
  }
  for (int x = 0; x < 320; ++x) c.Plot(x, horizon - 1, Rgb(24, 24, 48));
  // The lanterns must be lit before the lake is painted, because the mirror loop copies finished
  // pixels: row 160 comes back at row 351 - 160 = 191.
  Lantern(c, 186, 160);
  Lantern(c, 214, 150);
  Lantern(c, 262, 146);
  Lantern(c, 290, 158);
  // The lake mirrors everything above the horizon, darker and rippled.
  const TRgb water = Rgb(24, 32, 72);
  for (int y = horizon; y < 240; ++y) {
    int depth = y - horizon;
    // Runs from -3 to 3. Halved on every third row it shifts the reflection by one pixel at most:
    // depth 0 gives -1, depth 3 gives 1 and depth 9 gives 0.
    int wobble = ((depth * 37) % 7) - 3;
    for (int x = 0; x < 320; ++x) {
      // Row 176 reads row 175 and row 239 reads row 112. The source always lies above the horizon,
      // so the loop never reads water it has already painted.
      int sy = 2 * horizon - y - 1;
      int sx = x + (depth % 3 == 0 ? wobble / 2 : 0);
      if (sx < 0) sx = 0;
      if (sx > 319) sx = 319;
      TRgb src = c.ColorAt(sx, sy < 0 ? 0 : sy);
      // The amount of water colour climbs from 96 at the shoreline through 128 at depth 20 to 160
      // from depth 40 on.
      c.Plot(x, y, Mix(src, water, 96 + (depth > 40 ? 64 : depth * 64 / 40)));
    }
  }
  for (int i = 0; i < 40; ++i) {
    int y = horizon + 4 + r.Below(60), x = r.Below(300);
    c.HLine(x, x + 3 + r.Below(10), y, Rgb(72, 72, 120));
  }
  // The moon's path on the water.
  for (int y = horizon + 2; y < 240; y += 3) {
    // The streaks widen toward the viewer, from a half width of 3 at row 178 to 9 at row 238, and
    // sway up to 2 pixels around the moon's column 284.
    int half = 3 + (y - horizon) / 10, x = 284 + ((y * 13) % 5) - 2;
    c.HLine(x - half, x + half, y, Rgb(200, 192, 176));
  }
  // TextWidth must get the same text and size as FancyText, or the line is no longer centred on
  // column 160.
  c.FancyText(160 - TCanvas::TextWidth("LANTERNS", 4) / 2, 20, "LANTERNS", 4, Rgb(255, 240, 168),
              Rgb(224, 144, 48), Rgb(40, 16, 24), Rgb(12, 8, 32));
  c.FancyText(160 - TCanvas::TextWidth("OF ELMBROOK", 2) / 2, 58, "OF ELMBROOK", 2, Rgb(240, 232, 255),
              Rgb(176, 168, 232), Rgb(32, 16, 48), Rgb(12, 8, 32));
  return c;
}

TCanvas DrawGameOver() {
  TCanvas c(320, 240);
  c.VGradient(0, 0, 320, 200, Rgb(8, 4, 12), Rgb(88, 20, 28), 8);
  Stars(c, 25, 80, 41);
  // A low hill with a grave and a sword driven into the earth.
  std::vector<int> hill(320);
  for (int x = 0; x < 320; ++x) {
    int d = x - 160;
    hill[x] = 160 + d * d / 300;
  }
  FillBelow(c, hill, 239, Rgb(20, 12, 16));
  // Covers the full width from row 200 down, including the corners the hill does not reach. It
  // starts in the hill's own colour, so no edge shows where the two meet.
  c.VGradient(0, 200, 320, 40, Rgb(20, 12, 16), Rgb(6, 4, 6), 3);
  const TRgb stone = Rgb(96, 88, 96), stoneDark = Rgb(56, 48, 60), stoneLight = Rgb(136, 128, 136);
  c.FillRect(140, 118, 40, 44, stone);
  c.FillEllipse(160, 118, 20, 12, stone);
  c.VLine(140, 114, 161, stoneLight);
  c.VLine(179, 114, 161, stoneDark);
  c.FillRect(150, 120, 20, 3, stoneDark);
  c.FillRect(158, 112, 4, 22, stoneDark);
  // The sword.
  const TRgb steel = Rgb(176, 176, 192);
  // The blade ends on row 163, just above the ground: in column 198 the hill's top is 160 + 38 *
  // 38 / 300 = 164.
  c.FillRect(197, 120, 3, 44, steel);
  c.VLine(199, 120, 163, Rgb(112, 112, 128));
  c.FillRect(190, 116, 17, 3, Rgb(184, 144, 64));
  c.FillRect(196, 104, 5, 12, Rgb(96, 56, 32));
  c.FillCircle(198, 102, 3, Rgb(184, 144, 64));
  // Grass tufts.
  TRand r(5);
  for (int i = 0; i < 60; ++i) {
    // x also indexes hill, so the range given to Below must not exceed its 320 entries.
    int x = r.Below(320), y = hill[x] + r.Below(6);
    c.VLine(x, y - 2 - r.Below(3), y, Rgb(40, 28, 28));
  }
  c.FancyText(160 - TCanvas::TextWidth("GAME OVER", 4) / 2, 40, "GAME OVER", 4, Rgb(255, 200, 192),
              Rgb(200, 40, 40), Rgb(24, 0, 0), Rgb(4, 0, 0));
  return c;
}

TCanvas DrawPanorama() {
  // Wraps seamlessly left to right, since the town loops and the sky scrolls.
  TCanvas c(320, 240);
  c.VGradient(0, 0, 320, 240, Rgb(96, 152, 232), Rgb(208, 232, 248), 8);
  TRand r(23);
  const TRgb cloud = Rgb(255, 255, 255), cloudShade = Rgb(216, 228, 244);
  for (int i = 0; i < 14; ++i) {
    int cx = r.Below(320), cy = 30 + r.Below(180), w = 20 + r.Below(30);
    for (int k = 0; k < 5; ++k) {
      // Five overlapping puffs make a cloud, the middle one raised by 6 and its neighbours by 3.
      // With w = 30 they stand 10 pixels apart, from -20 to 20 around cx.
      int px = cx + (k - 2) * w / 3, py = cy - (k == 2 ? 6 : k % 2 ? 3 : 0);
      // Each puff is painted three times, one canvas width apart, so the part that leaves one side
      // enters at the other. A cloud is far narrower than 320, so one copy to each side is enough.
      for (int dx = -320; dx <= 320; dx += 320) {
        c.FillEllipse(px + dx, py + 2, w / 2, 7, cloudShade);
        c.FillEllipse(px + dx, py, w / 2 - 2, 6, cloud);
      }
    }
  }
  return c;
}

TCanvas DrawBackdrop() {
  TCanvas c(320, 240);
  c.VGradient(0, 0, 320, 140, Rgb(88, 144, 224), Rgb(200, 224, 240), 6);
  // A few fair-weather clouds.
  TRand clouds(9);
  for (int i = 0; i < 5; ++i) {
    int cx = 30 + i * 64 + clouds.Below(20), cy = 20 + clouds.Below(50), w = 18 + clouds.Below(14);
    c.FillEllipse(cx, cy + 2, w, 5, Rgb(224, 236, 248));
    c.FillEllipse(cx - w / 3, cy, w / 2, 5, Rgb(248, 252, 255));
    c.FillEllipse(cx + w / 4, cy - 2, w / 2, 6, Rgb(248, 252, 255));
  }
  auto far = TCanvas::Ridge(320, 104, 16, 31, false);
  FillBelow(c, far, 130, Rgb(120, 152, 176));
  auto mid = TCanvas::Ridge(320, 122, 8, 37, false);
  FillBelow(c, mid, 140, Rgb(72, 136, 88));
  // The meadow starts at row 130, above the lower ends of both ridges, so no gap can open between
  // them.
  c.VGradient(0, 130, 320, 110, Rgb(104, 176, 80), Rgb(64, 128, 48), 6);
  TRand r(3);
  for (int i = 0; i < 300; ++i) {
    int x = r.Below(320), y = 132 + r.Below(108);
    // Blades grow toward the viewer for depth: the extra length is 1 at row 132 and 4 at row 239.
    int len = 1 + (y - 130) / 30;
    c.VLine(x, y - len, y, y > 190 ? Rgb(48, 104, 40) : Rgb(88, 152, 64));
  }
  for (int i = 0; i < 30; ++i) {
    int x = r.Below(320), y = 140 + r.Below(100);
    c.Plot(x, y, i % 2 ? Rgb(248, 232, 96) : Rgb(248, 248, 248));
  }
  // A path leading away.
  c.FillPolygon({{150, 130}, {170, 130}, {230, 240}, {90, 240}}, Rgb(176, 152, 104));
  c.FillPolygon({{156, 130}, {164, 130}, {200, 240}, {120, 240}}, Rgb(192, 168, 120));
  return c;
}

TCanvas DrawBackdropWoods() {
  TCanvas c(320, 240);
  c.VGradient(0, 0, 320, 176, Rgb(120, 176, 160), Rgb(200, 224, 184), 5);
  TRand r(51);
  // The deep wood behind the nearer trees.
  auto back = TCanvas::Ridge(320, 96, 10, 53, false);
  FillBelow(c, back, 176, Rgb(72, 120, 96));
  // Three rows of trunks and crowns, darker toward the back.
  const TRgb crowns[3] = {Rgb(64, 112, 80), Rgb(48, 120, 64), Rgb(40, 96, 48)};
  const TRgb trunks[3] = {Rgb(96, 88, 80), Rgb(104, 80, 56), Rgb(88, 64, 40)};
  for (int row = 0; row < 3; ++row) {
    // Nearer rows stand lower and larger with fewer trees: 9 of size 18, then 7 of size 26, then 5
    // of size 34. They must be painted in this order so that near crowns overlap far ones.
    int base = 120 + row * 22, size = 18 + row * 8;
    for (int i = 0; i < 9 - row * 2; ++i) {
      int x = i * (320 / (9 - row * 2)) + r.Below(20);
      c.FillRect(x - 2 - row, base - size, 4 + 2 * row, size + 10, trunks[row]);
      c.FillEllipse(x, base - size, size, size * 2 / 3, crowns[row]);
      c.FillEllipse(x - size / 3, base - size - size / 4, size / 2, size / 3, Shade(crowns[row], 15));
    }
  }
  c.VGradient(0, 170, 320, 70, Rgb(88, 136, 64), Rgb(56, 96, 40), 4);
  for (int i = 0; i < 200; ++i) {
    int x = r.Below(320), y = 172 + r.Below(68);
    c.VLine(x, y - 1 - (y - 170) / 25, y, Rgb(48, 84, 36));
  }
  // Light through the leaves.
  for (int i = 0; i < 40; ++i) c.Plot(r.Below(320), 176 + r.Below(60), Rgb(176, 208, 112));
  return c;
}

TCanvas DrawBackdropShore() {
  TCanvas c(320, 240);
  c.VGradient(0, 0, 320, 110, Rgb(80, 144, 232), Rgb(200, 232, 248), 6);
  c.VGradient(0, 110, 320, 60, Rgb(56, 128, 200), Rgb(96, 176, 216), 4);
  TRand r(61);
  for (int i = 0; i < 50; ++i) {
    int y = 112 + r.Below(56), x = r.Below(300);
    c.HLine(x, x + 4 + r.Below(12), y, Rgb(184, 224, 248));
  }
  // Foam along the waterline, then the sand.
  for (int x = 0; x < 320; ++x) {
    // The waterline steps through rows 170, 171 and 172 every 8 columns. The sea ends at row 169
    // and the lowest foam covers 170 to 172, so no column is left with a hole.
    int y = 170 + ((x / 8) % 3);
    c.VLine(x, y - 2, y, Rgb(240, 248, 255));
    c.VLine(x, y + 1, 239, Rgb(232, 216, 160));
  }
  for (int i = 0; i < 160; ++i) c.Plot(r.Below(320), 176 + r.Below(64), Rgb(208, 192, 136));
  c.FillEllipse(60, 205, 10, 4, Rgb(160, 152, 144));
  c.FillEllipse(262, 220, 14, 5, Rgb(144, 136, 128));
  return c;
}

TCanvas DrawBackdropPeaks() {
  TCanvas c(320, 240);
  c.VGradient(0, 0, 320, 150, Rgb(120, 160, 224), Rgb(224, 232, 248), 6);
  auto far = TCanvas::Ridge(320, 90, 40, 71, false);
  FillBelow(c, far, 160, Rgb(152, 144, 168));
  // Only peaks above row 80 get snow, and higher ones get more: a top at row 60 is white down to
  // row 60 + 10 + 2 = 72.
  for (int x = 0; x < 320; ++x)
    if (far[x] < 80) c.VLine(x, far[x], far[x] + (80 - far[x]) / 2 + 2, Rgb(248, 248, 255));
  auto mid = TCanvas::Ridge(320, 130, 20, 73, false);
  FillBelow(c, mid, 170, Rgb(112, 104, 104));
  c.VGradient(0, 165, 320, 75, Rgb(240, 244, 252), Rgb(208, 220, 240), 4);
  TRand r(75);
  for (int i = 0; i < 60; ++i) c.Plot(r.Below(320), 170 + r.Below(70), Rgb(184, 200, 224));
  return c;
}

}  // namespace demo
