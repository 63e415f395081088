/*
 * Converts true-colour pixels to palette indices and measures the loss. ReduceColors checks the
 * input and calls Reduce, which first numbers the colours as they appear, using TExactColors. If
 * that runs out of entries, Reduce starts again with a histogram, from which MedianCut and Refine
 * make a palette and TNearest assigns each cell a colour. The palette vectors are 0-based while
 * stored pixel values are one higher, since 0 marks transparency. Pixels are read blue first, with
 * alpha as the fourth byte at 32 bits.
 */
#include "graphics/KivrelColorReduce.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace vsk {

int CountOpaqueColors(const TKivrelBitmap& trueColor);

namespace {

constexpr int kPaletteColors = 255;  // entries 1..255; 0 is transparent
constexpr int kCells = 1 << 16;      // one per 5-6-5 colour of the board
constexpr int kRefineRounds = 2;

struct TRgb {
  int r = 0, g = 0, b = 0;
};

inline uint32_t Key24(const uint8_t* p) { return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]; }
// Red 200, green 100, blue 50 become 25, 25 and 6, which pack into 25 * 2048 + 25 * 32 + 6 =
// 52006.
inline uint32_t Cell(const uint8_t* p) { return uint32_t(p[2] >> 3) << 11 | uint32_t(p[1] >> 2) << 5 | uint32_t(p[0] >> 3); }

template <size_t Bpp>
inline bool Transparent(const uint8_t* p) {
  if constexpr (Bpp == 4) return p[3] < kOpaqueAlpha;
  return false;
}

// Open-addressing set of at most 255 colours, each with its palette index.
class TExactColors {
 public:
  TExactColors() { keys_.fill(kEmpty); }
  // The index of `key`, adding it when new; 0 when the set is full.
  uint8_t IndexOf(uint32_t key, std::vector<TRgb>& palette) {
    // The product wraps at 32 bits and its top 10 bits pick one of 1024 slots. At most 255 are
    // ever filled, so the probing below always meets the key or an empty slot.
    size_t slot = (key * 2654435761u) >> (32 - kBits);
    for (;;) {
      if (keys_[slot] == key) return values_[slot];
      if (keys_[slot] == kEmpty) {
        if (palette.size() >= size_t{kPaletteColors}) return 0;
        keys_[slot] = key;
        palette.push_back({int(key >> 16), int((key >> 8) & 255), int(key & 255)});
        // Read after the push, so the first colour gets 1 and 0 stays free to mean "full".
        values_[slot] = static_cast<uint8_t>(palette.size());
        return values_[slot];
      }
      slot = (slot + 1) & (kSize - 1);
    }
  }

 private:
  static constexpr int kBits = 10;
  static constexpr size_t kSize = size_t{1} << kBits;
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  std::array<uint32_t, kSize> keys_;
  std::array<uint8_t, kSize> values_{};
};

// One occupied histogram cell: the sums of the pixels that fall in it.
struct TCellSums {
  // Integer sums can be added and removed without rounding. `sq` adds the squares of all three
  // channels, which lets Sse work without going back to the pixels.
  uint64_t n = 0, r = 0, g = 0, b = 0, sq = 0;
  void Add(const TCellSums& o) {
    n += o.n;
    r += o.r;
    g += o.g;
    b += o.b;
    sq += o.sq;
  }
  // `o` must already be part of this sum, or the unsigned fields wrap.
  void Sub(const TCellSums& o) {
    n -= o.n;
    r -= o.r;
    g -= o.g;
    b -= o.b;
    sq -= o.sq;
  }
  // Sum of squared distances of the pixels to their mean.
  double Sse() const {
    if (n == 0) return 0;
    const double dn = double(n);
    return double(sq) - (double(r) * double(r) + double(g) * double(g) + double(b) * double(b)) / dn;
  }
  TRgb Mean() const {
    const double dn = double(n);
    return {int(std::lround(double(r) / dn)), int(std::lround(double(g) / dn)), int(std::lround(double(b) / dn))};
  }
  double MeanOf(int axis) const { return double(axis == 0 ? r : axis == 1 ? g : b) / double(n); }
};

struct TBox {
  size_t begin = 0, end = 0;  // range of the occupied-cell list
  TCellSums sums;
  double sse = 0;
};

// Nearest palette colour by squared distance; the palette sorted by green
// lets the search stop once the green distance alone is worse.
class TNearest {
 public:
  // Keeps a reference to the palette beside a sorted copy of its greens, so the palette must
  // outlive this object and stay unchanged while Find is in use.
  explicit TNearest(const std::vector<TRgb>& palette) : palette_(palette), order_(palette.size()) {
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = int(i);
    std::sort(order_.begin(), order_.end(), [&](int a, int b) {
      return palette_[a].g != palette_[b].g ? palette_[a].g < palette_[b].g : a < b;
    });
    for (int i : order_) greens_.push_back(palette_[i].g);
  }

  // Starts at the wanted green and walks outwards both ways until neither side can do better.
  // Returns a 0-based index, the lowest one among equal distances, and needs a palette with at
  // least one colour.
  int Find(const TRgb& c) const {
    const size_t start = size_t(std::lower_bound(greens_.begin(), greens_.end(), c.g) - greens_.begin());
    int best = -1, bestDist = std::numeric_limits<int>::max();
    auto consider = [&](size_t k) {
      const TRgb& p = palette_[order_[k]];
      const int dr = p.r - c.r, dg = p.g - c.g, db = p.b - c.b;
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDist || (d == bestDist && order_[k] < best)) {
        bestDist = d;
        best = order_[k];
      }
    };
    size_t up = start, down = start;
    for (;;) {
      bool moved = false;
      if (up < greens_.size()) {
        const int dg = greens_[up] - c.g;
        // Equality goes on, since a lower index may still win a tie. With a best distance of 25, a
        // green 6 away scores 36 and closes this side, as those beyond it are no nearer.
        if (dg * dg <= bestDist) {
          consider(up++);
          moved = true;
        } else {
          up = greens_.size();
        }
      }
      if (down > 0) {
        const int dg = c.g - greens_[down - 1];
        if (dg * dg <= bestDist) {
          consider(--down);
          moved = true;
        } else {
          down = 0;
        }
      }
      if (!moved) return best;
    }
  }

 private:
  const std::vector<TRgb>& palette_;
  std::vector<int> order_;
  std::vector<int> greens_;
};

// Splits the histogram's occupied cells into at most 255 boxes, always the
// box whose pixels lie farthest from their mean, at the point along its
// widest axis that leaves the least error on both sides.
std::vector<TRgb> MedianCut(const std::vector<TCellSums>& cells, std::vector<uint32_t>& occupied) {
  std::vector<TBox> boxes(1);
  boxes[0].begin = 0;
  boxes[0].end = occupied.size();
  for (uint32_t c : occupied) boxes[0].sums.Add(cells[c]);
  boxes[0].sse = boxes[0].sums.Sse();
  std::vector<TCellSums> prefix;
  while (boxes.size() < size_t{kPaletteColors}) {
    // `pick` equal to the box count means no box can be split. A box of one cell is never divided,
    // so colours that fall into 40 cells give at most 40 boxes.
    size_t pick = boxes.size();
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].end - boxes[i].begin >= 2 && boxes[i].sse > 0 && (pick == boxes.size() || boxes[i].sse > boxes[pick].sse))
        pick = i;
    if (pick == boxes.size()) break;
    TBox& box = boxes[pick];
    // The axis along which the cell means spread most, weighted by pixels.
    int axis = 0;
    double bestVar = -1;
    for (int a = 0; a < 3; ++a) {
      // Cell means 10 and 20 with 1 and 3 pixels give s 70, s2 1300 and w 4, so the spread is 1300
      // - 4900 / 4 = 75.
      double s = 0, s2 = 0, w = 0;
      for (size_t i = box.begin; i < box.end; ++i) {
        const TCellSums& c = cells[occupied[i]];
        const double m = c.MeanOf(a);
        s += double(c.n) * m;
        s2 += double(c.n) * m * m;
        w += double(c.n);
      }
      const double var = s2 - s * s / w;
      if (var > bestVar) {
        bestVar = var;
        axis = a;
      }
    }
    // Reorders only this box's stretch of the list, so the ranges of the other boxes stay valid.
    // Equal means fall back to the cell number, which keeps the result repeatable.
    std::sort(occupied.begin() + long(box.begin), occupied.begin() + long(box.end), [&](uint32_t x, uint32_t y) {
      const double mx = cells[x].MeanOf(axis), my = cells[y].MeanOf(axis);
      return mx != my ? mx < my : x < y;
    });
    TCellSums left;
    size_t split = box.begin + 1;
    double bestSse = std::numeric_limits<double>::max();
    TCellSums bestLeft;
    // Stops one cell short of the end so that both halves get at least one.
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
      left.Add(cells[occupied[i]]);
      TCellSums right = box.sums;
      right.Sub(left);
      const double sse = left.Sse() + right.Sse();
      if (sse < bestSse) {
        bestSse = sse;
        split = i + 1;
        bestLeft = left;
      }
    }
    TBox second;
    second.begin = split;
    second.end = box.end;
    second.sums = box.sums;
    second.sums.Sub(bestLeft);
    second.sse = second.sums.Sse();
    // The left half takes over the picked box in place. `box` points into the vector, so it must
    // be finished with before push_back, which may move the elements.
    box.end = split;
    box.sums = bestLeft;
    box.sse = box.sums.Sse();
    boxes.push_back(second);
  }
  std::vector<TRgb> palette;
  for (const TBox& b : boxes) palette.push_back(b.sums.Mean());
  return palette;
}

// Moves each colour to the mean of the cells nearest to it.
void Refine(const std::vector<TCellSums>& cells, const std::vector<uint32_t>& occupied, std::vector<TRgb>& palette) {
  for (int round = 0; round < kRefineRounds; ++round) {
    std::vector<TCellSums> sums(palette.size());
    {
      // The inner scope ends the search object before the palette it refers to is changed.
      TNearest nearest(palette);
      for (uint32_t c : occupied) sums[size_t(nearest.Find(cells[c].Mean()))].Add(cells[c]);
    }
    for (size_t i = 0; i < palette.size(); ++i)
      if (sums[i].n) palette[i] = sums[i].Mean();
  }
}

template <size_t Bpp>
TColorReduction Reduce(const TKivrelBitmap& in, TKivrelBitmap& out) {
  TColorReduction result;
  const int w = in.Width(), h = in.Height();
  std::vector<TRgb> palette;
  bool haveKey = false;
  TRgb key;
  auto noteTransparent = [&](const uint8_t* p) {
    result.anyTransparent = true;
    if (!haveKey) {
      key = {p[2], p[1], p[0]};
      haveKey = true;
    }
  };

  // First try to keep every colour: most pictures drawn by hand have few.
  {
    TExactColors exact;
    // No 24-bit key has this value, so the first opaque pixel always asks the set; runs of one
    // colour then skip the lookup.
    uint32_t lastKey = 0xFFFFFFFFu;
    uint8_t lastIndex = 0;
    for (int y = 0; y < h && result.exact; ++y) {
      const uint8_t* src = in.ScanLine(y);
      uint8_t* dst = out.ScanLine(y);
      for (int x = 0; x < w; ++x, src += Bpp) {
        if (Transparent<Bpp>(src)) {
          noteTransparent(src);
          dst[x] = 0;
          continue;
        }
        const uint32_t k = Key24(src);
        if (k != lastKey) {
          lastIndex = exact.IndexOf(k, palette);
          if (lastIndex == 0) {
            // Ends the row loop as well. The indices written so far are all overwritten by the
            // second method.
            result.exact = false;
            break;
          }
          lastKey = k;
        }
        dst[x] = lastIndex;
      }
    }
  }

  if (!result.exact) {
    std::vector<TCellSums> cells(kCells);
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = in.ScanLine(y);
      for (int x = 0; x < w; ++x, src += Bpp) {
        if (Transparent<Bpp>(src)) {
          // The first pass may have met this pixel already; haveKey makes sure the first
          // transparent colour stays.
          noteTransparent(src);
          continue;
        }
        TCellSums& c = cells[Cell(src)];
        const uint32_t r = src[2], g = src[1], b = src[0];
        ++c.n;
        c.r += r;
        c.g += g;
        c.b += b;
        c.sq += r * r + g * g + b * b;
      }
    }
    result.colors = CountOpaqueColors(in);
    std::vector<uint32_t> occupied;
    for (uint32_t c = 0; c < uint32_t(kCells); ++c)
      if (cells[c].n) occupied.push_back(c);
    palette = MedianCut(cells, occupied);
    Refine(cells, occupied, palette);
    std::vector<uint8_t> cellIndex(kCells, 0);
    {
      TNearest nearest(palette);
      // The search runs once per occupied cell rather than once per pixel. Adding 1 steps over the
      // transparent entry, so palette position 254 becomes 255 and still fits a byte.
      for (uint32_t c : occupied) cellIndex[c] = static_cast<uint8_t>(nearest.Find(cells[c].Mean()) + 1);
    }
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = in.ScanLine(y);
      uint8_t* dst = out.ScanLine(y);
      for (int x = 0; x < w; ++x, src += Bpp) dst[x] = Transparent<Bpp>(src) ? 0 : cellIndex[Cell(src)];
    }
  } else {
    result.colors = int(palette.size());
  }

  out.Palette.fill(TPaletteEntry{});
  if (haveKey) out.Palette[0] = TPaletteEntry{uint8_t(key.r), uint8_t(key.g), uint8_t(key.b), 0};
  for (size_t i = 0; i < palette.size(); ++i)
    out.Palette[i + 1] = TPaletteEntry{uint8_t(palette[i].r), uint8_t(palette[i].g), uint8_t(palette[i].b), 0};
  return result;
}

template <size_t Bpp>
int CountColors(const TKivrelBitmap& in) {
  // One bit for each possible 24-bit colour, 2 MiB in all: the key's upper 18 bits choose the word
  // and its lower 6 the bit.
  std::vector<uint64_t> seen((uint64_t{1} << 24) / 64, 0);
  int distinct = 0;
  for (int y = 0; y < in.Height(); ++y) {
    const uint8_t* src = in.ScanLine(y);
    for (int x = 0; x < in.Width(); ++x, src += Bpp) {
      if (Transparent<Bpp>(src)) continue;
      const uint32_t k = Key24(src);
      uint64_t& word = seen[k >> 6];
      const uint64_t bit = uint64_t{1} << (k & 63);
      if (!(word & bit)) {
        word |= bit;
        ++distinct;
      }
    }
  }
  return distinct;
}

}  // namespace

int CountOpaqueColors(const TKivrelBitmap& trueColor) {
  if (!trueColor.TrueColor()) throw EInvalidGraphic(kMsgInvalidPicture, "not a true-colour picture");
  return trueColor.BitsPerPixel() == 32 ? CountColors<4>(trueColor) : CountColors<3>(trueColor);
}

TColorReduction ReduceColors(const TKivrelBitmap& trueColor, TKivrelBitmap& out) {
  if (!trueColor.TrueColor()) throw EInvalidGraphic(kMsgInvalidPicture, "not a true-colour picture");
  // Built apart from `out`, so a throw during the reduction leaves `out` as it was, and both
  // arguments may be the same bitmap.
  TKivrelBitmap reduced;
  reduced.SetFormat(8, trueColor.Width(), trueColor.Height());
  const TColorReduction r =
      trueColor.BitsPerPixel() == 32 ? Reduce<4>(trueColor, reduced) : Reduce<3>(trueColor, reduced);
  out = std::move(reduced);
  return r;
}

double ReductionPsnr(const TKivrelBitmap& original, const TKivrelBitmap& reduced) {
  const size_t bpp = original.BytesPerPixel();
  double sum = 0;
  uint64_t samples = 0;
  for (int y = 0; y < original.Height(); ++y) {
    const uint8_t* src = original.ScanLine(y);
    const uint8_t* idx = reduced.ScanLine(y);
    for (int x = 0; x < original.Width(); ++x, src += bpp) {
      if (bpp == 4 && src[3] < kOpaqueAlpha) continue;
      const TPaletteEntry& p = reduced.Palette[idx[x]];
      const double dr = double(p.Red) - src[2], dg = double(p.Green) - src[1], db = double(p.Blue) - src[0];
      sum += dr * dr + dg * dg + db * db;
      samples += 3;
    }
  }
  // A picture without opaque pixels also ends here, before the division by `samples`.
  if (sum == 0 || samples == 0) return std::numeric_limits<double>::infinity();
  // With every channel off by 1 the mean squared error is 1, giving about 48.13 dB.
  return 10.0 * std::log10(255.0 * 255.0 / (sum / double(samples)));
}

}  // namespace vsk
