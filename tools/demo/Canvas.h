#pragma once
// A palettised drawing surface for the demo game's pictures.
//
// Pictures are drawn with RGB colours; the canvas hands out palette indices
// on first use, so a picture's palette holds exactly the colours it uses.
// Index 0 is the transparent key of every sheet and is only ever written on
// purpose (Clear, Erase). Everything is integer arithmetic and a seeded
// generator, so every build draws the same bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct TRgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const TRgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

TRgb Rgb(int r, int g, int b);
// Lighter (amount > 0) or darker (amount < 0) by a percentage.
TRgb Shade(TRgb c, int amount);
// Blend of a and b, t in 0..256 (0 gives a).
TRgb Mix(TRgb a, TRgb b, int t);

// A small deterministic generator (xorshift), one per picture.
class TRand {
 public:
  explicit TRand(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next();
  // 0 .. n-1
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  int Range(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  uint32_t s_;
};

// 4 by 4 ordered dither threshold, 0..15.
int Bayer4(int x, int y);

class TCanvas {
 public:
  TCanvas(int width, int height, TRgb key = Rgb(0, 0, 0));

  int Width() const { return w_; }
  int Height() const { return h_; }
  const std::vector<uint8_t>& Pixels() const { return px_; }
  const std::array<TRgb, 256>& Palette() const { return pal_; }
  int ColorCount() const { return used_; }

  // Palette index of a colour, added when new (never 0).
  uint8_t Ink(TRgb c);
  uint8_t At(int x, int y) const;
  TRgb ColorAt(int x, int y) const { return pal_[At(x, y)]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

  void SetIndex(int x, int y, uint8_t index);
  void Plot(int x, int y, TRgb c) { SetIndex(x, y, Ink(c)); }
  void Erase(int x, int y) { SetIndex(x, y, 0); }
  void Clear() { px_.assign(px_.size(), 0); }

  void FillRect(int x, int y, int w, int h, TRgb c);
  void EraseRect(int x, int y, int w, int h);
  void Frame(int x, int y, int w, int h, TRgb c);
  void Line(int x0, int y0, int x1, int y1, TRgb c);
  void HLine(int x0, int x1, int y, TRgb c);
  void VLine(int x, int y0, int y1, TRgb c);
  void FillEllipse(int cx, int cy, int rx, int ry, TRgb c);
  void Ellipse(int cx, int cy, int rx, int ry, TRgb c);
  void FillCircle(int cx, int cy, int r, TRgb c) { FillEllipse(cx, cy, r, r, c); }
  void FillPolygon(const std::vector<std::pair<int, int>>& points, TRgb c);
  // Vertical gradient from top to bottom colour in `steps` bands, dithered.
  void VGradient(int x, int y, int w, int h, TRgb top, TRgb bottom, int steps);
  // Two colours mixed by an ordered dither, level 0..16 of b.
  void Dither(int x, int y, int w, int h, TRgb a, TRgb b, int level);
  // Replace every pixel of colour `from` in the rectangle.
  void Recolor(int x, int y, int w, int h, TRgb from, TRgb to);
  // One-pixel dark outline around every non-transparent shape in a rectangle.
  void Outline(int x, int y, int w, int h, TRgb c);

  // Copy a rectangle of another canvas (index 0 skipped when `skipZero`).
  void Blit(const TCanvas& src, int sx, int sy, int w, int h, int dx, int dy, bool skipZero = true,
            bool mirror = false);
  // Copy a rectangle of this canvas to another place of itself.
  void CopyRect(int sx, int sy, int w, int h, int dx, int dy, bool skipZero = false);

  // Text in the built-in 5 by 7 face, each dot a `scale` square.
  void Text(int x, int y, const std::string& s, int scale, TRgb c);
  static int TextWidth(const std::string& s, int scale);
  // Display lettering: a vertical gradient fill, a dark rim and a drop shadow.
  void FancyText(int x, int y, const std::string& s, int scale, TRgb top, TRgb bottom, TRgb rim,
                 TRgb shadow);
  // A ridge line: for each column the height of a skyline made of a few
  // waves of the given periods (in pixels, so a period that divides the width
  // wraps around) plus seeded jitter.
  static std::vector<int> Ridge(int width, int base, int amplitude, uint32_t seed, bool wrap);

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
  std::array<TRgb, 256> pal_{};
  int used_ = 1;
};

}  // namespace demo
