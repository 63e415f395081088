/*
 * Draws shapes, gradients and lettering as palette indices in one pixel array. Colours pass
 * through Ink, which finds or adds a palette entry, and pixel writes from the shapes end in
 * SetIndex, which drops anything outside the canvas, so callers may draw past the edges. Palette
 * entries are never freed and are numbered in order of first use, so reordering drawing calls
 * renumbers the palette. FancyText draws its letters on a scratch canvas first and then plots the
 * result here. Random detail comes from the seeded TRand, which keeps pictures repeatable.
 */
#include "Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace demo {

// Clamps instead of wrapping, so Shade and Mix may overshoot: 300 becomes 255 and -20 becomes 0.
TRgb Rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  return TRgb{c(r), c(g), c(b)};
}

// A positive amount moves each channel that share of the way to 255, a negative one scales it
// towards 0. A channel of 100 gives 131 at 20 and 80 at -20.
TRgb Shade(TRgb c, int amount) {
  if (amount >= 0)
    return Rgb(c.r + (255 - c.r) * amount / 100, c.g + (255 - c.g) * amount / 100,
               c.b + (255 - c.b) * amount / 100);
  return Rgb(c.r * (100 + amount) / 100, c.g * (100 + amount) / 100, c.b * (100 + amount) / 100);
}

// The weight is out of 256, so t = 256 gives exactly b. Division truncates: from 0 to 255 at t =
// 128 gives 127.
TRgb Mix(TRgb a, TRgb b, int t) {
  return Rgb(a.r + (b.r - a.r) * t / 256, a.g + (b.g - a.g) * t / 256, a.b + (b.b - a.b) * t / 256);
}

// A state of 0 would stay 0 for good, which is why the constructor replaces a zero seed. Changing
// the shifts or the number of calls alters all later values of that generator.
uint32_t TRand::Next() {
  s_ ^= s_ << 13;
  s_ ^= s_ >> 17;
  s_ ^= s_ << 5;
  return s_;
}

// Each value 0..15 occurs once per 4 by 4 block, so testing for less than n picks n pixels in 16.
// The mask also works for negative coordinates: -1 maps to 3.
int Bayer4(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return m[y & 3][x & 3];
}

TCanvas::TCanvas(int width, int height, TRgb key) : w_(width), h_(height), px_(width * height, 0) {
  pal_[0] = key;
}

// The search starts at 1, so a colour equal to the key still gets an opaque index of its own. The
// 256th new colour throws, because indices must fit in a byte.
uint8_t TCanvas::Ink(TRgb c) {
  for (int i = 1; i < used_; ++i)
    if (pal_[i] == c) return static_cast<uint8_t>(i);
  if (used_ >= 256) throw std::runtime_error("picture uses more than 255 colours");
  pal_[used_] = c;
  return static_cast<uint8_t>(used_++);
}

// Outside reads as transparent, which lets Blit, CopyRect and the mask tests in FancyText look
// past the edges without checks.
uint8_t TCanvas::At(int x, int y) const { return Inside(x, y) ? px_[y * w_ + x] : 0; }

void TCanvas::SetIndex(int x, int y, uint8_t index) {
  if (Inside(x, y)) px_[y * w_ + x] = index;
}

// The colour is looked up once before the loops, so it takes a palette entry even when the
// rectangle is empty or wholly off the canvas.
void TCanvas::FillRect(int x, int y, int w, int h, TRgb c) {
  uint8_t i = Ink(c);
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) SetIndex(xx, yy, i);
}

void TCanvas::EraseRect(int x, int y, int w, int h) {
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) SetIndex(xx, yy, 0);
}

// Needs w and h of at least 1, because HLine and VLine swap reversed ends rather than drawing
// nothing.
void TCanvas::Frame(int x, int y, int w, int h, TRgb c) {
  HLine(x, x + w - 1, y, c);
  HLine(x, x + w - 1, y + h - 1, c);
  VLine(x, y, y + h - 1, c);
  VLine(x + w - 1, y, y + h - 1, c);
}

// Bresenham's line with both ends included. From (0,0) to (3,1) it sets (0,0), (1,0), (2,1) and
// (3,1).
void TCanvas::Line(int x0, int y0, int x1, int y1, TRgb c) {
  uint8_t i = Ink(c);
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    SetIndex(x0, y0, i);
    if (x0 == x1 && y0 == y1) break;
    // Taken before either step, so that the x step's change to err does not sway the y decision.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void TCanvas::HLine(int x0, int x1, int y, TRgb c) {
  uint8_t i = Ink(c);
  if (x0 > x1) std::swap(x0, x1);
  for (int x = x0; x <= x1; ++x) SetIndex(x, y, i);
}

void TCanvas::VLine(int x, int y0, int y1, TRgb c) {
  uint8_t i = Ink(c);
  if (y0 > y1) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) SetIndex(x, y, i);
}

void TCanvas::FillEllipse(int cx, int cy, int rx, int ry, TRgb c) {
  uint8_t i = Ink(c);
  if (rx <= 0 || ry <= 0) {
    SetIndex(cx, cy, i);
    return;
  }
  // Widened to long before multiplying, since the products compared below grow with the fourth
  // power of the radius.
  const long rx2 = static_cast<long>(rx) * rx, ry2 = static_cast<long>(ry) * ry;
  // The extra quarter term fills out flat ellipses. With radii 4 and 1 the limit is 16 + 4 = 20,
  // so the top row spans x from -2 to 2 instead of a single dot.
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x)
      if (x * x * ry2 + y * y * rx2 <= rx2 * ry2 + (rx2 + ry2) / 4) SetIndex(cx + x, cy + y, i);
}

// Plots the pixels that pass FillEllipse's test but have a direct neighbour that fails it, so the
// line lies exactly on the edge of a fill of the same size.
void TCanvas::Ellipse(int cx, int cy, int rx, int ry, TRgb c) {
  uint8_t i = Ink(c);
  const long rx2 = static_cast<long>(rx) * rx, ry2 = static_cast<long>(ry) * ry;
  auto in = [&](int x, int y) { return x * x * ry2 + y * y * rx2 <= rx2 * ry2 + (rx2 + ry2) / 4; };
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x)
      if (in(x, y) && (!in(x + 1, y) || !in(x - 1, y) || !in(x, y + 1) || !in(x, y - 1)))
        SetIndex(cx + x, cy + y, i);
}

// Scanline fill: each row collects its edge crossings, sorts them and fills between pairs, so
// overlapping parts follow the even-odd rule. A square from (0,0) to (4,4) fills columns 0..4 and
// rows 0..3, as the lowest row has no crossings.
void TCanvas::FillPolygon(const std::vector<std::pair<int, int>>& pts, TRgb c) {
  if (pts.size() < 3) return;
  uint8_t idx = Ink(c);
  int ymin = pts[0].second, ymax = pts[0].second;
  for (auto& p : pts) {
    ymin = std::min(ymin, p.second);
    ymax = std::max(ymax, p.second);
  }
  for (int y = ymin; y <= ymax; ++y) {
    std::vector<int> xs;
    for (size_t i = 0; i < pts.size(); ++i) {
      auto a = pts[i], b = pts[(i + 1) % pts.size()];
      if (a.second == b.second) continue;
      if (a.second > b.second) std::swap(a, b);
      // Half-open rows so that shared vertices are counted once.
      if (y < a.second || y >= b.second) continue;
      xs.push_back(a.first + (y - a.second) * (b.first - a.first) / (b.second - a.second));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = xs[i]; x <= xs[i + 1]; ++x) SetIndex(x, y, idx);
  }
}

void TCanvas::VGradient(int x, int y, int w, int h, TRgb top, TRgb bottom, int steps) {
  if (h <= 0 || steps < 1) return;
  for (int yy = 0; yy < h; ++yy) {
    // Position in sixteenths of a band, so that neighbouring bands dither.
    int pos = yy * (steps - 1) * 16 / std::max(1, h - 1);
    // With 4 steps over 31 rows, row 5 has pos 8: band 0, frac 8, so half its pixels already take
    // the next band's colour. Row 30 has pos 48, which is band 3 and exactly the bottom colour.
    int band = pos / 16, frac = pos % 16;
    TRgb a = Mix(top, bottom, band * 256 / std::max(1, steps - 1));
    TRgb b = Mix(top, bottom, std::min(steps - 1, band + 1) * 256 / std::max(1, steps - 1));
    uint8_t ia = Ink(a), ib = Ink(b);
    // The threshold uses canvas coordinates, so dithered areas that touch share one pattern.
    for (int xx = 0; xx < w; ++xx) SetIndex(x + xx, y + yy, Bayer4(x + xx, y + yy) < frac ? ib : ia);
  }
}

void TCanvas::Dither(int x, int y, int w, int h, TRgb a, TRgb b, int level) {
  uint8_t ia = Ink(a), ib = Ink(b);
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) SetIndex(xx, yy, Bayer4(xx, yy) < level ? ib : ia);
}

// Changes pixels and not the palette entry, so the same colour outside the rectangle stays.
// Transparent pixels never match, since Ink never returns 0.
void TCanvas::Recolor(int x, int y, int w, int h, TRgb from, TRgb to) {
  uint8_t f = Ink(from), t = Ink(to);
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx)
      if (Inside(xx, yy) && px_[yy * w_ + xx] == f) px_[yy * w_ + xx] = t;
}

void TCanvas::Outline(int x, int y, int w, int h, TRgb c) {
  uint8_t o = Ink(c);
  // Tests read this copy, otherwise fresh outline pixels would count as shape and the outline
  // would spread across the rectangle.
  std::vector<uint8_t> copy = px_;
  auto at = [&](int xx, int yy) {
    // Pixels beyond the rectangle count as empty, so a shape in the neighbouring cell of a sheet
    // draws no outline into this one.
    if (xx < x || yy < y || xx >= x + w || yy >= y + h || !Inside(xx, yy)) return uint8_t(0);
    return copy[yy * w_ + xx];
  };
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx)
      if (at(xx, yy) == 0 && (at(xx + 1, yy) || at(xx - 1, yy) || at(xx, yy + 1) || at(xx, yy - 1)))
        SetIndex(xx, yy, o);
}

void TCanvas::Blit(const TCanvas& src, int sx, int sy, int w, int h, int dx, int dy, bool skipZero,
                   bool mirror) {
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      // Mirroring reads the source row backwards: with sx 0 and w 24, column 0 comes from 23.
      int rx = mirror ? sx + w - 1 - xx : sx + xx;
      uint8_t i = src.At(rx, sy + yy);
      if (i == 0 && skipZero) continue;
      // The two palettes number their colours differently, so the colour is looked up again here.
      // Index 0 stays 0 whatever the two keys are.
      SetIndex(dx + xx, dy + yy, i == 0 ? 0 : Ink(src.pal_[i]));
    }
}

void TCanvas::CopyRect(int sx, int sy, int w, int h, int dx, int dy, bool skipZero) {
  // The whole source is read before anything is written, so the two rectangles may overlap.
  std::vector<uint8_t> tmp(w * h);
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) tmp[yy * w + xx] = At(sx + xx, sy + yy);
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx)
      if (!skipZero || tmp[yy * w + xx]) SetIndex(dx + xx, dy + yy, tmp[yy * w + xx]);
}

namespace {

// 5 by 7 capitals, digits and a little punctuation; one string of 7 rows
// of 5 dots per glyph.
struct TGlyph {
  char c;
  const char* rows;
};

// The space must stay last, as GlyphRows falls back to the last entry for characters without a
// glyph.
const TGlyph kFace[] = {
    {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...#####.#...##...##...#####."},
    {'C', ".#####....#....#....#....#.....####"}, {'D', "####.#...##...##...##...##...#####."},
    {'E', "######....####.#....#....#....#####"}, {'F', "######....####.#....#....#....#...."},
    {'G', ".#####....#....#..###...##...#.####"}, {'H', "#...##...#######...##...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."}, {'J', "..###...#....#....#....#.#..#..##.."},
    {'K', "#...##..#.###..#..#.#...##...##...#"}, {'L', "#....#....#....#....#....#....#####"},
    {'M', "#...###.###.#.##...##...##...##...#"}, {'N', "#...###..##.#.##..###...##...##...#"},
    {'O', ".###.#...##...##...##...##...#.###."}, {'P', "####.#...##...#####.#....#....#...."},
    {'Q', ".###.#...##...##...##.#.##..#..##.#"}, {'R', "####.#...##...#####.#..#.#...##...#"},
    {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
    {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...#.#.#..#.#...#.."},
    {'W', "#...##...##...##.#.##.#.##.#.#.#.#."}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
    {'Y', "#...##...#.#.#...#....#....#....#.."}, {'Z', "#####....#...#...#...#...#....#####"},
    {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#...#####"}, {'3', ".###.#...#....#..##.....##...#.###."},
    {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
    {'6', ".###.#....#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#....#.###."},
    {'.', "..............................##..."}, {',', ".........................##...#..#."},
    {'!', "..#....#....#....#....#.........#.."}, {'?', ".###.#...#....#...#...#.........#.."},
    {'\'', "..#....#...#......................."}, {'-', "...............###................."},
    {' ', "..................................."},
};

const char* GlyphRows(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const auto& g : kFace)
    if (g.c == c) return g.rows;
  return kFace[sizeof(kFace) / sizeof(kFace[0]) - 1].rows;
}

}  // namespace

// Each character advances 6 dots, less the gap after the last: two characters at scale 2 give 24 -
// 2 = 22 pixels.
int TCanvas::TextWidth(const std::string& s, int scale) {
  return s.empty() ? 0 : static_cast<int>(s.size()) * 6 * scale - scale;
}

void TCanvas::Text(int x, int y, const std::string& s, int scale, TRgb c) {
  uint8_t i = Ink(c);
  for (size_t n = 0; n < s.size(); ++n) {
    const char* rows = GlyphRows(s[n]);
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 5; ++col)
        if (rows[r * 5 + col] == '#')
          for (int yy = 0; yy < scale; ++yy)
            for (int xx = 0; xx < scale; ++xx)
              SetIndex(x + (static_cast<int>(n) * 6 + col) * scale + xx, y + r * scale + yy, i);
  }
}

// The order matters: the shadow goes down first, two pixels right and below the letters, then fill
// and rim paint over it. The rim reaches one pixel outside the letters, and (x, y) is the corner
// of the letters themselves.
void TCanvas::FancyText(int x, int y, const std::string& s, int scale, TRgb top, TRgb bottom, TRgb rim,
                        TRgb shadow) {
  const int w = TextWidth(s, scale) + 4, h = 7 * scale + 4;
  TCanvas mask(w, h);
  mask.Text(2, 2, s, scale, Rgb(255, 255, 255));
  auto on = [&](int xx, int yy) { return mask.At(xx, yy) != 0; };
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx)
      if (on(xx - 1, yy - 1) && !on(xx, yy)) Plot(x - 2 + xx + 1, y - 2 + yy + 1, shadow);
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      if (on(xx, yy)) {
        int t = (yy - 2) * 256 / (7 * scale);
        // Four bands keep the palette small and read as engraved metal.
        Plot(x - 2 + xx, y - 2 + yy, Mix(top, bottom, (t / 64) * 85));
      } else if (on(xx + 1, yy) || on(xx - 1, yy) || on(xx, yy + 1) || on(xx, yy - 1) ||
                 on(xx + 1, yy + 1) || on(xx - 1, yy - 1) || on(xx + 1, yy - 1) || on(xx - 1, yy + 1)) {
        Plot(x - 2 + xx, y - 2 + yy, rim);
      }
    }
}

// Returns base minus the wave sum, so crests give smaller values. Amplitude 16 adds waves of 16,
// 8, 4 and 2, so results can reach about 30 either side of base. The phases are drawn from the
// generator before the jitter.
std::vector<int> TCanvas::Ridge(int width, int base, int amplitude, uint32_t seed, bool wrap) {
  TRand r(seed);
  std::vector<int> h(width);
  // Sum of triangle waves with seeded phases: cheap, integer and, when the
  // periods divide the width, seamless across the wrap.
  const int periods[4] = {width, width / 2, width / 4, width / 8};
  int phase[4], amp[4] = {amplitude, amplitude / 2, amplitude / 4, amplitude / 8};
  for (int& p : phase) p = r.Below(width);
  for (int x = 0; x < width; ++x) {
    int v = 0;
    for (int k = 0; k < 4; ++k) {
      // Widths under 8 make the shortest period 0, and the modulo below needs at least 1.
      int per = periods[k] > 0 ? periods[k] : 1;
      int t = ((x + phase[k]) % per) * 512 / per;  // 0..511
      int tri = t < 256 ? t : 511 - t;               // 0..255
      v += amp[k] * (tri - 128) / 128;
    }
    h[x] = base - v + (wrap ? 0 : 0) + r.Range(-1, 1);
  }
  return h;
}

}  // namespace demo
