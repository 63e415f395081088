/*
 * These tests draw small palettised sheets onto a 16-bit board and compare the result with a
 * slower rule written out pixel by pixel. A sheet holds one index per pixel; its colours come from
 * HiColorPalette, and index 0 is left out when Transparent is set. UpdatePalette is called after
 * palette entries are set and before the sheet is drawn. Most comparisons take the whole board, so
 * a stray write outside the target fails too. The later tests cover copies between sheets, the
 * colour cache, and the board's own fill, copy and brightness.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/KivrelSheet.h"

namespace vsk {
namespace {

// No channel is zero, so a blend that loses the background's share gives a visibly different
// value.
constexpr uint16_t kBack = 0x4208;  // R 8, G 16, B 8

// A 3 by 2 sheet: indices 0 1 2 / 3 0 1, colours chosen so every channel of
// every index differs.
struct TFixture {
  TKivrelSheet sheet;
  TKivrelBoard board{8, 6};
  TFixture() {
    sheet.SetSize(3, 2);
    const uint8_t px[6] = {0, 1, 2, 3, 0, 1};
    // i / 3 is the row and i % 3 the column. Index 0 falls at (0, 0) and (1, 1), so a transparent
    // draw has a hole in each row.
    for (int i = 0; i < 6; ++i) sheet.ScanLine(i / 3)[i % 3] = px[i];
    // Most of these values survive the cut to 5, 6 and 5 bits at full strength: 248 >> 3 = 31 and
    // 252 >> 2 = 63. Entry 3 becomes 17, 17, 25.
    sheet.SetPaletteEntry(0, 248, 0, 0);
    sheet.SetPaletteEntry(1, 0, 252, 0);
    sheet.SetPaletteEntry(2, 0, 0, 248);
    sheet.SetPaletteEntry(3, 136, 68, 200);
    sheet.UpdatePalette();
    Fill(kBack);
  }
  void Fill(uint16_t c) {
    for (int y = 0; y < board.Height(); ++y)
      for (int x = 0; x < board.Width(); ++x) board.SetPixel(x, y, c);
  }
  std::vector<uint16_t> Pixels() const {
    // Copies the board as one run of rows, so pixel (x, y) is at y * 8 + x; the expected vectors
    // below are indexed the same way.
    return std::vector<uint16_t>(board.Pixels(), board.Pixels() + board.Width() * board.Height());
  }
  // The expected board after drawing the sheet's pixel (sx, sy) at each
  // (x, y) given by `at`, starting from the background.
  uint16_t Hi(int index) const { return sheet.HiColorPalette[index]; }
};

// The weights add up to 257, so both ends are exact after division by 256: opacity 0 returns d and
// opacity 255 returns s. In between the result is cut down: opacity 128 with s = 31 and d = 8
// gives (129 * 31 + 128 * 8) / 256 = 19.
uint16_t BlendRef(uint16_t s, uint16_t d, int opacity) {
  const int a = opacity + 1, b = 257 - a;
  const int r = (a * (s >> 11) + b * (d >> 11)) / 256;
  const int g = (a * ((s >> 5) & 63) + b * ((d >> 5) & 63)) / 256;
  const int bl = (a * (s & 31) + b * (d & 31)) / 256;
  return static_cast<uint16_t>(r << 11 | g << 5 | bl);
}

TEST(SheetDraw, OpaqueAndTransparentAtNaturalSize) {
  for (bool transparent : {false, true}) {
    TFixture f;
    f.sheet.Transparent = transparent;
    f.board.Draw(2, 1, f.sheet, f.sheet.BoundsRect());
    std::vector<uint16_t> want(48, kBack);
    const int idx[6] = {0, 1, 2, 3, 0, 1};
    for (int i = 0; i < 6; ++i) {
      if (transparent && idx[i] == 0) continue;
      // The sheet's corner is at (2, 1), so i = 4 lands at (3, 2), which is element 19. That pixel
      // is index 0 and keeps the background in the transparent run.
      want[(1 + i / 3) * 8 + 2 + i % 3] = f.Hi(idx[i]);
    }
    EXPECT_EQ(f.Pixels(), want) << "transparent " << transparent;
  }
}

TEST(SheetDraw, OpacityBlendsAndClamps) {
  // Values outside 0 to 255 act as the nearest end, so 300 draws opaque and -40 draws nothing.
  const struct {
    int opacity;
    int effective;
  } cases[] = {{0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}, {300, 255}, {-40, 0}};
  for (const auto& c : cases) {
    for (bool transparent : {false, true}) {
      TFixture f;
      f.sheet.Opacity = c.opacity;
      f.sheet.Transparent = transparent;
      f.board.Draw(0, 0, f.sheet, f.sheet.BoundsRect());
      const int idx[6] = {0, 1, 2, 3, 0, 1};
      for (int i = 0; i < 6; ++i) {
        uint16_t want = c.effective >= 255 ? f.Hi(idx[i]) : BlendRef(f.Hi(idx[i]), kBack, c.effective);
        // Transparency wins over opacity: index 0 leaves the background whatever the blend would
        // have given.
        if (transparent && idx[i] == 0) want = kBack;
        EXPECT_EQ(f.board.Pixel(i % 3, i / 3), want) << "opacity " << c.opacity << " pixel " << i;
      }
      if (c.effective == 0) {
        // The loop above looks at the six target pixels only; this also covers the rest of the
        // board.
        std::vector<uint16_t> unchanged(48, kBack);
        EXPECT_EQ(f.Pixels(), unchanged) << "opacity 0 leaves the board as it was";
      }
    }
  }
}

TEST(SheetDraw, WideRowsBlendExactlyOnAVariedBackground) {
  // Rows long enough for the eight-pixel path, over a background where
  // every channel takes many values.
  TKivrelSheet sheet;
  // 37 is four groups of eight and five left over, so both the wide path and the tail of a row are
  // used.
  sheet.SetSize(37, 3);
  // Every fourth pixel is index 0, so each group of eight mixes skipped and drawn pixels. The
  // others never wrap to 0, because i stays below 256.
  for (int i = 0; i < 37 * 3; ++i) sheet.ScanLine(i / 37)[i % 37] = static_cast<uint8_t>(i % 4 == 0 ? 0 : i * 29);
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 13));
  sheet.UpdatePalette();
  for (int opacity : {0, 1, 77, 200, 254, 255}) {
    for (bool transparent : {false, true}) {
      sheet.Opacity = opacity;
      sheet.Transparent = transparent;
      TKivrelBoard board(40, 3);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 40; ++x) board.SetPixel(x, y, static_cast<uint16_t>(x * 1777 + y * 4099));
      // Starting at column 1 keeps the destination off an even eight-pixel boundary.
      board.Draw(1, 0, sheet, sheet.BoundsRect());
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 37; ++x) {
          // Computed again from the fill formula for board column x + 1, since the draw has
          // already overwritten the original pixel.
          const uint16_t back = static_cast<uint16_t>((x + 1) * 1777 + y * 4099);
          const uint8_t i = sheet.ScanLine(y)[x];
          uint16_t want = opacity >= 255 ? sheet.HiColorPalette[i] : BlendRef(sheet.HiColorPalette[i], back, opacity);
          if (transparent && i == 0) want = back;
          ASSERT_EQ(board.Pixel(x + 1, y), want) << "opacity " << opacity << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(SheetDraw, ClipsAtEveryEdge) {
  // The first four rows move the sheet over the board's edges, the last of them entirely off it.
  // The others use source rectangles that overhang the sheet, are empty, or start past its last
  // column.
  const struct {
    int x, y;
    TRect src;
  } cases[] = {
      {-1, -1, {0, 0, 3, 2}}, {6, 5, {0, 0, 3, 2}}, {7, 0, {0, 0, 3, 2}},  {-3, 0, {0, 0, 3, 2}},
      {1, 1, {-1, -1, 2, 2}}, {1, 1, {1, 0, 9, 9}}, {0, 0, {0, 0, 0, 2}},  {2, 2, {3, 0, 4, 2}},
  };
  for (const auto& c : cases) {
    TFixture f;
    f.board.Draw(c.x, c.y, f.sheet, c.src);
    // Reference: plot pixel by pixel what lies on both sheet and board.
    std::vector<uint16_t> want(48, kBack);
    for (int sy = c.src.Top; sy < c.src.Bottom; ++sy) {
      for (int sx = c.src.Left; sx < c.src.Right; ++sx) {
        if (sx < 0 || sy < 0 || sx >= 3 || sy >= 2) continue;
        // Offsets count from the rectangle's own corner even when that lies off the sheet. With
        // Left = -1 and x = 1, sheet column 0 lands at 1 + 0 + 1 = 2, so clipping the source must
        // move the destination too.
        const int dx = c.x + sx - c.src.Left, dy = c.y + sy - c.src.Top;
        if (dx < 0 || dy < 0 || dx >= 8 || dy >= 6) continue;
        want[dy * 8 + dx] = f.Hi(f.sheet.ScanLine(sy)[sx]);
      }
    }
    EXPECT_EQ(f.Pixels(), want) << "at " << c.x << "," << c.y;
  }
}

TEST(SheetDraw, RotationByZeroIsAPlainDraw) {
  for (int opacity : {255, 100}) {
    for (bool transparent : {false, true}) {
      TFixture a, b;
      a.sheet.Transparent = b.sheet.Transparent = transparent;
      a.sheet.Opacity = b.sheet.Opacity = opacity;
      a.board.Draw(4, 3, a.sheet, a.sheet.BoundsRect());
      // Pivot (0, 0), angle 0 and zoom 1 leave nothing to rotate, so position, blending and the
      // skipped index must all match Draw.
      b.board.RotateDraw(4, 3, b.sheet, b.sheet.BoundsRect(), 0, 0, 0, 1.0);
      EXPECT_EQ(a.Pixels(), b.Pixels()) << opacity << " " << transparent;
      // Partly off the board on the left and top.
      TFixture c, d;
      c.sheet.Transparent = d.sheet.Transparent = transparent;
      c.board.Draw(-1, -1, c.sheet, c.sheet.BoundsRect());
      d.board.RotateDraw(-1, -1, d.sheet, d.sheet.BoundsRect(), 0, 0, 0, 1.0);
      EXPECT_EQ(c.Pixels(), d.Pixels());
    }
  }
}

TEST(SheetDraw, RotationReadsOnlyTheSheet) {
  // A source rectangle far larger than the sheet, every angle and a few
  // zooms: nothing outside the 3 by 2 sheet may be read (checked by the
  // sanitizers), and pixels come only from the sheet's palette colours.
  TFixture f;
  f.sheet.Transparent = true;
  for (int angle = 0; angle < 256; angle += 5) {
    for (double zoom : {0.5, 1.0, 3.0}) {
      f.Fill(kBack);
      f.board.RotateDraw(4, 3, f.sheet, TRect{-50, -50, 60, 60}, 1, 1, static_cast<uint8_t>(angle), zoom);
      // The sheet is transparent, so the colour of index 0 is missing from the list on purpose:
      // finding it would mean a hole was painted.
      for (uint16_t p : f.Pixels()) EXPECT_TRUE(p == kBack || p == f.Hi(1) || p == f.Hi(2) || p == f.Hi(3));
    }
  }
  f.Fill(kBack);
  // Sampling steps are divided by the zoom, so zero has to be dealt with before any of that
  // arithmetic.
  f.board.RotateDraw(4, 3, f.sheet, f.sheet.BoundsRect(), 0, 0, 0, 0.0);
  EXPECT_EQ(f.Pixels(), std::vector<uint16_t>(48, kBack)) << "zoom 0 draws nothing";
}

// The rotation exactly as written, one pixel at a time: the drawing code
// skips and copies whole runs, which must change nothing.
void ReferenceRotate(TKivrelBoard& board, const TKivrelSheet& sheet, int X, int Y, TRect r, int ox, int oy,
                     uint8_t angle, double zoom) {
  // Angles are in 256ths of a turn, so 64 is a quarter turn and 128 a half.
  const double s = Sin256(angle), c = Cos256(angle);
  const double w = r.Width(), h = r.Height();
  // Finds where the rectangle's top left corner lands when its pivot (ox, oy) is put at (X, Y).
  // The other corners start from these already truncated values, and keeping that order matters:
  // truncating at the end could move the box by a pixel.
  const int x0 = static_cast<int>(X - zoom * (ox * c - oy * s)), y0 = static_cast<int>(Y - zoom * (ox * s + oy * c));
  const int x1 = static_cast<int>(x0 + zoom * w * c), y1 = static_cast<int>(y0 + zoom * w * s);
  const int x2 = static_cast<int>(x0 - zoom * h * s), y2 = static_cast<int>(y0 + zoom * h * c);
  const int x3 = static_cast<int>(x2 + zoom * w * c), y3 = static_cast<int>(y2 + zoom * w * s);
  // The box around all four corners, cut to the board. Right and bottom are exclusive, so a box
  // wholly off the board gives an empty loop.
  const int left = std::max(0, std::min({x0, x1, x2, x3})), right = std::min(board.Width(), std::max({x0, x1, x2, x3}));
  const int top = std::max(0, std::min({y0, y1, y2, y3})), bottom = std::min(board.Height(), std::max({y0, y1, y2, y3}));
  // The source step for one board pixel to the right, in fixed point with 16 fraction bits. At
  // angle 0 and zoom 2, du is 32768: half a source pixel.
  const int64_t du = static_cast<int64_t>(c * 65536 / zoom), dv = static_cast<int64_t>(-s * 65536 / zoom);
  for (int y = top; y < bottom; ++y) {
    // Each row starts again from the exact formula, so the rounding in du and dv adds up along one
    // row only and does not pass to the next.
    int64_t u = static_cast<int64_t>((((left - X) * c + (y - Y) * s) / zoom + ox + r.Left) * 65536);
    int64_t v = static_cast<int64_t>(((-(left - X) * s + (y - Y) * c) / zoom + oy + r.Top) * 65536);
    for (int x = left; x < right; ++x, u += du, v += dv) {
      // Keeping 16 bits turns a negative position into a large one: -1 becomes 65535, which the
      // right and bottom limits then reject. su and sv are therefore never negative, even for a
      // rectangle whose Left is.
      const int su = static_cast<int>((u >> 16) & 0xFFFF), sv = static_cast<int>((v >> 16) & 0xFFFF);
      if (su < r.Left || su >= r.Right || sv < r.Top || sv >= r.Bottom) continue;
      // The rectangle may reach beyond the sheet, so passing the test above does not yet make the
      // read valid.
      if (su >= sheet.Width() || sv >= sheet.Height()) continue;
      const uint8_t i = sheet.ScanLine(sv)[su];
      if (sheet.Transparent && i == 0) continue;
      board.SetPixel(x, y, sheet.HiColorPalette[i]);
    }
  }
}

TEST(SheetDraw, RotationMatchesThePixelByPixelRule) {
  TKivrelSheet sheet;
  sheet.SetSize(23, 17);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 23; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>((x * 7 + y * 3) % 5 == 0 ? 0 : x * 11 + y);
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7), 99);
  sheet.UpdatePalette();
  // Opacity is left at its default, because the reference has no blending.
  sheet.Transparent = true;
  // The whole sheet, a part inside it, and a rectangle that overhangs it on all four sides.
  const TRect rects[] = {sheet.BoundsRect(), {3, 2, 19, 15}, {-4, -6, 30, 25}};
  int compared = 0;
  for (const TRect& r : rects) {
    for (int angle = 0; angle < 256; angle += 7) {
      for (double zoom : {0.37, 1.0, 2.5}) {
        TKivrelBoard a(48, 40), b(48, 40);
        a.RotateDraw(20, 18, sheet, r, r.Width() / 2, r.Height() / 2, static_cast<uint8_t>(angle), zoom);
        ReferenceRotate(b, sheet, 20, 18, r, r.Width() / 2, r.Height() / 2, static_cast<uint8_t>(angle), zoom);
        ASSERT_EQ(std::vector<uint16_t>(a.Pixels(), a.Pixels() + 48 * 40), std::vector<uint16_t>(b.Pixels(), b.Pixels() + 48 * 40))
            << "angle " << angle << " zoom " << zoom << " rect " << r.Left;
        ++compared;
      }
    }
  }
  // Steps of 7 from 0 to 252 give 37 angles, so 333 pictures are compared; the count shows that no
  // loop was cut short.
  EXPECT_EQ(compared, 3 * 37 * 3);
}

TEST(SheetDraw, RotationByHalfATurnSamplesAtPixelCorners) {
  // 180 degrees about the corner (1, 1) placed at (4, 3): destination pixel
  // (x, y) reads source (5 - x, 4 - y), so the box [2, 5) x [2, 4) covers
  // only the source's row 1, columns 2 and 1.
  TFixture f;
  f.board.RotateDraw(4, 3, f.sheet, f.sheet.BoundsRect(), 1, 1, 128, 1.0);
  std::vector<uint16_t> want(48, kBack);
  // The rest of the box reads past the sheet: board column 2 would need source column 3, and board
  // row 2 would need source row 2. Index 0 is painted at (4, 3) because this sheet is drawn
  // opaque.
  want[3 * 8 + 3] = f.Hi(1);
  want[3 * 8 + 4] = f.Hi(0);
  EXPECT_EQ(f.Pixels(), want);
}

TEST(SheetDraw, WaveOfAmplitudeZeroIsAZoomedDraw) {
  TKivrelSheet sheet;
  sheet.SetSize(4, 4);
  for (int i = 0; i < 16; ++i) sheet.ScanLine(i / 4)[i % 4] = static_cast<uint8_t>(i * 13 + 1);
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), 9);
  sheet.UpdatePalette();
  for (double zoom : {1.0, 2.0}) {
    // At x = 1 the picture is cut by the left edge and at x = 19 by the right one, at either zoom.
    for (int x : {10, 1, 19}) {
      TKivrelBoard a(20, 12), b(20, 12);
      a.ZoomDraw(x, 6, sheet, sheet.BoundsRect(), 2, 2, zoom);
      // The phase is deliberately not zero: with amplitude 0 it must have no effect.
      b.WaveDraw(x, 6, sheet, sheet.BoundsRect(), 2, 2, 0, 32, 40, zoom);
      EXPECT_EQ(std::vector<uint16_t>(a.Pixels(), a.Pixels() + 240), std::vector<uint16_t>(b.Pixels(), b.Pixels() + 240))
          << "zoom " << zoom << " x " << x;
    }
  }
}

TEST(SheetDraw, WaveShiftsRowsAndStaysInside) {
  TKivrelSheet sheet;
  sheet.SetSize(4, 8);
  sheet.FillRect(sheet.BoundsRect(), 1);
  sheet.SetPaletteEntry(1, 255, 255, 255);
  sheet.UpdatePalette();
  TKivrelBoard board(16, 8);
  // Phase 64 puts the first row at the crest: shifted right by 3.
  board.WaveDraw(8, 4, sheet, sheet.BoundsRect(), 2, 4, 3, 32, 64, 1.0);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(board.Pixel(x, 0), x >= 9 && x < 13 ? 0xFFFF : 0) << x;
  // The next row is 8 steps further along the wave: trunc(3 sin(72)) = 2.
  for (int x = 0; x < 16; ++x) EXPECT_EQ(board.Pixel(x, 1), x >= 8 && x < 12 ? 0xFFFF : 0) << x;
  // Source rectangles past the sheet, huge amplitudes, no period, no height.
  board.WaveDraw(8, 4, sheet, TRect{-5, -5, 20, 20}, 12, 12, 1000, 32, 0, 1.5);
  board.WaveDraw(8, 4, sheet, sheet.BoundsRect(), 2, 4, 3, 0, 0, 1.0);
  // The calls above left pixels behind and are only there to show that they stay within bounds, so
  // the board is emptied before the next check.
  board.Clear();
  // Eight rows at zoom 0.1 make 0.8 of a row, which is cut to none.
  board.WaveDraw(8, 4, sheet, sheet.BoundsRect(), 2, 4, 3, 32, 0, 0.1);
  EXPECT_EQ(std::vector<uint16_t>(board.Pixels(), board.Pixels() + 128), std::vector<uint16_t>(128, 0))
      << "zoom too small for one row draws nothing";
}

TEST(SheetDraw, StretchSamplesAsIfTheWholePictureWereDrawn) {
  TKivrelSheet sheet;
  sheet.SetSize(5, 3);
  for (int i = 0; i < 15; ++i) sheet.ScanLine(i / 5)[i % 5] = static_cast<uint8_t>(i + 1);
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, static_cast<uint8_t>(i * 16), static_cast<uint8_t>(i * 4), 0);
  sheet.UpdatePalette();
  // Reference: the whole destination on a board wide enough, then compared
  // with the visible part when it starts left of and above the board.
  TKivrelBoard wide(40, 20);
  wide.StretchDraw(TRect{10, 5, 23, 12}, sheet, sheet.BoundsRect());
  TKivrelBoard board(8, 4);
  // The same 13 by 7 size as on the wide board, moved by (-15, -8). Board column 0 is therefore
  // the picture's column 5, and sampling has to count from the hidden corner instead of the first
  // visible pixel.
  board.StretchDraw(TRect{-5, -3, 8, 4}, sheet, sheet.BoundsRect());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(board.Pixel(x, y), wide.Pixel(x + 15, y + 8)) << x << "," << y;
  // Doubling maps each source pixel onto a 2 by 2 block.
  TKivrelBoard twice(10, 6);
  twice.StretchDraw(TRect{0, 0, 10, 6}, sheet, sheet.BoundsRect());
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(twice.Pixel(x, y), sheet.HiColorPalette[sheet.ScanLine(y / 2)[x / 2]]);
}

TEST(SheetDraw, StretchDegenerateRectanglesDrawNothingOrStayInside) {
  TFixture f;
  const TRect dests[] = {{0, 0, 5, 0}, {0, 0, 0, 5}, {5, 5, 0, 0}, {-100, -100, -90, -90}, {0, 0, 8, 6}};
  const TRect srcs[] = {{0, 0, 3, 2}, {0, 0, 0, 2}, {-4, -4, 9, 9}, {2, 1, 100, 50}, {5, 5, 9, 9}};
  for (const TRect& d : dests) {
    for (const TRect& s : srcs) {
      f.Fill(kBack);
      f.board.StretchDraw(d, f.sheet, s);
      // Only empty destinations have a fixed answer here. The other pairs are run for their reads
      // and writes, with sources that are empty, overhang the sheet or miss it entirely.
      if (d.Height() <= 0 || d.Width() <= 0) {
        EXPECT_EQ(f.Pixels(), std::vector<uint16_t>(48, kBack));
      }
    }
  }
}

TEST(SheetDraw, SheetCopyRepeatsWhenOverlapping) {
  TKivrelSheet sheet;
  sheet.SetSize(8, 2);
  sheet.ScanLine(0)[0] = 5;
  sheet.ScanLine(0)[1] = 6;
  // Copying a row onto itself two pixels further right repeats its start,
  // as the panorama's edge repeat relies on.
  sheet.Copy(2, 0, sheet, TRect{0, 0, 6, 1});
  // Columns 2 and 3 receive 5 and 6, and columns 4 and 5 then read those new values. A copy that
  // protects overlapping data, as memmove does, would give 5 6 5 6 0 0 0 0 and break this.
  EXPECT_EQ(std::vector<uint8_t>(sheet.ScanLine(0), sheet.ScanLine(0) + 8), (std::vector<uint8_t>{5, 6, 5, 6, 5, 6, 5, 6}));
  sheet.Copy(0, 1, sheet, TRect{0, 0, 8, 1});
  EXPECT_EQ(sheet.ScanLine(1)[7], 6);

  TKivrelSheet src;
  src.SetSize(2, 1);
  src.ScanLine(0)[1] = 9;
  src.Transparent = true;
  sheet.Copy(-1, 0, src, src.BoundsRect());  // clipped; index 0 skipped
  // Source column 0 falls at -1 and is cut off, so column 1 with its 9 lands in column 0, and the
  // 6 beside it is not touched.
  EXPECT_EQ(sheet.ScanLine(0)[0], 9);
  EXPECT_EQ(sheet.ScanLine(0)[1], 6);
}

// The sheet copy against the plain per-pixel rule (clip each pixel on both
// sheets, leave out index 0 when asked), on rectangles that cut every edge,
// widths around the sixteen-pixel steps, and runs that are all, some or no
// index 0.
TEST(SheetDraw, SheetCopyMatchesPlainPixelRule) {
  auto makeSheet = [](int w, int h, int seed, int zeroEvery) {
    auto s = std::make_unique<TKivrelSheet>();
    s->SetSize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Values run from 1 to 251, so index 0 appears only where zeroEvery asks for it: 0 gives
        // none, 1 gives nothing else, and 17 leaves runs of sixteen pixels between zeros.
        const int v = (x * 7 + y * 13 + seed) % 251 + 1;
        s->ScanLine(y)[x] = zeroEvery > 0 && (x + y) % zeroEvery == 0 ? 0 : static_cast<uint8_t>(v);
      }
    return s;
  };
  struct TCase {
    int x, y;
    TRect rect;
  };
  const TCase cases[] = {
      {0, 0, {0, 0, 40, 20}},     {3, 2, {0, 0, 17, 5}},     {-5, 0, {0, 0, 33, 4}},   {30, 0, {0, 0, 33, 4}},
      {0, -3, {2, 0, 15, 9}},     {0, 17, {0, 0, 16, 9}},    {2, 2, {-4, -3, 20, 10}}, {1, 1, {25, 12, 60, 30}},
      {0, 0, {5, 5, 5, 9}},       {0, 0, {9, 9, 5, 5}},      {-100, 0, {0, 0, 40, 20}}, {7, 3, {1, 1, 2, 2}},
      {4, 0, {0, 0, 31, 1}},      {0, 5, {3, 0, 36, 20}},
  };
  for (const int zeroEvery : {0, 1, 2, 3, 17}) {
    for (const bool nonZero : {false, true}) {
      for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "zeroEvery " << zeroEvery << " nonZero " << nonZero << " at " << c.x << ","
                                        << c.y << " rect " << c.rect.Left << "," << c.rect.Top << "," << c.rect.Right
                                        << "," << c.rect.Bottom);
        auto src = makeSheet(37, 19, 5, zeroEvery);
        // Transparent is set for one pattern only, so Copy is tested both with and without
        // skipping, and CopyNonZero is shown to skip without the flag.
        src->Transparent = zeroEvery == 3;
        // The target starts without any 0, so a zero copied by mistake shows up. Both sheets use
        // the same seed and are rebuilt for every case, so nothing carries over.
        auto dst = makeSheet(35, 21, 90, 0);
        auto expected = makeSheet(35, 21, 90, 0);
        const bool skipZero = nonZero || src->Transparent;
        for (int sy = c.rect.Top; sy < c.rect.Bottom; ++sy)
          for (int sx = c.rect.Left; sx < c.rect.Right; ++sx) {
            const int tx = c.x + sx - c.rect.Left, ty = c.y + sy - c.rect.Top;
            if (sx < 0 || sy < 0 || sx >= src->Width() || sy >= src->Height()) continue;
            if (tx < 0 || ty < 0 || tx >= dst->Width() || ty >= dst->Height()) continue;
            const uint8_t v = src->ScanLine(sy)[sx];
            if (!(skipZero && v == 0)) expected->ScanLine(ty)[tx] = v;
          }
        if (nonZero)
          dst->CopyNonZero(c.x, c.y, *src, c.rect);
        else
          dst->Copy(c.x, c.y, *src, c.rect);
        for (int y = 0; y < dst->Height(); ++y)
          ASSERT_EQ(std::vector<uint8_t>(dst->ScanLine(y), dst->ScanLine(y) + dst->Width()),
                    std::vector<uint8_t>(expected->ScanLine(y), expected->ScanLine(y) + expected->Width()))
              << "row " << y;
      }
    }
  }
}

// Drawing through the colour cache gives the pixels the plain draw gives:
// every clipped edge, odd widths and heights across the 8-pixel blocks,
// opaque, transparent and blended sheets, and after the colours, the
// board's brightness or (with Invalidate) the pixels changed.
TEST(SheetDraw, CachedDrawMatchesPlainDraw) {
  auto makeSheet = [] {
    auto s = std::make_unique<TKivrelSheet>();
    s->SetSize(29, 21);
    for (int i = 0; i < 256; ++i) s->SetPaletteEntry(i, uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 11));
    for (int y = 0; y < s->Height(); ++y)
      for (int x = 0; x < s->Width(); ++x) s->ScanLine(y)[x] = (x * 3 + y) % 5 == 0 ? 0 : uint8_t(1 + (x * 7 + y * 5) % 250);
    s->UpdatePalette();
    return s;
  };
  struct TCase {
    int x, y;
    TRect rect;
  };
  const TCase cases[] = {
      {0, 0, {0, 0, 29, 21}},    {5, 3, {1, 1, 10, 4}},     {-3, 0, {0, 0, 16, 16}},  {310, 0, {0, 0, 16, 16}},
      {0, -7, {8, 0, 24, 16}},   {0, 230, {3, 2, 20, 21}},  {-40, -40, {0, 0, 29, 21}}, {100, 100, {-5, -5, 40, 40}},
      {7, 7, {13, 9, 14, 10}},   {9, 4, {27, 0, 29, 21}},   {0, 0, {4, 4, 4, 9}},     {1, 2, {0, 0, 17, 1}},
  };
  for (const bool transparent : {false, true}) {
    for (const int opacity : {255, 128, 0}) {
      auto plainSheet = makeSheet(), cachedSheet = makeSheet();
      // One cache serves all steps and rectangles of a run, so anything it keeps too long shows up
      // in a later draw.
      TKivrelColourCache cache;
      TKivrelBoard plain(320, 240), cached(320, 240);
      for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) plain.SetPixel(x, y, uint16_t(x * 211 + y * 97)), cached.SetPixel(x, y, uint16_t(x * 211 + y * 97));
      for (TKivrelSheet* s : {plainSheet.get(), cachedSheet.get()}) s->Transparent = transparent, s->Opacity = opacity;
      // Each step changes something the cache must follow, then draws all cases.
      const std::function<void(TKivrelSheet&, TKivrelBoard&, TKivrelColourCache*)> steps[] = {
          [](TKivrelSheet&, TKivrelBoard&, TKivrelColourCache*) {},
          [](TKivrelSheet& s, TKivrelBoard&, TKivrelColourCache*) { s.Color.SetTone(150, 60, 100, 100, true); },
          [](TKivrelSheet&, TKivrelBoard& b, TKivrelColourCache*) { b.Brightness = 40; },
          [](TKivrelSheet& s, TKivrelBoard&, TKivrelColourCache* c) {
            s.FillRect(TRect{2, 2, 19, 11}, 77);
            // Writes the sheet's last pixel directly, in the corner block that is only partly
            // filled.
            s.ScanLine(20)[28] = 0;
            // Pixel writes have to be announced to the cache. The tone, brightness and flash steps
            // make no such call, so those changes must be noticed by the cached draw itself.
            if (c) c->Invalidate();
          },
          [](TKivrelSheet& s, TKivrelBoard&, TKivrelColourCache*) { s.ScreenColor.SetFlash(31, 0, 10, 20, true); },
      };
      for (size_t step = 0; step < std::size(steps); ++step) {
        // The same change goes to both sides, which keeps sheets and boards in step. Changes add
        // up: the last step still has the tone, the brightness and the new pixels.
        steps[step](*plainSheet, plain, nullptr);
        steps[step](*cachedSheet, cached, &cache);
        for (const TCase& c : cases) {
          plain.Draw(c.x, c.y, *plainSheet, c.rect);
          cached.DrawCached(c.x, c.y, *cachedSheet, cache, c.rect);
          // The boards are not cleared between cases, so blended draws build on earlier results
          // and an early difference is caught at the case that caused it.
          ASSERT_EQ(std::vector<uint16_t>(cached.Pixels(), cached.Pixels() + 320 * 240),
                    std::vector<uint16_t>(plain.Pixels(), plain.Pixels() + 320 * 240))
              << "transparent " << transparent << " opacity " << opacity << " step " << step << " at " << c.x << ","
              << c.y;
        }
      }
    }
  }
}

TEST(SheetDraw, SheetHousekeeping) {
  TKivrelSheet sheet;
  sheet.SetSize(3, 2);
  // Clipped to the sheet, this rectangle covers only columns 0 and 1 of row 0.
  sheet.FillRect(TRect{-5, -5, 2, 1}, 7);
  EXPECT_EQ(sheet.ScanLine(0)[1], 7);
  EXPECT_EQ(sheet.ScanLine(0)[2], 0);
  sheet.SetSize(3, 2);
  EXPECT_EQ(sheet.ScanLine(0)[0], 7) << "same size keeps the pixels";
  EXPECT_TRUE(sheet.IsEmptyRegion(TRect{2, 0, 3, 2}));
  EXPECT_FALSE(sheet.IsEmptyRegion(sheet.BoundsRect()));
  EXPECT_TRUE(sheet.IsSolidRegion(TRect{0, 0, 2, 1}));
  // A rectangle without pixels counts as solid.
  EXPECT_TRUE(sheet.IsSolidRegion(TRect{1, 1, 1, 1}));
  EXPECT_TRUE(sheet.SameRegion(TRect{0, 0, 1, 1}, TRect{1, 0, 2, 1}));
  EXPECT_FALSE(sheet.SameRegion(TRect{0, 0, 1, 1}, TRect{2, 0, 3, 1}));
  sheet.ScanLine(1)[0] = 1;
  sheet.ScanLine(1)[2] = 3;
  // The rows are 7 7 0 and 1 0 3 before this call, and 0 7 7 and 3 0 1 after it.
  sheet.Mirror();
  EXPECT_EQ(sheet.ScanLine(0)[0], 0);
  EXPECT_EQ(sheet.ScanLine(0)[2], 7);
  EXPECT_EQ(sheet.ScanLine(1)[0], 3);
  // Unlike the repeated call above, a change of size discards the old pixels.
  sheet.SetSize(4, 2);
  EXPECT_EQ(sheet.ScanLine(0)[0], 0);
  sheet.FreeImage();
  EXPECT_EQ(sheet.Width(), 0);
}

// Fills of every width up to two SSE steps and more, at odd offsets and cut
// by the edges, in a colour of two equal bytes and one of two different
// ones: exactly the rectangle's pixels change.
TEST(SheetDraw, BoardFillTouchesOnlyItsRectangle) {
  struct TColour {
    uint8_t r, g, b;
  };
  const TColour colours[] = {{0, 0, 0}, {255, 255, 255}, {16, 132, 80}, {200, 8, 240}};
  for (const TColour& colour : colours) {
    // Widths before clipping include 1, 7, 9 and 17, to test the fill's tail handling; one
    // rectangle has no width and one covers more than the whole board.
    for (const TRect& r : {TRect{3, 1, 4, 2}, TRect{1, 0, 8, 3}, TRect{0, 0, 9, 1}, TRect{5, 2, 22, 4},
                           TRect{-4, -1, 13, 2}, TRect{20, 3, 40, 9}, TRect{7, 2, 7, 5}, TRect{-9, -9, 99, 99}}) {
      TKivrelBoard board(33, 6);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 33; ++x) board.SetPixel(x, y, 0x0841);
      board.FillRect(r, colour.r, colour.g, colour.b);
      // Packs 5, 6 and 5 bits: 16, 132, 80 becomes 2 * 2048 + 33 * 32 + 10 = 5162, or 0x142A,
      // whose two bytes differ.
      const uint16_t c = uint16_t((colour.r >> 3) * 2048 + (colour.g >> 2) * 32 + (colour.b >> 3));
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 33; ++x) {
          const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
          ASSERT_EQ(board.Pixel(x, y), inside ? c : 0x0841) << x << "," << y << " in " << r.Left << "," << r.Top << ","
                                                            << r.Right << "," << r.Bottom;
        }
    }
  }
  // A board without a size has no pixels, and clearing or filling it must do nothing.
  TKivrelBoard empty;
  empty.Clear();
  empty.FillRect(TRect{0, 0, 5, 5}, 1, 2, 3);
  EXPECT_EQ(empty.SizeInBytes(), 0u);
}

TEST(SheetDraw, BoardFillCopyAndBrightness) {
  TKivrelBoard board(4, 3);
  EXPECT_EQ(board.Pitch(), 8);
  board.Brightness = 50;
  board.FillRect(TRect{-2, -2, 2, 2}, 255, 255, 255);  // 127 per channel
  // 255 * 50 / 100 = 127, which is 15 in five bits and 31 in six.
  EXPECT_EQ(board.Pixel(1, 1), (15 << 11) | (31 << 5) | 15);
  EXPECT_EQ(board.Pixel(2, 1), 0);
  board.Brightness = 150;
  board.FillRect(TRect{3, 2, 9, 9}, 0, 0, 0);  // 127 per channel
  // Above 100 brightness lifts colours towards white, so black also arrives at 127 and packs to
  // the same value.
  EXPECT_EQ(board.Pixel(3, 2), (15 << 11) | (31 << 5) | 15);
  // Source and target overlap at (1, 1), but all four source pixels are equal, so the order of
  // copying cannot matter. Brightness is still 150, and the check shows that copied pixels are not
  // brightened again.
  board.CopyFrom(1, 1, board, TRect{0, 0, 2, 2});
  EXPECT_EQ(board.Pixel(2, 2), (15 << 11) | (31 << 5) | 15);
  // The size is unchanged, yet the board is emptied; a sheet keeps its pixels in that case.
  board.SetSize(4, 3);
  EXPECT_EQ(board.Pixel(1, 1), 0) << "SetSize always clears";
  TKivrelBoard one(5, 1);
  // A single row has no second row to measure a distance to, so the pitch is 0 here and not 10.
  EXPECT_EQ(one.Pitch(), 0);
}

}  // namespace
}  // namespace vsk
