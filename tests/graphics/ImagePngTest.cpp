/*
 * Checks the PNG reader and writer against the raw pixels each file was built from and, where
 * libspng is compiled in, against that decoder as well. Decode runs the reader, FileOrderRows
 * turns its bitmap back into PNG byte order, and OracleDecode supplies the second opinion in the
 * same order, so all three can be compared directly. The tests cover split image data, palettes,
 * refused kinds, streams that end early, the writer's chunk sizes and board screenshots.
 */
#include <gtest/gtest.h>

#ifdef VSK_HAVE_SPNG
#include <spng.h>
#endif

#include <cstring>
#include <filesystem>

#include "graphics/ImageFixtures.h"
#include "graphics/KivrelPng.h"

namespace vsk {
namespace {

using test::Bytes;

// Returns the plain bitmap part of the TKivrelPng, which holds the pixels and palette the tests
// need. Reader errors pass through to the caller.
TKivrelBitmap Decode(const Bytes& png) {
  TKivrelPng bitmap;
  TMemoryStream s(png);
  bitmap.LoadFromStream(s);
  return bitmap;
}

// Rows as they appear in the file: indices, or red, green, blue.
Bytes FileOrderRows(const TKivrelBitmap& b) {
  Bytes out;
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* row = b.ScanLine(y);
    for (size_t i = 0; i < b.RowBytes(); ++i) {
      // 24-bit rows are held blue first, so each group of three is mirrored: for i = 3 the group
      // starts at px = 3 and row[5], the red byte, is taken. Row length must be a multiple of 3
      // there. Other depths are copied as they are.
      const size_t px = i - i % 3;
      out.push_back(b.BitsPerPixel() == 24 ? row[px + 2 - i % 3] : row[i]);
    }
  }
  return out;
}

// The other fields mean something only when ran is true. It stays false without libspng or when
// libspng rejects the file, so callers test it before comparing.
struct TOracle {
  bool ran = false;
  uint32_t width = 0, height = 0;
  Bytes pixels;
  std::vector<TPaletteEntry> palette;
};

// Decodes with libspng, an independent decoder.
TOracle OracleDecode([[maybe_unused]] const Bytes& png) {
  TOracle o;
#ifdef VSK_HAVE_SPNG
  spng_ctx* ctx = spng_ctx_new(0);
  // The context reads from the caller's buffer, which therefore has to outlive it.
  spng_set_png_buffer(ctx, png.data(), png.size());
  spng_ihdr ihdr{};
  size_t size = 0;
  // SPNG_FMT_PNG keeps the file's own layout, so palette pictures yield indices and true colour
  // yields red, green, blue, just like FileOrderRows.
  if (spng_get_ihdr(ctx, &ihdr) == 0 && spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size) == 0) {
    o.pixels.resize(size);
    if (spng_decode_image(ctx, o.pixels.data(), size, SPNG_FMT_PNG, 0) == 0) {
      o.ran = true;
      o.width = ihdr.width;
      o.height = ihdr.height;
      spng_plte plte{};
      if (spng_get_plte(ctx, &plte) == 0) {
        for (uint32_t i = 0; i < plte.n_entries; ++i) {
          o.palette.push_back({plte.entries[i].red, plte.entries[i].green, plte.entries[i].blue, 0});
        }
      }
    }
  }
  // Reached on success and failure alike, so the context is released on each path.
  spng_ctx_free(ctx);
#endif
  return o;
}

// Where the image data is cut into IDAT chunks must not change the result. Each picture is built
// once per filter as a single chunk for reference, then again with each split.
TEST(ImagePng, SplitImageDataDecodesLikeOneChunkForEveryFilter) {
  const struct {
    uint32_t w, h;
    // The picture of width 1 has no left neighbour in any row, which exercises the filters' edge
    // case; the others mix palette and true colour.
    uint8_t colorType;
  } pictures[] = {{7, 5, 3}, {5, 4, 2}, {1, 3, 2}, {33, 9, 3}};
  const std::vector<std::vector<size_t>> splits = {
      {},                         // one IDAT
      {1, 1, 1, 1, 1, 1, 1, 1},   // the zlib header byte by byte
      {3, 7, 2, 11, 5},           // boundaries inside rows
      {13, 17, 19, 23, 29, 31},
  };
  for (const auto& p : pictures) {
    const size_t bpp = p.colorType == 2 ? 3 : 1;
    const Bytes pixels = test::NoisePixels(p.w * p.h * bpp, p.w * 131 + p.h);
    // Filters 0 to 4 apply to the whole picture; 5 makes FilterRows cycle through them row by row.
    for (int filter = 0; filter <= 5; ++filter) {
      test::TPngSpec spec{p.w, p.h, p.colorType, pixels, filter, {}, 256, false};
      const Bytes single = test::BuildPng(spec);
      const TKivrelBitmap reference = Decode(single);
      ASSERT_EQ(reference.Width(), static_cast<int>(p.w));
      ASSERT_EQ(reference.BitsPerPixel(), p.colorType == 2 ? 24 : 8);
      EXPECT_EQ(FileOrderRows(reference), pixels) << "filter " << filter;

      const TOracle oracle = OracleDecode(single);
      if (oracle.ran) {
        EXPECT_EQ(oracle.pixels, pixels) << "oracle, filter " << filter;
      }

      std::vector<std::vector<size_t>> all = splits;
      // The last chunk holds only the stream's checksum.
      const size_t zsize = test::Zlib(test::FilterRows(pixels, p.w * bpp, bpp, filter)).size();
      // A zlib stream ends in a four-byte checksum. The size is that of the stream BuildPng will
      // make, since both compress the same filtered rows at the same level, so the final chunk
      // brings no more pixels.
      all.push_back({zsize - 4});
      for (const auto& split : all) {
        spec.splits = split;
        const Bytes png = test::BuildPng(spec);
        const TKivrelBitmap b = Decode(png);
        EXPECT_EQ(FileOrderRows(b), pixels) << "filter " << filter << ", " << split.size() << " splits";
        EXPECT_EQ(b.Palette, reference.Palette);
      }
      spec.splits = {};
      // This switches BuildPng to another path that ignores splits: one flushed IDAT per row with
      // a tEXt chunk between them.
      spec.ancillary = true;
      EXPECT_EQ(FileOrderRows(Decode(test::BuildPng(spec))), pixels) << "chunks between rows, filter " << filter;
    }
  }
}

TEST(ImagePng, ShortPaletteIsPaddedWithBlack) {
  // Index 15 is the last of the 16 stored colours, {46, 240, 165}; entries 16 to 255 are absent
  // from the file.
  test::TPngSpec spec{4, 2, 3, Bytes{0, 1, 2, 15, 3, 4, 5, 6}, 0, {}, 16, false};
  const TKivrelBitmap b = Decode(test::BuildPng(spec));
  const Bytes pal = test::TestPalette(16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(b.Palette[i], (TPaletteEntry{pal[i * 3], pal[i * 3 + 1], pal[i * 3 + 2], 0})) << i;
  }
  for (int i = 16; i < 256; ++i) EXPECT_EQ(b.Palette[i], TPaletteEntry{}) << i;
}

TEST(ImagePng, TrueColourIsReadAndTakenBySheets) {
  // Filter 1 stores the second pixel as its difference from the first, {30, 30, 30}, so the values
  // also show that the filter was undone per pixel and not per byte.
  test::TPngSpec spec{2, 1, 2, Bytes{10, 20, 30, 40, 50, 60}, 1, {}, 0, false};
  const TKivrelBitmap b = Decode(test::BuildPng(spec));
  ASSERT_EQ(b.BitsPerPixel(), 24);
  EXPECT_EQ(b.ScanLine(0)[0], 30);  // stored blue, green, red
  EXPECT_EQ(b.ScanLine(0)[2], 10);
  TKivrelSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromBitmap(b);
  ASSERT_EQ(sheet.Width(), 2);
  // Two colours kept exactly, in the order they appear, after colour 0.
  EXPECT_EQ(sheet.ScanLine(0)[0], 1);
  EXPECT_EQ(sheet.ScanLine(0)[1], 2);
  EXPECT_EQ(sheet.Palette[1], (TPaletteEntry{10, 20, 30, 0}));
  EXPECT_EQ(sheet.Palette[2], (TPaletteEntry{40, 50, 60, 0}));
}

TEST(ImagePng, UnsupportedKindsHaveTheirMessage) {
  const struct {
    uint8_t depth, colorType, interlace;
  } cases[] = {{8, 1, 0}, {16, 3, 0}, {4, 2, 0}, {2, 6, 0}, {8, 3, 2}, {5, 3, 0}};
  for (const auto& c : cases) {
    Bytes png = test::Signature();
    test::Chunk(png, "IHDR", test::Ihdr(4, 4, c.depth, c.colorType, c.interlace));
    // No image data follows, so the expected message can come only from the header values.
    test::Chunk(png, "IEND", {});
    try {
      Decode(png);
      ADD_FAILURE() << "no error for type " << int{c.colorType};
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Unsupported PNG image (256-colour PNG required)");
    }
  }
}

TEST(ImagePng, EarlyEndOfImageDataLeavesRowsBlack) {
  // The zlib stream holds only the first two of four rows.
  Bytes png = test::Signature();
  test::Chunk(png, "IHDR", test::Ihdr(3, 4, 8, 3));
  // Each row is a filter byte and three indices, so these eight bytes are rows 0 and 1. If the
  // second stream were decoded, row 2 would show 9s.
  test::Chunk(png, "IDAT", test::Zlib({0, 1, 2, 3, 0, 4, 5, 6}));
  test::Chunk(png, "IDAT", test::Zlib({0, 9, 9, 9}));  // after the end: skipped
  test::Chunk(png, "IEND", {});
  const TKivrelBitmap b = Decode(png);
  EXPECT_EQ(FileOrderRows(b), (Bytes{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}));
}

TEST(ImagePng, WriterRoundTripsAndSplitsDataIn64KiBChunks) {
  for (int bits : {8, 24}) {
    TKivrelBitmap b;
    // At 8 bits this gives 257 rows of 302 bytes with the filter byte, 77614 in all, which is over
    // 65536 and so needs a second chunk.
    b.SetFormat(bits, 301, 257);
    const Bytes noise = test::NoisePixels(b.RowBytes() * 257, static_cast<uint32_t>(bits));
    for (int y = 0; y < 257; ++y) std::memcpy(b.ScanLine(y), noise.data() + y * b.RowBytes(), b.RowBytes());
    for (int i = 0; i < 256; ++i) b.Palette[i] = {static_cast<uint8_t>(i), 7, static_cast<uint8_t>(~i), 0};
    TKivrelPng png;
    // Assigning through the base reference replaces the bitmap part and leaves the rest of the
    // TKivrelPng alone.
    static_cast<TKivrelBitmap&>(png) = b;
    TMemoryStream out;
    png.SaveToStream(out);
    const Bytes file = out.Bytes();

    std::vector<uint32_t> idat;
    // Starts after the 8-byte signature. A chunk is length, type, data and CRC, so the next one
    // lies 12 + len bytes further on.
    for (size_t pos = 8; pos + 8 <= file.size();) {
      const uint32_t len = (uint32_t{file[pos]} << 24) | (file[pos + 1] << 16) | (file[pos + 2] << 8) | file[pos + 3];
      if (std::memcmp(&file[pos + 4], "IDAT", 4) == 0) idat.push_back(len);
      pos += 12 + len;
    }
    ASSERT_GE(idat.size(), 2u) << "noise does not compress below 64 KiB";
    // Only the last IDAT may be shorter than 64 KiB.
    for (size_t i = 0; i + 1 < idat.size(); ++i) EXPECT_EQ(idat[i], 65536u);
    EXPECT_LE(idat.back(), 65536u);

    const TKivrelBitmap back = Decode(file);
    EXPECT_EQ(FileOrderRows(back), FileOrderRows(b));
    if (bits == 8) {
      EXPECT_EQ(back.Palette, b.Palette);
    }
    const TOracle oracle = OracleDecode(file);
    if (oracle.ran) {
      EXPECT_EQ(oracle.pixels, FileOrderRows(b));
      if (bits == 8) {
        ASSERT_EQ(oracle.palette.size(), 256u);
        for (int i = 0; i < 256; ++i) EXPECT_EQ(oracle.palette[i], b.Palette[i]);
      }
    }
  }
}

// Board pixels are 16-bit with 5 bits red, 6 green and 5 blue. Full channels must become 255, not
// the 248 or 252 a plain shift would give.
TEST(ImagePng, BoardScreenshotWidensChannels) {
  TKivrelBoard board(kBoardWidth, kBoardHeight);
  board.SetPixel(0, 0, 0xFFFF);
  board.SetPixel(1, 0, 0xF800);
  board.SetPixel(2, 0, 0x07E0);
  board.SetPixel(3, 0, 0x001F);
  board.SetPixel(319, 239, static_cast<uint16_t>((16 << 11) | (32 << 5) | 1));
  const auto path = std::filesystem::path(::testing::TempDir()) / "vsk_board_shot.png";
  SavePng(board, path);
  TMemoryStream s = TMemoryStream::FromFile(path);
  // The bytes are already in memory, so the file can go before any check that might end the test.
  std::filesystem::remove(path);
  const TKivrelBitmap b = Decode(s.Bytes());
  ASSERT_EQ(b.Width(), 320);
  ASSERT_EQ(b.Height(), 240);
  const Bytes rows = FileOrderRows(b);
  EXPECT_EQ(Bytes(rows.begin(), rows.begin() + 12), (Bytes{255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
  // Repeating the top bits gives these values: red 16 is 128 + 4, green 32 is 128 + 2, blue 1 is
  // 8. Being the last pixel, it also proves the final row was written to its end.
  EXPECT_EQ(Bytes(rows.end() - 3, rows.end()), (Bytes{132, 130, 8}));
  const TOracle oracle = OracleDecode(s.Bytes());
  if (oracle.ran) {
    EXPECT_EQ(oracle.pixels, rows);
  }
}

// Without libspng the comparisons above are passed over quietly; this skip makes that visible in
// the test report.
TEST(ImagePng, OracleIsPresent) {
#ifndef VSK_HAVE_SPNG
  GTEST_SKIP() << "libspng missing: the independent decoder checks did not run";
#endif
}

}  // namespace
}  // namespace vsk
