/*
 * Turns 256-colour pictures into RGB565 pixels on a board. A sheet holds palette indices and a
 * colour palette; UpdatePalette works tones, flashes and brightness into HiColorPalette, which the
 * drawing code reads, so a change to Palette shows after UpdatePalette has run. Drawing lets
 * PrepareSheet bring the sheet to the board's brightness, clips, picks a PutRow variant through
 * Dispatch and writes row by row. Stretched, turned and zoomed wave pictures first gather their
 * indices in the board's one scratch row. The palette stamp tells TKivrelColourCache when its
 * ready colours are out of date. Loading goes through LoadGuarded, which leaves a cleared sheet
 * when a picture fails.
 */
#include "graphics/KivrelSheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/Clamp.h"
#include "graphics/ImageFile.h"
#include "graphics/KivrelColorReduce.h"
#include "graphics/KivrelXyz.h"

namespace vsk {

namespace {

// A full turn has 256 steps, so an angle fits a byte: step 64 is a quarter turn with sine 1, step
// 128 a half turn with cosine -1.
struct TTrigTables {
  std::array<double, 256> sin{};
  std::array<double, 256> cos{};
  TTrigTables() {
    for (int i = 0; i < 256; ++i) {
      sin[i] = std::sin(i * M_PI / 128);
      cos[i] = std::cos(i * M_PI / 128);
    }
  }
};

// The tables are built on the first call, so they do not depend on the order in which static
// objects are set up.
const TTrigTables& Trig() {
  static const TTrigTables tables;
  return tables;
}

// Halves go to the even neighbour (the default rounding mode).
double RoundEven(double v) { return std::nearbyint(v); }

// The comparison is negated so that NaN, which fails every comparison, ends at the lowest int
// instead of reaching the cast, where it would be undefined. 2.5 gives 2 and 3.5 gives 4.
int RoundToInt(double v) {
  v = RoundEven(v);
  if (!(v > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// Drops the fraction toward zero, so -1.9 gives -1. NaN and values too low end at the lowest int,
// as in RoundToInt.
int TruncToInt(double v) {
  if (!(v > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// The limit lies below 2^63 (about 9.2e18), so the cast stays defined for huge quotients such as a
// step divided by a tiny zoom. NaN takes the negative end.
int64_t TruncToInt64(double v) {
  constexpr double kLimit = 4.0e18;
  if (!(v > -kLimit)) return static_cast<int64_t>(-kLimit);
  if (v > kLimit) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(v);
}

// Tone against a channel's top value: above 100 moves toward it, below 100
// scales toward 0.
int ApplyFactor(int v, int factor, int top) {
  // With top 31 and v 10, factor 150 gives 10 + 50 * 21 / 100 = 20 and factor 50 gives 5. Factor 0
  // ends at 0 and factor 200 at the top value, so factors within 0..200 keep v in range.
  if (factor > 100) return v + (factor - 100) * (top - v) / 100;
  if (factor < 100) return factor * v / 100;
  return v;
}

// Per-channel blend of two RGB565 colours with weights a + b = 257. Each
// channel sits in its own 16-bit lane of a 64-bit word, so one multiply
// handles all three without the lanes spilling into each other.
inline uint64_t Spread(uint16_t c) {
  // Blue stays at bit 0, green moves from bit 5 to bit 16 and red from bit 11 to bit 32.
  return (c & 0x001Fu) | (static_cast<uint64_t>(c & 0x07E0u) << 11) |
         (static_cast<uint64_t>(c & 0xF800u) << 21);
}

inline uint16_t Blend(uint16_t src, uint16_t dst, uint32_t a, uint32_t b) {
  // A lane's sum is at most 63 * 257 = 16191, well under 16 bits. The shift by 8 leaves each
  // result at its lane's start and its fraction in the bits below, which the masks remove. Weights
  // adding up to 257 keep equal colours unchanged: 31 * 257 >> 8 is 31.
  uint64_t x = (Spread(src) * a + Spread(dst) * b) >> 8;
  return static_cast<uint16_t>((x & 0x1Fu) | ((x >> 11) & 0x07E0u) | ((x >> 21) & 0xF800u));
}

// The four inner loops (transparent or not, opaque or blended) share this
// pixel step; the template lets each be compiled without branches on them.
template <bool kTransparent, bool kBlend>
inline void PutPixel(uint16_t& dst, uint8_t index, uint16_t colour, uint32_t a, uint32_t b) {
  const uint16_t src = kBlend ? Blend(colour, dst, a, b) : colour;
  if (kTransparent) {
    // Masked rather than branched: transparent pixels come in no pattern a
    // branch predictor could learn.
    const uint16_t keep = static_cast<uint16_t>(index == 0 ? 0xFFFF : 0);
    dst = static_cast<uint16_t>((src & ~keep) | (dst & keep));
  } else {
    dst = src;
  }
}

// A run of palette indices onto a run of board pixels, eight at a time where
// SSE2 is there: every
// channel product (at most 257 * 63) fits a 16-bit lane, so the result is the
// same as the scalar formula.
//
// With `ready` the colours come from there (the indices still decide what is
// transparent) instead of through the palette.
template <bool kTransparent, bool kBlend, bool kReady = false>
void PutRow(uint16_t* dst, const uint8_t* idx, int64_t n, const uint16_t* pal, uint32_t a, uint32_t b,
            const uint16_t* ready = nullptr) {
  int64_t i = 0;
  // An opaque, unblended row with ready colours depends neither on the indices nor on the board,
  // so it is copied whole.
  if constexpr (kReady && !kTransparent && !kBlend) {
    std::memcpy(dst, ready, static_cast<size_t>(n) * sizeof(uint16_t));
    return;
  }
#if defined(__SSE2__)
  {
    const __m128i va = _mm_set1_epi16(static_cast<int16_t>(a)), vb = _mm_set1_epi16(static_cast<int16_t>(b));
    const __m128i m5 = _mm_set1_epi16(31), m6 = _mm_set1_epi16(63), zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
      const uint8_t* p = idx + i;
      // The arguments run from the lowest lane up, so pixel i lands in lane i and the store below
      // keeps the order.
      const __m128i s = kReady ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(ready + i)) : _mm_setr_epi16(static_cast<int16_t>(pal[p[0]]), static_cast<int16_t>(pal[p[1]]),
                                       static_cast<int16_t>(pal[p[2]]), static_cast<int16_t>(pal[p[3]]),
                                       static_cast<int16_t>(pal[p[4]]), static_cast<int16_t>(pal[p[5]]),
                                       static_cast<int16_t>(pal[p[6]]), static_cast<int16_t>(pal[p[7]]));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      __m128i out = s;
      if constexpr (kBlend) {
        auto mix = [&](__m128i cs, __m128i cd) {
          // The low halves of the products are enough because the weighted sum stays at or below
          // 16191. The shift by 8 then matches Blend.
          return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(cs, va), _mm_mullo_epi16(cd, vb)), 8);
        };
        const __m128i r = mix(_mm_srli_epi16(s, 11), _mm_srli_epi16(d, 11));
        const __m128i g = mix(_mm_and_si128(_mm_srli_epi16(s, 5), m6), _mm_and_si128(_mm_srli_epi16(d, 5), m6));
        const __m128i bl = mix(_mm_and_si128(s, m5), _mm_and_si128(d, m5));
        out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), bl);
      }
      if constexpr (kTransparent) {
        // The indices are widened to 16 bits so that the comparison yields one full mask per
        // pixel, in the same lane as its colour.
        const __m128i ix = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        const __m128i keep = _mm_cmpeq_epi16(ix, zero);
        out = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, out));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
  }
#endif
  // Finishes the up to seven pixels the vector loop left over, or does the whole row without SSE2.
  // i carries on from where that loop stopped.
  for (; i < n; ++i) PutPixel<kTransparent, kBlend>(dst[i], idx[i], kReady ? ready[i] : pal[idx[i]], a, b);
}

// Weights for Blend: a for the sheet's colour, b for the board's. With blend false the drawing
// loops ignore both.
struct TOpacity {
  bool blend;
  uint32_t a;
  uint32_t b;
};

// Opacity outside 0..255 is taken as the nearest end.
TOpacity OpacityOf(const TKivrelSheet& sheet) {
  // The weights always add up to 257. Opacity 128 gives a = 129 and b = 128. Opacity 0 gives a = 1
  // and b = 256, which leaves the board as it was, since a channel below 256 vanishes in the
  // shift. At 255 blending is switched off and the colour is stored directly.
  int o = Clamp(sheet.Opacity, 0, 255);
  uint32_t a = static_cast<uint32_t>(o) + 1;
  return TOpacity{o < 255, a, 257 - a};
}

// Calls fn.template operator()<kTransparent, kBlend>() for the sheet's mode.
template <typename Fn>
void Dispatch(const TKivrelSheet& sheet, bool blend, Fn&& fn) {
  if (sheet.Transparent) {
    if (blend) {
      fn.template operator()<true, true>();
    } else {
      fn.template operator()<true, false>();
    }
  } else if (blend) {
    fn.template operator()<false, true>();
  } else {
    fn.template operator()<false, false>();
  }
}

// Natural-size clipping: source against its size first, then destination.
// Returns false when nothing is left.
struct TClip {
  // One source corner and one destination corner share a single size. The fields are 64-bit so
  // that adding int coordinates and sizes cannot overflow.
  int64_t sx, sy, dx, dy, w, h;
};

// Trimming the left or top of one side moves the other side's corner by the same amount, so the
// remaining pixels keep their places: sx = -3, dx = 5, w = 10 becomes sx = 0, dx = 8, w = 7. The
// destination step keeps sx + w unchanged or makes it smaller, so the source limits stay met.
// Sizes may turn negative on the way and are tested once at the end; after false the clip must not
// be used.
bool ClipCopy(TClip& c, int64_t srcW, int64_t srcH, int64_t dstW, int64_t dstH) {
  if (c.sx < 0) {
    c.w += c.sx;
    c.dx -= c.sx;
    c.sx = 0;
  }
  if (c.sx + c.w > srcW) c.w = srcW - c.sx;
  if (c.sy < 0) {
    c.h += c.sy;
    c.dy -= c.sy;
    c.sy = 0;
  }
  if (c.sy + c.h > srcH) c.h = srcH - c.sy;
  if (c.dx < 0) {
    c.w += c.dx;
    c.sx -= c.dx;
    c.dx = 0;
  }
  if (c.dx + c.w > dstW) c.w = dstW - c.dx;
  if (c.dy < 0) {
    c.h += c.dy;
    c.sy -= c.dy;
    c.dy = 0;
  }
  if (c.dy + c.h > dstH) c.h = dstH - c.dy;
  return c.w > 0 && c.h > 0;
}

// Proportional clipping of one axis: [start, start + len) against
// [0, limit), with the other side's span scaled to match.
void ClipProportional(int64_t& start, int64_t& len, int64_t limit, int64_t& otherStart, int64_t& otherLen) {
  // An empty span would be a zero divisor below, so it is left untouched for the caller to test.
  if (len <= 0) return;
  if (start < 0) {
    int64_t newLen = len + start;
    if (newLen > 0) {
      int64_t scaled = otherLen * newLen / len;
      // Both lines need otherLen as it was, hence the new length waits in scaled. With start -10,
      // len 40 and the other side 0 long 80, 30 of 40 remain: the other side starts at 20 and is
      // 60 long.
      otherStart -= start * otherLen / len;
      otherLen = scaled;
    }
    // When the span lies wholly before 0 the other side stays unscaled, and the non-positive len
    // tells the caller that nothing is left.
    len = newLen;
    start = 0;
    if (len <= 0) return;
  }
  if (start + len > limit) {
    int64_t newLen = limit - start;
    // At least one unit is kept, so a narrow span does not vanish through rounding: 3 * 10 / 100
    // would be 0. If start is at or past the limit, len becomes zero or negative while the other
    // side becomes 1, so callers have to look at both.
    otherLen = std::max<int64_t>(1, otherLen * newLen / len);
    len = newLen;
  }
}

// Steps from p (inside [lo, hi)) by d that stay inside, p itself included.
int64_t RunLength(int64_t p, int64_t d, int64_t lo, int64_t hi) {
  // From p = 5 with d = 3 and hi = 12 the positions 5, 8 and 11 are inside, and (12 - 1 - 5) / 3 +
  // 1 gives 3. A step of 0 stays inside for good, so the caller must limit the result.
  if (d > 0) return (hi - 1 - p) / d + 1;
  if (d < 0) return (p - lo) / -d + 1;
  return std::numeric_limits<int64_t>::max();
}

// Steps from p by d that certainly stay outside [lo, hi) within one turn
// of the 32-bit wrap (at least 1 when p is outside, 0 when inside).
int64_t SkipLength(int64_t p, int64_t d, int64_t lo, int64_t hi) {
  constexpr int64_t kTurn = int64_t{1} << 32;
  if (p >= lo && p < hi) return 0;
  if (d == 0) return std::numeric_limits<int64_t>::max();
  // Moving up from below lo, the division rounds up to the first step at or past lo: p = 2, lo =
  // 10, d = 3 gives 3 steps, to 11. Moving down, the count ends with the step that passes below 0
  // and so wraps round.
  if (p < lo) return d > 0 ? (lo - p + d - 1) / d : p / -d + 1;
  // Moving down from above, the count ends with the first step below hi. Moving up, it ends with
  // the step that completes the turn, after which the caller has to test the position afresh.
  return d < 0 ? (p - hi) / -d + 1 : (kTurn - p + d - 1) / d;
}

}  // namespace

// The cast to a byte wraps the angle into one turn, so -64 reads entry 192 and 256 reads entry 0.
double Sin256(int angle) { return Trig().sin[static_cast<uint8_t>(angle)]; }
double Cos256(int angle) { return Trig().cos[static_cast<uint8_t>(angle)]; }

// ---------------------------------------------------------------------------
// TKivrelColorControl

void TKivrelColorControl::SetTone(int red, int green, int blue, int gray, bool update) {
  // Values already held return early even with update set. Changes stored earlier with update
  // false therefore stay out of HiColorPalette until something else runs UpdatePalette.
  if (red == Red && green == Green && blue == Blue && gray == Gray) return;
  Red = red;
  Green = green;
  Blue = blue;
  Gray = gray;
  Changed(update);
}

void TKivrelColorControl::SetFlash(int flashRed, int flashGreen, int flashBlue, int flashLevel, bool update) {
  if (flashRed == FlashRed && flashGreen == FlashGreen && flashBlue == FlashBlue && flashLevel == FlashLevel) {
    return;
  }
  FlashRed = flashRed;
  FlashGreen = flashGreen;
  FlashBlue = flashBlue;
  FlashLevel = flashLevel;
  Changed(update);
}

// Sets tone and flash together, so that changing both costs one palette rebuild instead of two.
void TKivrelColorControl::SetColor(int red, int green, int blue, int gray, int flashRed, int flashGreen,
                                   int flashBlue, int flashLevel, bool update) {
  if (red == Red && green == Green && blue == Blue && gray == Gray && flashRed == FlashRed &&
      flashGreen == FlashGreen && flashBlue == FlashBlue && flashLevel == FlashLevel) {
    return;
  }
  Red = red;
  Green = green;
  Blue = blue;
  Gray = gray;
  FlashRed = flashRed;
  FlashGreen = flashGreen;
  FlashBlue = flashBlue;
  FlashLevel = flashLevel;
  Changed(update);
}

void TKivrelColorControl::Changed(bool update) {
  // Without an owner there is no palette to rebuild; the values are just stored.
  if (update && owner_) owner_->UpdatePalette();
}

// ---------------------------------------------------------------------------
// TKivrelSheet

TKivrelSheet::TKivrelSheet() {}

// A call with the present size keeps the pixels; any other size starts with index 0 everywhere.
// Negative sizes count as 0.
void TKivrelSheet::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  // The size is checked before anything is let go, so an exception here leaves the old picture
  // whole.
  CheckPictureSize(width, height, kMsgInvalidPicture);
  pixels_.clear();
  // Asks for the old buffer to be given back before the new one is allocated, so that large
  // pictures need not be held twice.
  pixels_.shrink_to_fit();
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * height, 0);
}

// Size and tones stay; only the pixels and both palettes go to zero.
void TKivrelSheet::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  Palette.fill(TPaletteEntry{});
  HiColorPalette.fill(0);
  // HiColorPalette was changed without UpdatePalette, so the stamp has to move here as well, or a
  // colour cache would go on showing the old colours.
  ++paletteStamp_;
}

// Both palettes stay. With a size of 0 by 0 the clipping in the drawing methods finds nothing to
// draw.
void TKivrelSheet::FreeImage() {
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
}

// Rebuilds HiColorPalette from Palette, which stays as it is, so repeated calls do not pile up.
// The order counts: grey, then tone, then the sheet's flash, the screen's flash over it, and
// brightness last, so that fading to 0 darkens flashes too.
void TKivrelSheet::UpdatePalette() {
  // Tones and flashes come from scripts and saves as they were written:
  // each is held to its range before it weighs a channel, so that no sum or
  // product can overflow.
  auto factor = [](int sheet, int screen) { return int(Clamp<int64_t>(int64_t{sheet} + screen - 100, 0, 200)); };
  // Sheet and screen tones add up as distances from the neutral 100: 120 and 90 give 120 + 90 -
  // 100 = 110.
  const int redFactor = factor(Color.Red, ScreenColor.Red);
  const int greenFactor = factor(Color.Green, ScreenColor.Green);
  const int blueFactor = factor(Color.Blue, ScreenColor.Blue);
  const int gray = factor(Color.Gray, ScreenColor.Gray);
  const int b = Clamp(Brightness, 0, 200);
  for (int i = 0; i < 256; ++i) {
    // The sums work on RGB565 channels, so red and blue run to 31 and green to 63.
    int r = Palette[i].Red >> 3;
    int g = Palette[i].Green >> 2;
    int bl = Palette[i].Blue >> 3;
    if (gray < 100) {
      // The brightness of the colour on the 0..31 scale. Green has twice that range, so its factor
      // of 3 weighs like 6: white gives (93 + 189 + 31) / 10 = 31. For the same reason the green
      // lines use twice l.
      int l = (3 * r + 3 * g + bl) / 10;
      r = (l * (100 - gray) + gray * r) / 100;
      g = ((100 - gray) * 2 * l + gray * g) / 100;
      bl = (l * (100 - gray) + gray * bl) / 100;
    } else if (gray > 100) {
      int l = (3 * r + 3 * g + bl) / 10;
      int h = 200 - gray;
      int lo = gray - 100;
      // Above 100 the colour is drawn away from its grey, up to three times the distance at 200: r
      // = 20 with l = 15 becomes 3 * 20 - 2 * 15 = 30. A channel below the grey can go negative (5
      // gives -15), hence the clamp.
      r = Clamp((h * r + lo * (3 * r - 2 * l)) / 100, 0, 31);
      g = Clamp((h * g + lo * (3 * g - 4 * l)) / 100, 0, 63);
      bl = Clamp((h * bl + lo * (3 * bl - 2 * l)) / 100, 0, 31);
    }
    r = ApplyFactor(r, redFactor, 31);
    g = ApplyFactor(g, greenFactor, 63);
    bl = ApplyFactor(bl, blueFactor, 31);
    for (const TKivrelColorControl* c : {&Color, &ScreenColor}) {
      // Level 32 replaces the colour completely, so higher levels are held there; otherwise 32 - v
      // would turn negative.
      const int v = std::min(c->FlashLevel, 32);
      if (v <= 0) continue;
      // Level 16 with flash red 31 over r = 10 gives (16 * 31 + 16 * 10) / 32 = 20. Flash colours
      // run from 0 to 31 in all three channels, so green is doubled for its wider range.
      r = (v * Clamp(c->FlashRed, 0, 31) + (32 - v) * r) / 32;
      g = (v * 2 * Clamp(c->FlashGreen, 0, 31) + (32 - v) * g) / 32;
      bl = (v * Clamp(c->FlashBlue, 0, 31) + (32 - v) * bl) / 32;
    }
    r = ApplyFactor(r, b, 31);
    g = ApplyFactor(g, b, 63);
    bl = ApplyFactor(bl, b, 31);
    // Out-of-range flash or brightness values would otherwise spill one
    // channel into its neighbour.
    r = Clamp(r, 0, 31);
    g = Clamp(g, 0, 63);
    bl = Clamp(bl, 0, 31);
    // 2048 and 32 shift red to bit 11 and green to bit 5. This holds only while each channel is
    // within its range.
    HiColorPalette[i] = static_cast<uint16_t>(r * 2048 + g * 32 + bl);
  }
  // Moves even when the colours come out the same. Blocks in TKivrelColourCache with an older
  // stamp are then refilled when next drawn.
  ++paletteStamp_;
}

void TKivrelSheet::SetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue) {
  // An index outside the palette is ignored. HiColorPalette does not follow by itself, so a caller
  // can set many entries and then run UpdatePalette once.
  if (index < 0 || index > 255) return;
  Palette[index] = TPaletteEntry{red, green, blue, 0};
}

// Takes each entry apart into hue, saturation and value, turns the hue and puts it together again.
// It overwrites Palette, so shifts add up from call to call. Entry 0, the one Transparent leaves
// out, is not touched. With 0 degrees the entries stay, but HiColorPalette is still rebuilt.
void TKivrelSheet::ShiftHue(int degrees) {
  if (degrees != 0) {
    for (int i = 1; i < 256; ++i) {
      TPaletteEntry& p = Palette[i];
      const int r = p.Red, g = p.Green, b = p.Blue;
      const int mx = std::max({r, g, b});
      const int mn = std::min({r, g, b});
      const int v = mx;
      // Black has no saturation and would divide by zero. As mx is at most 255, a difference of
      // even 1 gives at least 1 here, so s is 0 exactly for greys and span below is never 0.
      const int s = mx == 0 ? 0 : (mx - mn) * 255 / mx;
      double h = 0;
      if (s != 0) {
        const double span = mx - mn;
        if (r == mx) {
          h = ((g - b) / span) * 60;
        } else if (g == mx) {
          h = ((b - r) / span + 2) * 60;
        } else {
          h = ((r - g) / span + 4) * 60;
        }
        if (h < 0) h += 360;
      }
      const int hue = RoundToInt(degrees + h) % 360;
      double out[3];
      if (s == 0) {
        out[0] = out[1] = out[2] = v;
      } else {
        // The hue circle has six sectors of 60 degrees; f is the place within one. d is the
        // distance between the highest and lowest channel, c the lowest channel and m how far the
        // middle one has moved. Red (255, 0, 0) shifted by 120 gives sector 2, f = 0, d = 255, m =
        // 0 and c = 0, hence (0, 255, 0).
        const double e = hue / 60.0;
        const int sector = static_cast<int>(e);
        const double f = e - sector;
        const double d = static_cast<double>(s) * v / 255;
        const double m = RoundEven(f * d);
        const double c = v - d;
        switch (sector) {
          case 0: out[0] = v; out[1] = c + m; out[2] = c; break;
          case 1: out[0] = v - m; out[1] = v; out[2] = c; break;
          case 2: out[0] = c; out[1] = v; out[2] = c + m; break;
          case 3: out[0] = c; out[1] = v - m; out[2] = v; break;
          case 4: out[0] = c + m; out[1] = c; out[2] = v; break;
          case 5: out[0] = v; out[1] = c; out[2] = v - m; break;
          default: out[0] = out[1] = out[2] = v; break;
        }
      }
      // A negative shift can land just outside a channel's range.
      auto channel = [](double x) { return static_cast<uint8_t>(Clamp(RoundToInt(x), 0, 255)); };
      p = TPaletteEntry{channel(out[0]), channel(out[1]), channel(out[2]), 0};
    }
  }
  UpdatePalette();
}

void TKivrelSheet::LoadFromBitmap(const TKivrelBitmap& bitmap, int originX, int originY) {
  if (bitmap.TrueColor()) {
    TKivrelBitmap reduced;
    try {
      ReduceColors(bitmap, reduced);
    } catch (const std::bad_alloc&) {
      // Running out of memory here becomes EPictureDropped, which LoadFromFile reports and
      // survives with a blank sheet.
      throw EPictureDropped(kMsgInvalidPicture, "no memory to reduce its colours");
    }
    LoadFromBitmap(reduced, originX, originY);
    return;
  }
  if (bitmap.BitsPerPixel() != 8 || !bitmap.HasPixels())
    throw EInvalidGraphic(kMsgInvalidPicture, "not a 256-colour picture");
  // AutoSize takes the whole size of the bitmap even when an origin is given. Otherwise the sheet
  // keeps its own size and only the overlapping part is written; pixels outside it keep their
  // indices.
  if (AutoSize) SetSize(bitmap.Width(), bitmap.Height());
  originX = std::max(originX, 0);
  originY = std::max(originY, 0);
  // With a bitmap 100 wide, originX 40 and a sheet 80 wide, 60 columns are copied. An origin past
  // the bitmap makes the count zero or negative: no pixels are copied, but the palette is still
  // taken.
  const int cols = std::min(bitmap.Width() - originX, width_);
  const int rows = std::min(bitmap.Height() - originY, height_);
  for (int y = 0; y < rows && cols > 0; ++y) {
    std::memcpy(ScanLine(y), bitmap.ScanLine(originY + y) + originX, static_cast<size_t>(cols));
  }
  for (int i = 0; i < 256; ++i) {
    Palette[i] = bitmap.Palette[i];
    Palette[i].Flags = 0;
  }
  UpdatePalette();
}

// The sheet is cleared before load runs, so whatever load leaves unwritten is index 0. An
// EVskError clears it again and is passed on or swallowed as raiseErrors says. The size is not
// restored: a load that had already resized the sheet leaves the new size. Exceptions of other
// kinds pass straight through.
template <typename LoadFn>
void TKivrelSheet::LoadGuarded(bool raiseErrors, LoadFn load) {
  Clear();
  try {
    load();
  } catch (const EVskError&) {
    // A picture that failed halfway must not show: back to the cleared sheet.
    Clear();
    if (raiseErrors) throw;
  }
}

void TKivrelSheet::LoadFromFile(const std::filesystem::path& fileName, int originX, int originY,
                                bool raiseErrors) {
  LoadFromFile(fileName, originX, originY, raiseErrors,
               [&](TKivrelBitmap& bitmap) { LoadImageFile(bitmap, fileName); });
}

void TKivrelSheet::LoadFromFile(const std::filesystem::path& fileName, int originX, int originY, bool raiseErrors,
                                const std::function<void(TKivrelBitmap& bitmap)>& decode) {
  LoadGuarded(raiseErrors, [&] {
    // An empty name is no error; the sheet just stays cleared.
    if (fileName.empty()) return;
    try {
      TKivrelBitmap bitmap;
      decode(bitmap);
      LoadFromBitmap(bitmap, originX, originY);
    } catch (const EPictureDropped& e) {
      // Caught inside the guard, so a dropped picture is reported and the caller goes on with a
      // blank sheet, even with raiseErrors set.
      ReportDroppedPicture(fileName, e);
      Clear();
    }
  });
}

// EPictureDropped gets no separate treatment here, unlike in LoadFromFile: there is no file name
// to report, and it leaves load like other exceptions.
void TKivrelSheet::LoadFromResource(const std::vector<uint8_t>& bytes, bool raiseErrors) {
  LoadGuarded(raiseErrors, [&] {
    TKivrelBitmap bitmap;
    LoadImageBytes(bitmap, bytes);
    LoadFromBitmap(bitmap);
  });
}

void TKivrelSheet::LoadFromXyzResource(const std::vector<uint8_t>& bytes, bool raiseErrors) {
  LoadGuarded(raiseErrors, [&] {
    TKivrelBitmap bitmap;
    TMemoryStream stream(bytes);
    ReadXyz(bitmap, stream);
    LoadFromBitmap(bitmap);
  });
}

// Reverses each row in place, so a second call restores the picture. The palette is not involved.
void TKivrelSheet::Mirror() {
  for (int y = 0; y < height_; ++y) std::reverse(ScanLine(y), ScanLine(y) + width_);
}

// Compares indices, not colours. Nothing is clipped, so both rectangles must lie on the sheet;
// empty ones of equal size count as the same before any row is read.
bool TKivrelSheet::SameRegion(const TRect& a, const TRect& b) const {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  if (a.Width() <= 0 || a.Height() <= 0) return true;
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(ScanLine(a.Top + y) + a.Left, ScanLine(b.Top + y) + b.Left,
                    static_cast<size_t>(a.Width())) != 0) {
      return false;
    }
  }
  return true;
}

// Empty here means that the rectangle holds nothing but index 0. It must lie on the sheet; one
// without pixels gives true, here and in IsSolidRegion alike.
bool TKivrelSheet::IsEmptyRegion(const TRect& r) const {
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    for (int x = r.Left; x < r.Right; ++x) {
      if (row[x] != 0) return false;
    }
  }
  return true;
}

// True when index 0 does not occur, so that drawing the region gives the same result with
// Transparent on or off.
bool TKivrelSheet::IsSolidRegion(const TRect& r) const {
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    for (int x = r.Left; x < r.Right; ++x) {
      if (row[x] == 0) return false;
    }
  }
  return true;
}

void TKivrelSheet::FillRect(const TRect& r, uint8_t index) {
  const int left = std::max(r.Left, 0), right = std::min(r.Right, width_);
  const int top = std::max(r.Top, 0), bottom = std::min(r.Bottom, height_);
  // Must come before the memset: a negative width would turn into a huge size_t. An empty height
  // needs no test, since the loop then does not run.
  if (left >= right) return;
  for (int y = top; y < bottom; ++y) std::memset(ScanLine(y) + left, index, static_cast<size_t>(right - left));
}

namespace {

// One row of indices, index 0 left out when `skipZero`. Rows that share no
// byte go sixteen at a time; an overlapping row of the same sheet goes
// element by element, left to right, so that a copy onto a later part of
// the same row repeats the pixels, which panorama edges rely on.
void CopyIndexRow(uint8_t* dst, const uint8_t* src, int64_t n, bool skipZero) {
  const bool overlapping = dst < src + n && src < dst + n;
  // Copying three pixels of 5 6 7 8 from column 0 to column 1 gives 5 5 5 5, because each step
  // reads what the one before it wrote. memcpy is undefined for overlapping ranges, and a block of
  // sixteen would be read before it was written.
  if (overlapping) {
    for (int64_t i = 0; i < n; ++i) {
      const uint8_t v = src[i];
      if (skipZero && v == 0) continue;
      dst[i] = v;
    }
    return;
  }
  if (!skipZero) {
    std::memcpy(dst, src, static_cast<size_t>(n));
    return;
  }
  int64_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i keep = _mm_cmpeq_epi8(s, zero);
    // Sixteen transparent pixels in a row need neither a read nor a write of the destination.
    if (_mm_movemask_epi8(keep) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // s is already 0 wherever keep is set, so it can be joined in without masking.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_and_si128(keep, d), s));
  }
#endif
  for (; i < n; ++i)
    if (src[i] != 0) dst[i] = src[i];
}

}  // namespace

// Copies indices only; they take their colours from this sheet's palette. Rows always go from top
// to bottom, so copying downward within one sheet onto overlapping rows reads rows already
// written, and the pixels repeat as they do within a row.
void TKivrelSheet::CopyRect(int x, int y, const TKivrelSheet& source, const TRect& sourceRect, bool skipZero) {
  TClip c{sourceRect.Left, sourceRect.Top, x, y, sourceRect.Width(), sourceRect.Height()};
  if (!ClipCopy(c, source.width_, source.height_, width_, height_)) return;
  for (int64_t j = 0; j < c.h; ++j) {
    CopyIndexRow(ScanLine(static_cast<int>(c.dy + j)) + c.dx, source.ScanLine(static_cast<int>(c.sy + j)) + c.sx, c.w,
                 skipZero);
  }
}

// ---------------------------------------------------------------------------
// TKivrelBoard

void TKivrelBoard::SetSize(int width, int height) {
  // Setting the same size keeps the buffer but still clears it, so the board is black after every
  // call.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != width_ || height != height_) {
    CheckPictureSize(width, height, kMsgInvalidPicture);
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<size_t>(width) * height);
  }
  Clear();
}

namespace {

// std::fill of 16-bit values stays a loop of single stores at the build's
// optimisation level; the board is cleared or filled every frame.
void FillColour(uint16_t* p, int64_t n, uint16_t c) {
  if (n <= 0) return;
  // When both bytes of the colour are equal, as in 0x0000, 0xFFFF or 0x4242, a plain byte fill
  // gives the same pixels.
  if ((c >> 8) == (c & 0xFF)) {
    std::memset(p, c & 0xFF, static_cast<size_t>(n) * sizeof(uint16_t));
    return;
  }
  int64_t i = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi16(static_cast<int16_t>(c));
  for (; i + 8 <= n; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
#endif
  for (; i < n; ++i) p[i] = c;
}

}  // namespace

void TKivrelBoard::Clear() { FillColour(pixels_.data(), static_cast<int64_t>(pixels_.size()), 0); }

void TKivrelBoard::FillRect(const TRect& r, uint8_t red, uint8_t green, uint8_t blue) {
  // Applies the board's brightness to 8-bit channels before they are reduced to RGB565: 200
  // becomes 100 at brightness 50, and 200 + 50 * 55 / 100 = 227 at 150. The clamp catches
  // brightness values outside 0..200.
  auto adjust = [b = Brightness](int ch) {
    if (b < 100) ch = b * ch / 100;
    if (b > 100) ch = ch + (b - 100) * (255 - ch) / 100;
    return Clamp(ch, 0, 255);
  };
  const uint16_t c = static_cast<uint16_t>((adjust(red) >> 3) * 2048 + (adjust(green) >> 2) * 32 + (adjust(blue) >> 3));
  const int left = std::max(r.Left, 0), right = std::min(r.Right, width_);
  const int top = std::max(r.Top, 0), bottom = std::min(r.Bottom, height_);
  if (left >= right) return;
  for (int y = top; y < bottom; ++y) FillColour(ScanLine(y) + left, right - left, c);
}

void TKivrelBoard::CopyFrom(int x, int y, const TKivrelBoard& source, const TRect& sourceRect) {
  TClip c{sourceRect.Left, sourceRect.Top, x, y, sourceRect.Width(), sourceRect.Height()};
  if (!ClipCopy(c, source.width_, source.height_, width_, height_)) return;
  const size_t bytes = static_cast<size_t>(c.w) * sizeof(uint16_t);
  // Copying within one board downwards must start from the bottom row.
  const bool backwards = &source == this && c.dy > c.sy;
  for (int64_t n = 0; n < c.h; ++n) {
    // Moving rows 0 to 9 down by two starts with row 9 onto row 11, so row 9 is read before row 7
    // lands on it. Overlap within a single row is left to memmove.
    const int64_t j = backwards ? c.h - 1 - n : n;
    std::memmove(ScanLine(static_cast<int>(c.dy + j)) + c.dx, source.ScanLine(static_cast<int>(c.sy + j)) + c.sx,
                 bytes);
  }
}

// One row as wide as the board, shared by the drawing methods that gather indices. It grows but
// does not shrink, holds leftovers from earlier draws, and its pointer lasts until the next call
// that has to enlarge it.
uint8_t* TKivrelBoard::Scratch() {
  if (scratch_.size() < static_cast<size_t>(width_)) scratch_.resize(static_cast<size_t>(width_));
  return scratch_.data();
}

// The sheet takes on the board's brightness and keeps it, which is why drawing needs a sheet it
// may change. The palette is rebuilt only on a difference; it has to happen before HiColorPalette
// or the palette stamp is used.
void TKivrelBoard::PrepareSheet(TKivrelSheet& sheet) const {
  if (sheet.Brightness != Brightness) {
    sheet.Brightness = Brightness;
    sheet.UpdatePalette();
  }
}

// Draws at natural size, with the top left corner of sourceRect at (x, y). What lies off the sheet
// or the board is clipped away without moving the rest.
void TKivrelBoard::Draw(int x, int y, TKivrelSheet& sheet, const TRect& sourceRect) {
  PrepareSheet(sheet);
  TClip c{sourceRect.Left, sourceRect.Top, x, y, sourceRect.Width(), sourceRect.Height()};
  if (!ClipCopy(c, sheet.Width(), sheet.Height(), width_, height_)) return;
  const TOpacity op = OpacityOf(sheet);
  const uint16_t* pal = sheet.HiColorPalette.data();
  Dispatch(sheet, op.blend, [&]<bool kTransparent, bool kBlend>() {
    for (int64_t j = 0; j < c.h; ++j) {
      const uint8_t* src = sheet.ScanLine(static_cast<int>(c.sy + j)) + c.sx;
      uint16_t* dst = ScanLine(static_cast<int>(c.dy + j)) + c.dx;
      PutRow<kTransparent, kBlend>(dst, src, c.w, pal, op.a, op.b);
    }
  });
}

// Gives the same pixels as Draw for an up-to-date cache, but takes finished colours from it, so
// PutRow loads eight at once instead of looking up each one in the palette.
void TKivrelBoard::DrawCached(int x, int y, TKivrelSheet& sheet, TKivrelColourCache& cache, const TRect& sourceRect) {
  PrepareSheet(sheet);
  TClip c{sourceRect.Left, sourceRect.Top, x, y, sourceRect.Width(), sourceRect.Height()};
  if (!ClipCopy(c, sheet.Width(), sheet.Height(), width_, height_)) return;
  // Comes after PrepareSheet, since a change of brightness moves the stamp, and after clipping, so
  // that only blocks under visible pixels are filled.
  const uint16_t* colours = cache.Prepare(sheet, c.sx, c.sy, c.w, c.h);
  const TOpacity op = OpacityOf(sheet);
  const uint16_t* pal = sheet.HiColorPalette.data();
  const int64_t stride = sheet.Width();
  Dispatch(sheet, op.blend, [&]<bool kTransparent, bool kBlend>() {
    for (int64_t j = 0; j < c.h; ++j) {
      // Indices and cached colours are both stored in full sheet rows, so one offset serves both.
      const int64_t at = (c.sy + j) * stride + c.sx;
      PutRow<kTransparent, kBlend, true>(ScanLine(static_cast<int>(c.dy + j)) + c.dx, sheet.Pixels() + at, c.w, pal,
                                         op.a, op.b, colours + at);
    }
  });
}

// Keeps a ready RGB565 copy of the sheet, filled block by block as parts are drawn. Only size and
// palette stamp are compared: a cache belongs to one sheet, and pixels changed after a block was
// filled show once UpdatePalette has moved the stamp. The result covers the whole sheet, but only
// the blocks touching the requested rectangle are sure to be current.
const uint16_t* TKivrelColourCache::Prepare(const TKivrelSheet& sheet, int64_t x, int64_t y, int64_t w, int64_t h) {
  const int sw = sheet.Width(), sh = sheet.Height();
  // Rounded up, so a sheet one pixel wider than a block has two blocks across.
  const int bw = (sw + kBlock - 1) / kBlock, bh = (sh + kBlock - 1) / kBlock;
  if (sw != width_ || sh != height_ || stamps_.size() != static_cast<size_t>(bw) * bh) {
    width_ = sw;
    height_ = sh;
    colours_.assign(static_cast<size_t>(sw) * sh, 0);
    // Stamp 0 marks a block as not filled yet, so under any other palette stamp it is filled when
    // first drawn.
    stamps_.assign(static_cast<size_t>(bw) * bh, 0);
  }
  const uint64_t stamp = sheet.PaletteStamp();
  const uint16_t* pal = sheet.HiColorPalette.data();
  // The last block is the one holding the last pixel, hence the - 1. This needs w and h of at
  // least 1, which ClipCopy ensures for DrawCached.
  for (int64_t by = y / kBlock; by <= (y + h - 1) / kBlock; ++by) {
    for (int64_t bx = x / kBlock; bx <= (x + w - 1) / kBlock; ++bx) {
      uint64_t& s = stamps_[static_cast<size_t>(by * bw + bx)];
      if (s == stamp) continue;
      s = stamp;
      // A block is filled whole even if the request covers part of it, because its single stamp
      // speaks for all its pixels. At the right and bottom edges it ends with the sheet.
      const int64_t x1 = std::min<int64_t>(bx * kBlock + kBlock, sw), y1 = std::min<int64_t>(by * kBlock + kBlock, sh);
      for (int64_t py = by * kBlock; py < y1; ++py) {
        const uint8_t* idx = sheet.ScanLine(static_cast<int>(py));
        uint16_t* out = colours_.data() + py * sw;
        for (int64_t px = bx * kBlock; px < x1; ++px) out[px] = pal[idx[px]];
      }
    }
  }
  return colours_.data();
}

void TKivrelBoard::StretchDraw(const TRect& dest, TKivrelSheet& sheet, const TRect& sourceRect) {
  // Equal sizes need no maps, so Draw does the work and prepares the sheet itself.
  if (dest.Width() == sourceRect.Width() && dest.Height() == sourceRect.Height()) {
    Draw(dest.Left, dest.Top, sheet, sourceRect);
    return;
  }
  PrepareSheet(sheet);
  const int64_t sw = sourceRect.Width(), sh = sourceRect.Height();
  const int64_t dw = dest.Width(), dh = dest.Height();
  // Empty rectangles would divide by zero in the maps below.
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  int64_t csx = sourceRect.Left, csw = sw, cdx = dest.Left, cdw = dw;
  int64_t csy = sourceRect.Top, csh = sh, cdy = dest.Top, cdh = dh;
  // Clipped against the sheet first, then against the board. The results only limit which board
  // pixels are visited; the maps below do not use the clipped rectangles.
  ClipProportional(csx, csw, sheet.Width(), cdx, cdw);
  ClipProportional(csy, csh, sheet.Height(), cdy, cdh);
  ClipProportional(cdx, cdw, width_, csx, csw);
  ClipProportional(cdy, cdh, height_, csy, csh);
  if (cdw <= 0 || cdh <= 0 || csw < 0 || csh == 0) return;
  // Stay on the board whatever the proportions did.
  const int64_t x0 = std::max<int64_t>(cdx, 0), x1 = std::min<int64_t>(cdx + cdw, width_);
  const int64_t y0 = std::max<int64_t>(cdy, 0), y1 = std::min<int64_t>(cdy + cdh, height_);
  if (x0 >= x1 || y0 >= y1) return;
  // Maps are taken from the rectangles as passed, so a partly visible
  // picture samples exactly like the visible part of the whole; clamped to
  // the part of the source rectangle that lies on the sheet.
  const int64_t loX = std::max<int64_t>(sourceRect.Left, 0);
  const int64_t hiX = std::min<int64_t>(sourceRect.Right, sheet.Width()) - 1;
  const int64_t loY = std::max<int64_t>(sourceRect.Top, 0);
  const int64_t hiY = std::min<int64_t>(sourceRect.Bottom, sheet.Height()) - 1;
  if (loX > hiX || loY > hiY) return;
  std::vector<int> colMap(static_cast<size_t>(x1 - x0));
  for (int64_t x = x0; x < x1; ++x) {
    // A source 10 wide shown 20 wide maps column 7 to 7 * 10 / 20 = 3. The map is the same for
    // every row, so these divisions are done once per column.
    colMap[x - x0] = static_cast<int>(Clamp<int64_t>(sourceRect.Left + (x - dest.Left) * sw / dw, loX, hiX));
  }
  const TOpacity op = OpacityOf(sheet);
  const uint16_t* pal = sheet.HiColorPalette.data();
  uint8_t* row = Scratch();
  Dispatch(sheet, op.blend, [&]<bool kTransparent, bool kBlend>() {
    for (int64_t y = y0; y < y1; ++y) {
      const int64_t sy = Clamp<int64_t>(sourceRect.Top + (y - dest.Top) * sh / dh, loY, hiY);
      const uint8_t* src = sheet.ScanLine(static_cast<int>(sy));
      const int* map = colMap.data();
      // The row is gathered at x1 - x0 entries, which fits Scratch since both ends lie on the
      // board. PutRow can then work on a plain run of indices.
      for (int64_t i = 0; i < x1 - x0; ++i) row[i] = src[map[i]];
      PutRow<kTransparent, kBlend>(ScanLine(static_cast<int>(y)) + x0, row, x1 - x0, pal, op.a, op.b);
    }
  });
}

// (x, y) is the centre of the picture. At zoom 2 with halfWidth 8, x = 100 gives columns 84 to
// 116. Each edge is rounded by itself, halves to even, so the width can differ by one from place
// to place. At zoom 1 the size comes from sourceRect and the half sizes only set the corner. A
// zoom of 0 or less gives an empty rectangle, which StretchDraw does not draw.
void TKivrelBoard::ZoomDraw(int x, int y, TKivrelSheet& sheet, const TRect& sourceRect, double halfWidth,
                            double halfHeight, double zoom) {
  if (zoom == 1.0) {
    Draw(RoundToInt(x - halfWidth), RoundToInt(y - halfHeight), sheet, sourceRect);
    return;
  }
  const TRect dest{RoundToInt(x - zoom * halfWidth), RoundToInt(y - zoom * halfHeight),
                   RoundToInt(x + zoom * halfWidth), RoundToInt(y + zoom * halfHeight)};
  StretchDraw(dest, sheet, sourceRect);
}

// Turns the picture so that the point (originX, originY) of sourceRect lands on (x, y). Angles run
// clockwise on the screen in 256 steps: at 64 the picture's top edge points down. The corners give
// a bounding box on the board, and each pixel in it is mapped back to the sheet, so the turned
// picture has no holes.
void TKivrelBoard::RotateDraw(int x, int y, TKivrelSheet& sheet, const TRect& sourceRect, int originX,
                              int originY, uint8_t angle, double zoom) {
  // Written as a negation so that NaN is turned away along with zero and negative zooms, which the
  // divisions below could not take.
  if (!(zoom > 0)) return;
  PrepareSheet(sheet);
  const double s = Sin256(angle), c = Cos256(angle);
  const double w = sourceRect.Width(), h = sourceRect.Height();
  const int x0 = TruncToInt(x - zoom * (originX * c - originY * s));
  const int y0 = TruncToInt(y - zoom * (originX * s + originY * c));
  const int x1 = TruncToInt(x0 + zoom * w * c), y1 = TruncToInt(y0 + zoom * w * s);
  const int x2 = TruncToInt(x0 - zoom * h * s), y2 = TruncToInt(y0 + zoom * h * c);
  const int x3 = TruncToInt(x2 + zoom * w * c), y3 = TruncToInt(y2 + zoom * w * s);
  const int left = std::max(0, std::min({x0, x1, x2, x3}));
  const int right = std::min(width_, std::max({x0, x1, x2, x3}));
  const int top = std::max(0, std::min({y0, y1, y2, y3}));
  const int bottom = std::min(height_, std::max({y0, y1, y2, y3}));
  if (left >= right || top >= bottom) return;
  // The source rectangle may reach past the sheet; only pixels on both are read.
  // 16-bit positions can reach no further than 65535.
  const int64_t uLo = std::max(sourceRect.Left, 0), uHi = std::min({sourceRect.Right, sheet.Width(), 65536});
  const int64_t vLo = std::max(sourceRect.Top, 0), vHi = std::min({sourceRect.Bottom, sheet.Height(), 65536});
  if (uLo >= uHi || vLo >= vHi) return;
  // How far the sheet position moves for one board pixel to the right, with 16 fraction bits. At
  // angle 0 and zoom 2, du is 32768, half a sheet pixel, and dv is 0.
  const int64_t du = TruncToInt64(c * 65536 / zoom);
  const int64_t dv = TruncToInt64(-s * 65536 / zoom);
  const TOpacity op = OpacityOf(sheet);
  const uint16_t* pal = sheet.HiColorPalette.data();
  uint8_t* scratch = Scratch();
  Dispatch(sheet, op.blend, [&]<bool kTransparent, bool kBlend>() {
    for (int row = top; row < bottom; ++row) {
      const double rx = left - x, ry = row - y;
      // The start of each row is worked out anew from the pivot by the reverse turn, so the error
      // of the truncated steps does not build up from row to row.
      int64_t u = TruncToInt64(((rx * c + ry * s) / zoom + originX + sourceRect.Left) * 65536);
      int64_t v = TruncToInt64(((-rx * s + ry * c) / zoom + originY + sourceRect.Top) * 65536);
      uint16_t* dst = ScanLine(row);
      // Find each pixel inside the source by the per-pixel test, then work
      // out exactly how far the run inside goes and copy it without tests.
      // The byte stores may alias anything, so everything read is local.
      const uint8_t* const pixels = sheet.Pixels();
      const int64_t pitch = sheet.Width();
      uint8_t* const gather = scratch;
      int col = left;
      while (col < right) {
        // High halves read as unsigned 16-bit: negative positions fall outside.
        const int64_t su = (u >> 16) & 0xFFFF, sv = (v >> 16) & 0xFFFF;
        if (su < uLo || su >= uHi || sv < vLo || sv >= vHi) {
          // A pixel is inside only when both axes are, so the longer of the two skips is still
          // certain. At least one axis is outside here, so the skip is 1 or more and the loop
          // moves on. The limit to the rest of the row also holds an axis that never comes in.
          const int64_t skip = std::min<int64_t>(
              right - col, std::max(SkipLength(u & 0xFFFFFFFF, du, uLo << 16, uHi << 16),
                                    SkipLength(v & 0xFFFFFFFF, dv, vLo << 16, vHi << 16)));
          col += static_cast<int>(skip);
          u += skip * du;
          v += skip * dv;
          continue;
        }
        // Positions within this turn of the 16-bit wrap: they stay inside for
        // exactly RunLength steps.
        int64_t pu = u & 0xFFFFFFFF, pv = v & 0xFFFFFFFF;
        const int64_t n = std::min<int64_t>({right - col, RunLength(pu, du, uLo << 16, uHi << 16),
                                             RunLength(pv, dv, vLo << 16, vHi << 16)});
        // The run length was limited for both axes, so no position needs a test. Indices are
        // gathered at their board column, which keeps them within the scratch row.
        for (int64_t k = 0; k < n; ++k, pu += du, pv += dv) gather[col + k] = pixels[(pv >> 16) * pitch + (pu >> 16)];
        PutRow<kTransparent, kBlend>(dst + col, gather + col, n, pal, op.a, op.b);
        col += static_cast<int>(n);
        u += n * du;
        v += n * dv;
      }
    }
  });
}

// Draws the picture centred on (x, y) with each row pushed sideways along a sine curve; phase
// moves the curve, and zoom scales the picture and the shift.
void TKivrelBoard::WaveDraw(int x, int y, TKivrelSheet& sheet, const TRect& sourceRect, double halfWidth,
                            double halfHeight, int amplitude, int period, uint8_t phase, double zoom) {
  PrepareSheet(sheet);
  const int64_t rw = sourceRect.Width(), rh = sourceRect.Height();
  const int64_t left = x - int64_t{TruncToInt(halfWidth * zoom)};
  const int64_t top = y - int64_t{TruncToInt(zoom * halfHeight)};
  const int64_t right = x + int64_t{TruncToInt(halfWidth * zoom)};
  const int64_t bottom = y + int64_t{TruncToInt(zoom * halfHeight)};
  const int64_t destHeight = TruncToInt(zoom * rh);
  // Rows are clipped in proportion; columns are mapped over [left, right)
  // and skipped one by one where they leave the board.
  int64_t cst = sourceRect.Top, csh = rh, ctop = top, cdh = bottom - top;
  ClipProportional(cst, csh, sheet.Height(), ctop, cdh);
  ClipProportional(ctop, cdh, height_, cst, csh);
  // The period is a divisor in the row loop, and bottom - top and right - left divide in the maps,
  // so none of them may be zero.
  if (csh <= 0 || cdh <= 0 || left >= right || top >= bottom || period <= 0) return;
  // The shift divides by the destination height; an empty one draws nothing.
  if (destHeight <= 0 || rw <= 0 || rh <= 0) return;
  ctop = std::max<int64_t>(ctop, 0);
  cdh = std::min<int64_t>(cdh, height_ - ctop);
  if (cdh <= 0) return;
  const int64_t span = right - left;
  const TOpacity op = OpacityOf(sheet);
  const uint16_t* pal = sheet.HiColorPalette.data();
  const int64_t sheetW = sheet.Width();
  uint8_t* scratch = Scratch();
  Dispatch(sheet, op.blend, [&]<bool kTransparent, bool kBlend>() {
    for (int64_t j = 0; j < cdh; ++j) {
      // The row is mapped from the unclipped rectangles and then taken relative to the clipped
      // start, so clipping does not change which source row a board row shows. The cap keeps it on
      // the last clipped row.
      const int64_t rowOffset =
          std::min<int64_t>(csh - 1, rh * (j + ctop - top) / (bottom - top) + sourceRect.Top - cst);
      const int64_t sy = cst + rowOffset;
      if (sy < 0 || sy >= sheet.Height()) continue;
      // Unclipped, one full wave spans period source rows. At zoom 1 with 64 rows, period 32 and
      // phase 0, row 8 gives 64 * 8 * 256 / 64 / 32 = 64, a quarter turn, so it is shifted by the
      // whole amplitude.
      const int index = static_cast<int>((phase + csh * j * 256 / destHeight / period) % 256);
      const int64_t shift = TruncToInt(zoom * (amplitude * Sin256(index)));
      const uint8_t* src = sheet.ScanLine(static_cast<int>(sy));
      uint16_t* dst = ScanLine(static_cast<int>(ctop + j));
      const int64_t base = left + shift;
      // The columns of this row that fall on the board after the shift. Each row has its own
      // range, and scratch is written only within it.
      const int64_t i0 = std::max<int64_t>(0, -base);
      const int64_t i1 = std::min<int64_t>(span, width_ - base);
      if (i0 >= i1) continue;
      if (rw == span) {
        // Unzoomed: column i reads source column Left + i, so the row is one
        // run clipped to the sheet (the common case of waved pictures).
        const int64_t a = std::max<int64_t>(i0, -int64_t{sourceRect.Left});
        const int64_t b = std::min<int64_t>(i1, sheetW - sourceRect.Left);
        if (a < b) PutRow<kTransparent, kBlend>(dst + base + a, src + sourceRect.Left + a, b - a, pal, op.a, op.b);
        continue;
      }
      // Column map rw * i div span, stepped without a division per pixel.
      int64_t q = rw * i0 / span, rem = rw * i0 % span;
      const int64_t stepQ = rw / span, stepRem = rw % span;
      // The source rectangle is not clipped sideways: columns off the sheet
      // are skipped, the others drawn in runs.
      int64_t runStart = -1;
      for (int64_t i = i0; i < i1; ++i) {
        const int64_t sx = sourceRect.Left + std::min<int64_t>(rw - 1, q);
        const int64_t col = base + i;
        if (sx >= 0 && sx < sheetW) {
          if (runStart < 0) runStart = col;
          scratch[col] = src[sx];
        } else if (runStart >= 0) {
          PutRow<kTransparent, kBlend>(dst + runStart, scratch + runStart, col - runStart, pal, op.a, op.b);
          runStart = -1;
        }
        q += stepQ;
        rem += stepRem;
        if (rem >= span) {
          ++q;
          rem -= span;
        }
      }
      // A run that reaches the last column has not met a gap to end it, so it is drawn here.
      if (runStart >= 0) PutRow<kTransparent, kBlend>(dst + runStart, scratch + runStart, base + i1 - runStart, pal, op.a, op.b);
    }
  });
}

}  // namespace vsk
