/*
 * Feeds PNG, BMP and XYZ files built in memory to the readers and compares the exact error text or
 * the decoded pixels and palette. The helpers at the top wrap the builders in ImageFixtures.h, and
 * a test then overwrites header fields or cuts bytes where a builder cannot produce the wanted
 * damage. Most pictures go through LoadImageBytes into a TKivrelBitmap; the sheet tests carry on
 * into TKivrelSheet, where size, clearing and colour reduction are checked. The disk tests share a
 * fixture that writes temporary files and deletes them afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "graphics/ImageFixtures.h"
#include "graphics/KivrelBmp.h"
#include "graphics/KivrelPng.h"
#include "graphics/KivrelXyz.h"

namespace vsk {
namespace {

using test::Bytes;

// Joins the pieces in order. A 13-byte IHDR followed by {0} gives the 14-byte IHDR case.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Adds nothing but the signature. The callback must write each chunk, IEND included, so a file can
// stop at any point or hold chunks in a wrong order.
Bytes PngWith(const std::function<void(Bytes&)>& body) {
  Bytes png = test::Signature();
  body(png);
  return png;
}

Bytes GoodIhdr() { return test::Ihdr(2, 2, 8, 3); }
// Matches GoodIhdr: two rows, each a filter byte 0 and two palette indices, so {1, 2} above {3,
// 4}.
Bytes GoodData() { return test::Zlib({0, 1, 2, 0, 3, 4}); }

// With compression 1 BuildBmp copies the codes unchanged and adds no end mark, so the caller
// supplies the closing {0, 1} or leaves it out on purpose.
Bytes Rle8Bmp(int w, int h, Bytes rle) {
  test::TBmpSpec spec;
  spec.width = w;
  spec.height = h;
  spec.compression = 1;
  spec.rle = std::move(rle);
  return test::BuildBmp(spec);
}

// Rows are given top first without padding. BuildBmp fills missing pixels with 0, so rows may be
// left empty when only the header matters.
Bytes PlainBmp(int w, int h, Bytes rows = {}) {
  test::TBmpSpec spec;
  spec.width = w;
  spec.height = h;
  spec.rows = std::move(rows);
  return test::BuildBmp(spec);
}

// Overwrites four existing bytes, low byte first: 100000 becomes A0 86 01 00. The caller must keep
// at + 3 inside the buffer, as there is no check.
void SetLe32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Every malformed picture ends in an EVskError with a clear message, never
// a crash, a hang or a write outside a buffer (the sanitizer build checks).
TEST(ImageFile, MalformedPicturesAreClearErrors) {
  // The texts are compared in full, so rewording a message in a reader means changing it here too.
  const char* png = "Invalid PNG image";
  const char* unsupported = "Unsupported PNG image (256-colour PNG required)";
  const char* zlib = "Zlib Error";
  const char* bmp = "Invalid BMP image";
  const char* read = "Stream read error";
  // BuildBmp puts the data offset at byte 10, the info header size at 14, width at 18, height at
  // 22, depth at 28 and compression at 30. Patching these afterwards leaves the rest of the file
  // consistent, so one field is wrong at a time; here it is the size, whose 10^10 pixels do not
  // fit in 32 bits.
  Bytes hugeBmp = PlainBmp(2, 2, {1, 2, 3, 4});
  SetLe32(hugeBmp, 18, 100000);
  SetLe32(hugeBmp, 22, 100000);
  Bytes badInfo = PlainBmp(2, 2);
  SetLe32(badInfo, 14, 99);
  Bytes depth7 = PlainBmp(2, 2);
  depth7[28] = 7;
  Bytes zeroWidth = PlainBmp(2, 2);
  SetLe32(zeroWidth, 18, 0);
  Bytes offsetPastEnd = PlainBmp(2, 2);
  SetLe32(offsetPastEnd, 10, 100000);
  // Byte 20 lies inside the 54 bytes of headers.
  Bytes offsetInHeader = PlainBmp(2, 2);
  SetLe32(offsetInHeader, 10, 20);
  // Four rows of four bytes need 16 bytes; cutting 5 leaves two whole rows and three bytes of the
  // third.
  Bytes rowsCut = PlainBmp(4, 4, Bytes(16, 1));
  rowsCut.resize(rowsCut.size() - 5);
  // The header claims 1000 colours for an 8-bit picture, while BuildBmp writes no more than 256
  // entries.
  test::TBmpSpec bigPalette{2, 2, 8, 0, 1000, {}, {}, false, 0};
  // The palette fills bytes 54 to 1077, so moving the offset from 1078 back by 512 to 566 makes
  // the pixel data start inside it.
  test::TBmpSpec paletteOverData{2, 2, 8, 0, 0, {}, {}, false, -512};
  Bytes badCompression = PlainBmp(2, 2);
  SetLe32(badCompression, 30, 4);
  // The header asks for over four billion pixels but the stream carries just a palette, so the
  // size has to be refused from the header.
  Bytes xyzHuge = test::BuildXyz(65535, 65535, Bytes(768, 0));

  // The expected message tells the kinds of damage apart: broken chunk structure, a PNG kind that
  // is not supported, compressed data that is bad or stops early, and a file that ends too soon.
  // In the RLE8 cases, {5, 1} is a run of five in a row of four, and two literals of three pass
  // the same limit with the second one. The jump {0, 2, 9, 0} moves nine pixels right in a picture
  // four wide.
  const struct {
    const char* name;
    Bytes file;
    const char* message;
  } cases[] = {
      {"empty file", {}, bmp},
      {"PNG signature cut", {137, 'P', 'N', 'G', 13, 10}, png},
      {"PNG signature wrong", {137, 'P', 'N', 'G', 13, 10, 26, 11, 0, 0}, png},
      {"IHDR of 12", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", Bytes(12, 1)); }), png},
      {"IHDR of 14", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", Concat({GoodIhdr(), {0}})); }), png},
      {"two IHDR", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", GoodIhdr()); test::Chunk(b, "IHDR", GoodIhdr()); }), png},
      {"IDAT before IHDR", PngWith([](Bytes& b) { test::Chunk(b, "IDAT", GoodData()); }), png},
      {"no IHDR", PngWith([](Bytes& b) { test::Chunk(b, "IEND", {}); }), png},
      {"chunk longer than file",
       PngWith([](Bytes& b) { test::Chunk(b, "IHDR", GoodIhdr()); test::PutBe32(b, 0x7FFFFFF0); b.insert(b.end(), {'I', 'D', 'A', 'T', 1, 2}); }),
       png},
      {"PLTE of 771", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", GoodIhdr()); test::Chunk(b, "PLTE", Bytes(771, 0)); }), png},
      {"IEND with data", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", GoodIhdr()); test::Chunk(b, "IEND", {0}); }), png},
      {"row broken by another chunk",
       PngWith([](Bytes& b) {
         test::Chunk(b, "IHDR", GoodIhdr());
         const Bytes d = GoodData();
         // Two zlib header bytes and 16 bits of data cannot hold the first three-byte row, so the
         // tEXt chunk falls inside it. Between whole rows such a chunk is accepted, as the
         // ancillary pictures of BuildPng show.
         test::Chunk(b, "IDAT", Bytes(d.begin(), d.begin() + 4));
         test::Chunk(b, "tEXt", {'a', 0, 'b'});
         test::Chunk(b, "IDAT", Bytes(d.begin() + 4, d.end()));
         test::Chunk(b, "IEND", {});
       }),
       png},
      {"width 0", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", test::Ihdr(0, 5, 8, 3)); }), png},
      {"huge size", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", test::Ihdr(0x7FFFFFFF, 0x7FFFFFFF, 8, 2)); }), png},
      {"over the pixel cap", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", test::Ihdr(65536, 65536, 8, 3)); }), png},
      {"grey at depth 3", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", test::Ihdr(2, 2, 3, 0)); }), unsupported},
      {"true colour at depth 4", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", test::Ihdr(2, 2, 4, 2)); }), unsupported},
      {"interlace method 2", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", test::Ihdr(2, 2, 8, 3, 2)); }), unsupported},
      {"true colour ends after IHDR", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", test::Ihdr(2, 2, 16, 6, 1)); }), read},
      {"interlaced row broken by another chunk",
       PngWith([](Bytes& b) {
         test::Chunk(b, "IHDR", test::Ihdr(9, 9, 8, 6, 1));
         // A 9 by 9 Adam7 picture has 19 pass rows, so it needs 324 sample bytes and 19 filter
         // bytes, 343 in all; the 388 zeros are more than enough.
         const Bytes d = test::Zlib(Bytes(9 * 9 * 4 + 64, 0));
         test::Chunk(b, "IDAT", Bytes(d.begin(), d.begin() + 6));
         test::Chunk(b, "tEXt", {'a', 0, 'b'});
         test::Chunk(b, "IDAT", Bytes(d.begin() + 6, d.end()));
         test::Chunk(b, "IEND", {});
       }),
       png},
      {"ends after IHDR", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", GoodIhdr()); }), read},
      {"CRC missing", PngWith([](Bytes& b) { test::Chunk(b, "IHDR", GoodIhdr()); b.resize(b.size() - 2); }), read},
      {"image data not zlib",
       PngWith([](Bytes& b) { test::Chunk(b, "IHDR", GoodIhdr()); test::Chunk(b, "IDAT", {0x12, 0x34, 0x56, 0x78, 0x9a}); }),
       zlib},
      {"zlib with dictionary",
       PngWith([](Bytes& b) { test::Chunk(b, "IHDR", GoodIhdr()); test::Chunk(b, "IDAT", {0x78, 0xBB, 0, 0, 0, 1, 3, 0}); }),
       zlib},
      {"XYZ header cut", {'X', 'Y', 'Z', '1', 4, 0, 4}, read},
      {"XYZ data not zlib", Concat({{'X', 'Y', 'Z', '1', 2, 0, 2, 0}, Bytes(20, 0xEE)}), zlib},
      {"XYZ data cut short",
       [] {
         // Noise hardly compresses, so dropping 40 bytes loses picture data as well as the
         // checksum. A stream that ends properly but is short is no error; see
         // XyzRoundTripAndShortStream.
         Bytes x = test::BuildXyz(16, 16, test::NoisePixels(768 + 256, 5));
         x.resize(x.size() - 40);
         return x;
       }(),
       zlib},
      {"XYZ no data", {'X', 'Y', 'Z', '1', 2, 0, 2, 0}, zlib},
      {"XYZ 0 by 0", test::BuildXyz(0, 0, Bytes(768, 0)), "Invalid picture"},
      {"XYZ over the pixel cap", xyzHuge, "Invalid XYZ Image"},
      {"BMP wrong signature", Concat({{'B', 'X'}, Bytes(60, 0)}), bmp},
      {"BMP short header", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0}, bmp},
      {"BMP info size 99", badInfo, bmp},
      {"BMP depth 7", depth7, bmp},
      {"BMP width 0", zeroWidth, bmp},
      {"BMP huge", hugeBmp, bmp},
      {"BMP palette of 1000", test::BuildBmp(bigPalette), bmp},
      {"BMP palette over the data", test::BuildBmp(paletteOverData), bmp},
      {"BMP data offset past the end", offsetPastEnd, bmp},
      {"BMP data offset in the header", offsetInHeader, bmp},
      {"BMP rows cut short", rowsCut, bmp},
      {"BMP unknown compression", badCompression, bmp},
      {"RLE8 run past the row", Rle8Bmp(4, 2, {5, 1, 0, 1}), bmp},
      {"RLE8 literal past the row", Rle8Bmp(4, 2, {0, 3, 1, 2, 3, 0, 0, 3, 1, 2, 3, 0, 0, 1}), bmp},
      {"RLE8 run below the picture", Rle8Bmp(4, 1, {0, 0, 2, 1, 0, 1}), bmp},
      {"RLE8 jump outside", Rle8Bmp(4, 2, {0, 2, 9, 0, 0, 1}), bmp},
      {"RLE8 cut short", Rle8Bmp(4, 2, {2, 1, 0}), read},
  };
  for (const auto& c : cases) {
    // A fresh bitmap for each case keeps one failed load from affecting the next.
    TKivrelBitmap bitmap;
    try {
      LoadImageBytes(bitmap, c.file);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EVskError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name << " (" << e.Context() << ")";
    }
  }
}

TEST(ImageFile, XyzRoundTripAndShortStream) {
  TKivrelXyz xyz;
  xyz.SetFormat(8, 5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) xyz.ScanLine(y)[x] = static_cast<uint8_t>(y * 5 + x);
  for (int i = 0; i < 256; ++i) xyz.Palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i / 2), 3, 0};
  TMemoryStream out;
  xyz.SaveToStream(out);
  // The literal holds zero bytes, hence memcmp with a length: signature, then width 5 and height 3
  // as 16-bit values, low byte first.
  EXPECT_EQ(std::memcmp(out.Bytes().data(), "XYZ1\x05\x00\x03\x00", 8), 0);
  TKivrelBitmap back;
  LoadImageBytes(back, out.Bytes());
  ASSERT_EQ(back.BitsPerPixel(), 8);
  ASSERT_EQ(back.Width(), 5);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(back.ScanLine(y), xyz.ScanLine(y), 5), 0);
  EXPECT_EQ(back.Palette, xyz.Palette);

  // A complete stream that holds less than the header promises: the rest is
  // index 0.
  Bytes inflated = Concat({Bytes(768, 9), {1, 2, 3}});
  TKivrelBitmap part;
  // After the 768 palette bytes, 1 and 2 fill the top row and 3 starts the second, which leaves
  // its last pixel at 0.
  LoadImageBytes(part, test::BuildXyz(2, 2, inflated));
  EXPECT_EQ(part.ScanLine(0)[1], 2);
  EXPECT_EQ(part.ScanLine(1)[0], 3);
  EXPECT_EQ(part.ScanLine(1)[1], 0);

  // ReadXyz is called directly, so no choice of format comes before its own look at the signature.
  TKivrelBitmap wrong;
  TMemoryStream s(Bytes{'X', 'Y', 'Z', '2', 1, 0, 1, 0});
  try {
    ReadXyz(wrong, s);
    ADD_FAILURE();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Invalid XYZ Image");
  }
  // A true-colour bitmap has no XYZ form.
  TKivrelBitmap rgb;
  rgb.SetFormat(24, 1, 1);
  TMemoryStream o2;
  EXPECT_THROW(WriteXyz(rgb, o2), EInvalidGraphic);
}

// With each palette entry black and each pixel 0, the sheet must still take the picture's size,
// count as empty and keep its 16-bit palette at 0.
TEST(ImageFile, BlackBuiltInPictureGivesABlackSheet) {
  TKivrelSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromXyzResource(test::BuildXyz(320, 240, Bytes(768 + 320 * 240, 0)), true);
  ASSERT_EQ(sheet.Width(), 320);
  ASSERT_EQ(sheet.Height(), 240);
  EXPECT_TRUE(sheet.IsEmptyRegion(sheet.BoundsRect()));
  for (uint16_t c : sheet.HiColorPalette) EXPECT_EQ(c, 0);
}

TEST(ImageFile, BmpDecodesPlainAndRle8) {
  const Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The expected rows are the same both ways, because BuildBmp takes them top first and only the
  // stored order and the sign of the height change. Width 3 also makes the reader skip one padding
  // byte per row.
  for (bool topDown : {false, true}) {
    test::TBmpSpec spec{3, 3, 8, 0, 0, rows, {}, topDown, 0};
    TKivrelBitmap b;
    LoadImageBytes(b, test::BuildBmp(spec));
    ASSERT_EQ(b.BitsPerPixel(), 8);
    EXPECT_EQ(Bytes(b.ScanLine(0), b.ScanLine(0) + 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(Bytes(b.ScanLine(2), b.ScanLine(2) + 3), (Bytes{7, 8, 9}));
    EXPECT_EQ(b.Palette[2], (TPaletteEntry{253, 0, 2, 0}));  // stored blue, green, red
  }
  // Bottom row: run of 2, literal of 3 (padded), end of line; then a jump
  // over one pixel, a run of 1, end of picture.
  TKivrelBitmap r;
  LoadImageBytes(r, Rle8Bmp(5, 2, {2, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 0, 1, 9, 0, 1}));
  // RLE rows start at the bottom, so the first coded row is ScanLine(1). In the top row the jump
  // {0, 2, 1, 0} leaves pixel 0 untouched and {1, 9} sets pixel 1.
  EXPECT_EQ(Bytes(r.ScanLine(1), r.ScanLine(1) + 5), (Bytes{7, 7, 1, 2, 3}));
  EXPECT_EQ(Bytes(r.ScanLine(0), r.ScanLine(0) + 5), (Bytes{0, 9, 0, 0, 0}));

  // Only two colours are stored, so the pixels begin right after entry 1 and later entries must
  // keep their default value.
  test::TBmpSpec few{2, 1, 8, 0, 2, {1, 0}, {}, false, 0};
  TKivrelBitmap f;
  LoadImageBytes(f, test::BuildBmp(few));
  EXPECT_EQ(f.Palette[1], (TPaletteEntry{254, 0, 1, 0}));
  EXPECT_EQ(f.Palette[2], TPaletteEntry{});
}

// The reader accepts these depths and keeps them in the bitmap; the refusal comes later, from the
// sheet and from WritePng.
TEST(ImageFile, OtherBmpDepthsAreRefusedBySheets) {
  for (uint16_t bpp : {1, 4, 16, 32}) {
    test::TBmpSpec spec{4, 2, bpp, 0, 0, Bytes(4 * 2 * 4, 0x55), {}, false, 0};
    TKivrelBitmap b;
    LoadImageBytes(b, test::BuildBmp(spec));
    EXPECT_EQ(b.BitsPerPixel(), bpp);
    EXPECT_EQ(b.Width(), 4);
    TKivrelSheet sheet;
    EXPECT_THROW(sheet.LoadFromBitmap(b), EInvalidGraphic) << bpp;
    TMemoryStream out;
    EXPECT_THROW(WritePng(b, out), EInvalidGraphic) << "no pixels to write";
  }
  // A true-colour BMP goes through the same colour reduction as PNGs.
  test::TBmpSpec spec{2, 1, 24, 0, 0, Bytes{1, 2, 3, 4, 5, 6}, {}, false, 0};
  TKivrelBitmap b;
  LoadImageBytes(b, test::BuildBmp(spec));
  TKivrelSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromBitmap(b);
  EXPECT_EQ(sheet.ScanLine(0)[0], 1);
  EXPECT_EQ(sheet.Palette[1], (TPaletteEntry{3, 2, 1, 0}));
  EXPECT_EQ(sheet.Palette[2], (TPaletteEntry{6, 5, 4, 0}));
}

// Write records each path in made_, and TearDown deletes them after the test body, even when an
// ASSERT left it early.
class ImageFileOnDisk : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
    const auto path = std::filesystem::path(::testing::TempDir()) / name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a test opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    made_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const auto& p : made_) std::filesystem::remove(p);
  }
  std::vector<std::filesystem::path> made_;
};

TEST_F(ImageFileOnDisk, ContentDecidesTheFormatNotTheName) {
  const auto path = Write("vsk_really_a_bitmap.png", PlainBmp(2, 1, {4, 5}));
  TKivrelSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromFile(path);
  ASSERT_EQ(sheet.Width(), 2);
  EXPECT_EQ(sheet.ScanLine(0)[1], 5);
}

// Follows one sheet through a good load, a silent failure, a reported failure, a missing file and
// an empty name. Each step relies on the state the previous one left.
TEST_F(ImageFileOnDisk, LoadFromFileClearsAndReportsOnlyWhenAsked) {
  test::TPngSpec spec{2, 2, 3, Bytes{1, 2, 3, 4}, 2, {}, 256, false};
  const auto good = Write("vsk_good.png", test::BuildPng(spec));
  const auto bad = Write("vsk_bad.png", PngWith([](Bytes& b) { test::Chunk(b, "IDAT", GoodData()); }));
  TKivrelSheet sheet;
  // AutoSize is not set here, so the 2 by 2 picture lands in the top left corner of a 3 by 3
  // sheet.
  sheet.SetSize(3, 3);
  sheet.LoadFromFile(good);
  EXPECT_EQ(sheet.ScanLine(0)[1], 2);
  EXPECT_EQ(sheet.ScanLine(0)[2], 0) << "the sheet keeps its size; the rest stays clear";
  EXPECT_NE(sheet.HiColorPalette[1], 0);
  // With false the error is swallowed, yet the old picture and its 16-bit colours must be gone
  // while the size stays.
  sheet.LoadFromFile(bad, false);
  EXPECT_EQ(sheet.Width(), 3);
  EXPECT_TRUE(sheet.IsEmptyRegion(sheet.BoundsRect()));
  EXPECT_EQ(sheet.HiColorPalette[1], 0);
  try {
    sheet.LoadFromFile(bad, true);
    ADD_FAILURE();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Invalid PNG image");
    // The message stays generic; the file name travels in Context().
    EXPECT_NE(e.Context().find("vsk_bad.png"), std::string::npos);
  }
  // The second argument is left out and the error still arrives, so reporting is the default.
  EXPECT_THROW(sheet.LoadFromFile(std::filesystem::path(::testing::TempDir()) / "vsk_missing.png"), EVskError);
  sheet.LoadFromFile("", true);  // no name: just cleared
  EXPECT_TRUE(sheet.IsEmptyRegion(sheet.BoundsRect()));
}

}  // namespace
}  // namespace vsk
