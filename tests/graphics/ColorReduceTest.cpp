/*
 * Checks the reduction of true colour pictures to 8 bits, where index 0 is kept for transparent
 * pixels and 255 indices remain for opaque ones. Pictures are computed from a function of the
 * coordinates, so they are the same in each run. Up to 255 opaque colours must survive exactly;
 * with more, the result is judged by its error in dB, by the colours the board can show and by
 * giving the same bytes twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "graphics/ImageFixtures.h"
#include "graphics/KivrelColorReduce.h"
#include "graphics/KivrelPng.h"

namespace vsk {
namespace {

using TPixelFn = std::function<void(int x, int y, uint8_t rgba[4])>;

// Builds a bitmap by asking fn for each pixel as red, green, blue, alpha, starting from opaque
// black. The rows store blue first, so the order is turned round here, and the alpha is dropped
// for 24 bits.
TKivrelBitmap Picture(int w, int h, int bits, const TPixelFn& fn) {
  TKivrelBitmap b;
  b.SetFormat(bits, w, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      uint8_t c[4] = {0, 0, 0, 255};
      fn(x, y, c);
      uint8_t* d = row + size_t(x) * b.BytesPerPixel();
      d[0] = c[2];
      d[1] = c[1];
      d[2] = c[0];
      if (bits == 32) d[3] = c[3];
    }
  }
  return b;
}

// Counts the colours of pixels that are opaque enough, which is the number the reduction should
// report. The depth is tested before the alpha, because a 24-bit pixel has no fourth byte.
int DistinctOpaque(const TKivrelBitmap& b) {
  std::set<uint32_t> colors;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const uint8_t* p = b.ScanLine(y) + size_t(x) * b.BytesPerPixel();
      if (b.BitsPerPixel() == 32 && p[3] < kOpaqueAlpha) continue;
      colors.insert(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16);
    }
  return int(colors.size());
}

// Mixes the bits of a number into a value that looks random but depends on the input alone, so
// test pictures need no random generator.
uint32_t Hash(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352du;
  v ^= v >> 15;
  v *= 0x846ca68bu;
  return v ^ (v >> 16);
}

TEST(ColorReduce, FewColoursAreKeptExactlyAndAlphaDecidesColourZero) {
  // 255 distinct colours spread over the picture, and transparent pixels of
  // alpha 0 and 127; alpha 128 is opaque.
  const TKivrelBitmap in = Picture(40, 30, 32, [](int x, int y, uint8_t c[4]) {
    // The index itself is the green value, which makes the 255 colours distinct whatever the hash
    // gives. That is the largest number that fits beside index 0.
    const int i = (y * 40 + x) % 255;
    c[0] = uint8_t(Hash(uint32_t(i)) & 255);
    c[1] = uint8_t(i);
    c[2] = uint8_t(255 - i);
    c[3] = x == 5 ? 0 : x == 6 ? 127 : x == 7 ? 128 : 255;
    // This colour should end up in palette entry 0, although the entry marks transparency.
    if (x == 5 && y == 0) c[0] = c[1] = c[2] = 77;  // the first transparent pixel
  });
  ASSERT_EQ(DistinctOpaque(in), 255);
  TKivrelBitmap out;
  const TColorReduction r = ReduceColors(in, out);
  EXPECT_TRUE(r.exact);
  EXPECT_EQ(r.colors, 255);
  EXPECT_TRUE(r.anyTransparent);
  ASSERT_EQ(out.BitsPerPixel(), 8);
  EXPECT_EQ(out.Palette[0], (TPaletteEntry{77, 77, 77, 0}));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint8_t* p = in.ScanLine(y) + size_t(x) * 4;
      const uint8_t index = out.ScanLine(y)[x];
      if (p[3] < 128) {
        ASSERT_EQ(index, 0) << x << "," << y;
        continue;
      }
      ASSERT_NE(index, 0) << x << "," << y;
      // The bitmap holds blue, green, red, so the bytes are read backwards for the palette entry.
      ASSERT_EQ(out.Palette[index], (TPaletteEntry{p[2], p[1], p[0], 0})) << x << "," << y;
    }
  // Colours are numbered in the order they first appear.
  EXPECT_EQ(out.ScanLine(0)[0], 1);
  // Index 0 is taken, so numbering starts at 1: the second pixel brings the second colour and gets
  // 2.
  EXPECT_EQ(out.ScanLine(0)[1], 2);
  // No error at all means a division by zero error power, and so an infinite ratio.
  EXPECT_TRUE(std::isinf(ReductionPsnr(in, out)));
}

TEST(ColorReduce, ExactPictureRoundTripsThroughAFileIntoASheet) {
  // The picture has 153 pixels and so cannot hold more than 255 colours, which is why each opaque
  // one must come back unchanged.
  const TKivrelBitmap in = Picture(17, 9, 32, [](int x, int y, uint8_t c[4]) {
    c[0] = uint8_t(x * 15);
    c[1] = uint8_t(y * 28);
    c[2] = uint8_t((x + y) % 3 * 100);
    c[3] = (x + y) % 4 == 0 ? 0 : 255;
  });
  const auto path = std::filesystem::path(::testing::TempDir()) / "vsk_exact_round_trip.png";
  TMemoryStream s;
  WritePng(in, s);
  s.SaveToFile(path);
  TKivrelSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromFile(path, 0, 0, true);
  // The file goes away as soon as it is loaded, so a failing check below leaves nothing behind.
  std::filesystem::remove(path);
  ASSERT_EQ(sheet.Width(), 17);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 17; ++x) {
      const uint8_t* p = in.ScanLine(y) + size_t(x) * 4;
      const uint8_t index = sheet.ScanLine(y)[x];
      if (p[3] == 0) {
        ASSERT_EQ(index, 0);
      } else {
        ASSERT_EQ(sheet.Palette[index], (TPaletteEntry{p[2], p[1], p[0], 0})) << x << "," << y;
      }
    }
}

TEST(ColorReduce, OneColourTooManyIsQuantised) {
  // Without alpha all 256 greys are opaque, one more than the indices left for them.
  const TKivrelBitmap in = Picture(256, 1, 24, [](int x, int, uint8_t c[4]) {
    c[0] = uint8_t(x);
    c[1] = uint8_t(x);
    c[2] = uint8_t(x);
  });
  TKivrelBitmap out;
  const TColorReduction r = ReduceColors(in, out);
  EXPECT_FALSE(r.exact);
  // This is the number of colours found in the source, not the number in the palette.
  EXPECT_EQ(r.colors, 256);
  EXPECT_FALSE(r.anyTransparent);
  // No opaque pixel takes colour 0. The 256 greys fill only 64 cells of the
  // board's 5-6-5 colours, so each keeps the colour it shows on the board.
  for (int x = 0; x < 256; ++x) {
    const uint8_t index = out.ScanLine(0)[x];
    ASSERT_NE(index, 0);
    const TPaletteEntry& p = out.Palette[index];
    // Compares what is left after the board cuts red and blue to 5 bits and green to 6. Greys 100
    // to 103, for example, all give 12, 25 and 12, so they can share one palette entry.
    EXPECT_EQ(p.Red >> 3, x >> 3) << x;
    EXPECT_EQ(p.Green >> 2, x >> 2) << x;
    EXPECT_EQ(p.Blue >> 3, x >> 3) << x;
  }
  EXPECT_GT(ReductionPsnr(in, out), 45.0);
}

// The quantiser's error on kinds of picture games ship, in dB (higher is
// better; 40 dB and more is hard to see). The floors sit a little under
// what our quantiser reaches, so a worse one fails.
TEST(ColorReduce, QuantiserErrorTable) {
  const struct {
    const char* name;
    int w, h, bits;
    TPixelFn fn;
    double floorDb;
  } cases[] = {
      {"smooth gradient", 320, 240, 24,
       [](int x, int y, uint8_t c[4]) {
         // The divisors are the largest values of x, y and x + y, so each channel runs from 0 to
         // 255.
         c[0] = uint8_t(x * 255 / 319);
         c[1] = uint8_t(y * 255 / 239);
         c[2] = uint8_t((x + y) * 255 / 558);
       },
       34.5},
      {"photo-like noise", 320, 240, 32,
       [](int x, int y, uint8_t c[4]) {
         // One hash serves four uses: three separate groups of 5 bits shift the channels by -16 to
         // 15, and the bits from 20 up make about one pixel in 16 transparent.
         const uint32_t n = Hash(uint32_t(y * 320 + x));
         const double base = 128 + 60 * std::sin(x / 23.0) + 40 * std::cos(y / 17.0);
         c[0] = uint8_t(std::clamp(base + double(n & 31) - 16, 0.0, 255.0));
         c[1] = uint8_t(std::clamp(base * 0.8 + double((n >> 5) & 31) - 16, 0.0, 255.0));
         c[2] = uint8_t(std::clamp(255 - base + double((n >> 10) & 31) - 16, 0.0, 255.0));
         c[3] = (n >> 20) % 16 == 0 ? 0 : 255;
       },
       35.0},
      {"pixel art of 300 colours", 480, 256, 32,
       [](int x, int y, uint8_t c[4]) {
         // 300 flat colours in 16 by 16 blocks (20 per row, 15 rows), some
         // of them near neighbours as shading ramps are.
         const int block = (y / 16) % 15 * 20 + (x / 16) % 20;
         // Four neighbouring blocks share a base colour, and block % 4 then brightens it in steps
         // of 12, 10 and 8, with the sum held at 255.
         const uint32_t h = Hash(uint32_t(block / 4));
         c[0] = uint8_t(std::min<uint32_t>(255, (h & 255) + uint32_t(block % 4) * 12));
         c[1] = uint8_t(std::min<uint32_t>(255, ((h >> 8) & 255) + uint32_t(block % 4) * 10));
         c[2] = uint8_t(std::min<uint32_t>(255, ((h >> 16) & 255) + uint32_t(block % 4) * 8));
         c[3] = x % 16 == 0 && y % 16 == 0 ? 0 : 255;
       },
       43.0},
  };
  for (const auto& c : cases) {
    const TKivrelBitmap in = Picture(c.w, c.h, c.bits, c.fn);
    TKivrelBitmap out;
    const TColorReduction r = ReduceColors(in, out);
    const double db = ReductionPsnr(in, out);
    // Printed on success too, so the distance to each floor can be read from the test output.
    std::printf("  %-26s %6d colours -> 255: %.2f dB\n", c.name, r.colors, db);
    EXPECT_FALSE(r.exact) << c.name;
    EXPECT_EQ(r.colors, DistinctOpaque(in)) << c.name;
    EXPECT_GE(db, c.floorDb) << c.name;
    // The same picture always reduces to the same bytes.
    TKivrelBitmap again;
    ReduceColors(in, again);
    EXPECT_EQ(again.Palette, out.Palette) << c.name;
    // Rows are compared one by one over the picture's width, which leaves out any bytes that
    // follow a row.
    for (int y = 0; y < c.h; ++y)
      ASSERT_EQ(0, std::memcmp(again.ScanLine(y), out.ScanLine(y), size_t(c.w))) << c.name;
  }
}

TEST(ColorReduce, OnlyTrueColourIsReduced) {
  TKivrelBitmap pal;
  pal.SetFormat(8, 2, 2);
  TKivrelBitmap out;
  EXPECT_THROW(ReduceColors(pal, out), EInvalidGraphic);
  TKivrelBitmap noPixels;
  // The right depth is not enough: a bitmap formatted with false as the last argument is refused
  // with the same exception as one of 8 bits.
  noPixels.SetFormat(24, 2, 2, kMsgInvalidPicture, false);
  EXPECT_THROW(ReduceColors(noPixels, out), EInvalidGraphic);
}

}  // namespace
}  // namespace vsk
