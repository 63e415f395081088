/*
 * Builds small PNG files in memory from known samples, decodes them with ReadPng through Decode,
 * and compares the bitmap with values worked out by Widen. Where spng is built in, OracleRgba
 * decodes the same bytes as a second opinion. The later tests fix how failures are sorted: a bad
 * header raises EInvalidGraphic with a set message, damaged true-colour data raises
 * EPictureDropped, and damaged palettised data ends in an EVskError instead. Loaded through a
 * sheet, a dropped picture becomes a line on the report stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef VSK_HAVE_SPNG
#include <spng.h>
#endif

#include "graphics/ImageFixtures.h"
#include "graphics/KivrelPng.h"

namespace vsk {
namespace {

using test::Bytes;

TKivrelBitmap Decode(const Bytes& png) {
  TKivrelBitmap b;
  TMemoryStream s(png);
  ReadPng(b, s);
  return b;
}

// An independent decoder's view of the file as red, green, blue, alpha at
// 8 bits (key colours made transparent); empty when it is not built in.
Bytes OracleRgba([[maybe_unused]] const Bytes& png) {
  Bytes out;
#ifdef VSK_HAVE_SPNG
  // spng reads the caller's buffer without copying it, so png has to outlive ctx.
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, png.data(), png.size());
  size_t size = 0;
  if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
    out.resize(size);
    // Without SPNG_DECODE_TRNS keyed pixels would come back opaque. An empty result makes the
    // caller leave out this comparison.
    if (spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) out.clear();
  }
  spng_ctx_free(ctx);
#endif
  return out;
}

// The 8-bit value a sample of `depth` bits stands for.
uint8_t Widen(uint16_t v, int depth) {
  // Sixteen bits keep the high byte alone: 0x0100 gives 1, where the scaling below would give 256
  // * 255 / 65535 = 0.
  if (depth == 16) return static_cast<uint8_t>(v >> 8);
  // Scales the largest sample to 255: at depth 2 a 1 gives 255 / 3 = 85, and at depth 8 values
  // stay as they are.
  return static_cast<uint8_t>(v * 255 / ((1 << depth) - 1));
}

struct TKindCase {
  uint8_t colorType, depth;
};

// Every colour type at every depth it allows.
const TKindCase kKinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                            {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

TEST(PngKinds, EveryKindDecodesToTheReferencePixels) {
  // These sizes leave Adam7 passes empty: 1x1 fills only the first, width 3 has nothing for the
  // second, which starts at column 4, and height 2 nothing for the third, which starts at row 4.
  const struct {
    uint32_t w, h;
  } sizes[] = {{13, 11}, {1, 1}, {3, 9}, {9, 2}};
  for (const TKindCase& kind : kKinds) {
    for (const auto& size : sizes) {
      for (bool interlace : {false, true}) {
        for (bool withTrns : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "type " << int(kind.colorType) << " depth " << int(kind.depth) << " "
                                            << size.w << "x" << size.h << (interlace ? " interlaced" : "")
                                            << (withTrns ? " tRNS" : ""));
          const int ch = test::PngChannels(kind.colorType);
          const uint32_t maxSample = kind.depth == 16 ? 65535u : (1u << kind.depth) - 1;
          // Depth 8 stops at 200 colours, so that the palette check at the end also covers slots
          // the file leaves unset. Samples are drawn below entries, as an index past the palette
          // would decode as 0.
          const uint32_t entries = kind.colorType == 3 ? std::min<uint32_t>(maxSample + 1, 200) : 0;
          test::TPngKind k;
          k.width = size.w;
          k.height = size.h;
          k.colorType = kind.colorType;
          k.depth = kind.depth;
          k.interlace = interlace;
          uint32_t seed = size.w * 977 + kind.depth * 31 + kind.colorType;
          for (size_t i = 0; i < size_t(size.w) * size.h * size_t(ch); ++i) {
            // Unsigned wrap-around is well defined, so each run gets the same samples. The low
            // bits of such a generator repeat quickly, hence the shift before the remainder.
            seed = seed * 1103515245u + 12345u;
            const uint32_t limit = kind.colorType == 3 ? entries : maxSample + 1;
            k.samples.push_back(static_cast<uint16_t>((seed >> 8) % limit));
          }
          // The key colour is the first pixel's, and every third pixel
          // carries it, so that both kinds of pixel are present.
          const bool keyed = withTrns && (kind.colorType == 0 || kind.colorType == 2);
          // A 1x1 picture never enters the loop, but its one pixel is the key itself.
          if (withTrns) {
            for (size_t p = 3; p < size_t(size.w) * size.h; p += 3)
              for (int c = 0; c < ch; ++c) k.samples[p * size_t(ch) + size_t(c)] = k.samples[size_t(c)];
          }
          Bytes palette;
          if (kind.colorType == 3) {
            palette = test::TestPalette(int(entries));
            k.extra.push_back({"PLTE", palette});
          }
          if (withTrns) {
            Bytes trns;
            if (kind.colorType == 3) {
              trns = {0, 128, 255};  // ignored: index 0 stays the transparent one
            } else if (kind.colorType == 0 || kind.colorType == 2) {
              // tRNS holds each key channel as two bytes, high byte first, whatever the depth: a
              // 4-bit grey of 5 becomes 0, 5.
              for (int c = 0; c < ch; ++c) {
                trns.push_back(static_cast<uint8_t>(k.samples[size_t(c)] >> 8));
                trns.push_back(static_cast<uint8_t>(k.samples[size_t(c)]));
              }
            }
            // Types 4 and 6 have their own alpha and may not carry tRNS, so trns is empty for
            // them. For type 3, PLTE was pushed first because PNG wants it ahead of tRNS.
            if (!trns.empty()) k.extra.push_back({"tRNS", trns});
          }

          const Bytes file = test::BuildPngKind(k);
          const TKivrelBitmap b = Decode(file);
          const Bytes oracle = kind.colorType == 3 ? Bytes{} : OracleRgba(file);
          ASSERT_EQ(b.Width(), int(size.w));
          ASSERT_EQ(b.Height(), int(size.h));
          // A key colour adds an alpha channel, so keyed grey or RGB comes out at 32 bits instead
          // of 24. A palettised picture stays at 8 bits with or without tRNS.
          const bool alpha = kind.colorType == 4 || kind.colorType == 6 || keyed;
          ASSERT_EQ(b.BitsPerPixel(), kind.colorType == 3 ? 8 : alpha ? 32 : 24);
          int keyPixels = 0;
          for (uint32_t y = 0; y < size.h; ++y) {
            for (uint32_t x = 0; x < size.w; ++x) {
              const size_t p = size_t(y) * size.w + x;
              const uint16_t* s = &k.samples[p * size_t(ch)];
              const uint8_t* got = b.ScanLine(int(y)) + size_t(x) * b.BytesPerPixel();
              Bytes want;
              // The bitmap keeps blue first, then green, red and alpha, while the file has red
              // first; grey fills all three colours. An index is taken as it stands, without
              // widening.
              switch (kind.colorType) {
                case 3: want = {uint8_t(s[0])}; break;
                case 0: want = {Widen(s[0], kind.depth), Widen(s[0], kind.depth), Widen(s[0], kind.depth)}; break;
                case 4: want = {Widen(s[0], kind.depth), Widen(s[0], kind.depth), Widen(s[0], kind.depth),
                                Widen(s[1], kind.depth)};
                  break;
                case 2: want = {Widen(s[2], kind.depth), Widen(s[1], kind.depth), Widen(s[0], kind.depth)}; break;
                default: want = {Widen(s[2], kind.depth), Widen(s[1], kind.depth), Widen(s[0], kind.depth),
                                 Widen(s[3], kind.depth)};
              }
              if (keyed) {
                bool isKey = true;
                // Compared at full depth, before widening: 0x1234 and 0x12FF both widen to 0x12,
                // yet only an exact match is transparent.
                for (int c = 0; c < ch; ++c) isKey = isKey && s[c] == k.samples[size_t(c)];
                keyPixels += isKey;
                want.push_back(isKey ? 0 : 255);
              }
              ASSERT_EQ(Bytes(got, got + b.BytesPerPixel()), want) << "pixel " << x << "," << y;
              if (!oracle.empty()) {
                const uint8_t* o = &oracle[p * 4];
                const Bytes fromOracle = alpha ? Bytes{o[2], o[1], o[0], o[3]} : Bytes{o[2], o[1], o[0]};
                ASSERT_EQ(fromOracle, want) << "the independent decoder, pixel " << x << "," << y;
              }
            }
          }
          if (keyed) {
            EXPECT_GE(keyPixels, 1);
          }
          if (kind.colorType == 3) {
            for (uint32_t i = 0; i < 256; ++i) {
              const TPaletteEntry e = i < entries ? TPaletteEntry{palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], 0}
                                                  : TPaletteEntry{};
              ASSERT_EQ(b.Palette[i], e) << i;
            }
          }
        }
      }
    }
  }
}

TEST(PngKinds, InterlacedDecodesLikeNonInterlaced) {
  // A picture larger than one Adam7 block in each direction, in the two
  // kinds games use most.
  for (uint8_t type : {uint8_t{3}, uint8_t{6}}) {
    test::TPngKind k;
    k.width = 37;
    k.height = 21;
    k.colorType = type;
    const Bytes noise = test::NoisePixels(size_t(k.width) * k.height * size_t(test::PngChannels(type)), type);
    k.samples.assign(noise.begin(), noise.end());
    if (type == 3) k.extra.push_back({"PLTE", test::TestPalette(256)});
    const TKivrelBitmap plain = Decode(test::BuildPngKind(k));
    k.interlace = true;
    const TKivrelBitmap interlaced = Decode(test::BuildPngKind(k));
    ASSERT_EQ(plain.BitsPerPixel(), interlaced.BitsPerPixel());
    for (int y = 0; y < plain.Height(); ++y)
      ASSERT_EQ(Bytes(plain.ScanLine(y), plain.ScanLine(y) + plain.RowBytes()),
                Bytes(interlaced.ScanLine(y), interlaced.ScanLine(y) + interlaced.RowBytes()))
          << "type " << int(type) << " row " << y;
  }
}

// With three entries, 3 is the first index out of range and 200 a distant one. Both become 0 and
// the picture still loads.
TEST(PngKinds, IndexPastThePaletteReadsAsColourZero) {
  test::TPngKind k;
  k.width = 4;
  k.height = 1;
  k.colorType = 3;
  k.samples = {1, 2, 3, 200};
  k.extra.push_back({"PLTE", test::TestPalette(3)});  // entries 0..2
  const TKivrelBitmap b = Decode(test::BuildPngKind(k));
  EXPECT_EQ(Bytes(b.ScanLine(0), b.ScanLine(0) + 4), (Bytes{1, 2, 0, 0}));
}

TEST(PngKinds, KindsStillRefusedKeepTheirMessage) {
  // Depth comes before colour type here, unlike in TKindCase. The first four pair a real type with
  // a depth PNG does not allow it; 1, 5 and 7 are not types, 3 is not a depth, and 2 is not an
  // interlace method.
  const struct {
    uint8_t depth, colorType, interlace;
  } cases[] = {{4, 2, 0}, {16, 3, 0}, {4, 6, 0}, {2, 4, 0}, {8, 1, 0}, {8, 5, 0}, {8, 7, 0}, {3, 0, 0}, {8, 3, 2}};
  for (const auto& c : cases) {
    Bytes png = test::Signature();
    test::Chunk(png, "IHDR", test::Ihdr(4, 4, c.depth, c.colorType, c.interlace));
    test::Chunk(png, "IEND", {});
    try {
      Decode(png);
      ADD_FAILURE() << "no error for type " << int{c.colorType} << " depth " << int{c.depth};
    } catch (const EPictureDropped&) {
      ADD_FAILURE() << "an unsupported kind is an error, not a dropped picture";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Unsupported PNG image (256-colour PNG required)");
    }
  }
}

// Sizes are checked before anything is allocated, for the widest kinds and
// for interlaced pictures too.
TEST(PngKinds, OversizedHeadersOfEveryKindAreRefusedBeforeAllocation) {
  // 65536 x 65536 is 2^32, which becomes 0 in 32 bits and would pass for a small picture. (1u <<
  // 26) + 1 by 1 and 8193 x 8193 = 67,125,249 lie just above 2^26 = 67,108,864 pixels. A width of
  // 0 is refused too.
  const struct {
    uint32_t w, h;
    uint8_t depth, type, interlace;
  } cases[] = {
      {65536, 65536, 16, 6, 0}, {65536, 65536, 16, 6, 1}, {0x7FFFFFFF, 1, 16, 6, 0}, {1, 0x7FFFFFFF, 16, 2, 1},
      {0xFFFFFFFF, 0xFFFFFFFF, 1, 0, 1}, {(1u << 26) + 1, 1, 1, 3, 0}, {0, 4, 16, 4, 0}, {8193, 8193, 8, 2, 0},
  };
  for (const auto& c : cases) {
    Bytes png = test::Signature();
    test::Chunk(png, "IHDR", test::Ihdr(c.w, c.h, c.depth, c.type, c.interlace));
    test::Chunk(png, "IDAT", test::Zlib(Bytes(64, 0)));
    test::Chunk(png, "IEND", {});
    try {
      Decode(png);
      ADD_FAILURE() << c.w << "x" << c.h << ": no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Invalid PNG image") << c.w << "x" << c.h;
    }
  }
}

TEST(PngKinds, BrokenTrueColourPicturesAreDroppedNotFatal) {
  test::TPngKind good;
  good.width = 4;
  good.height = 4;
  good.colorType = 6;
  good.samples.assign(64, 200);
  const Bytes whole = test::BuildPngKind(good);
  Bytes broken = whole;
  // IEND takes 12 bytes and the CRC before it 4, so a cut of 16 or fewer would leave the image
  // data whole.
  broken.resize(broken.size() - 20);  // cut inside the image data
  EXPECT_THROW(Decode(broken), EPictureDropped);
  Bytes notZlib = test::Signature();
  test::Chunk(notZlib, "IHDR", test::Ihdr(4, 4, 8, 2));
  test::Chunk(notZlib, "IDAT", {0x12, 0x34, 0x56, 0x78, 0x9a});
  EXPECT_THROW(Decode(notZlib), EPictureDropped);

  // A palettised picture broken the same way still ends with its error.
  test::TPngKind pal = good;
  pal.colorType = 3;
  // One channel now, so 16 samples replace the 64 copied from good. Index 1 is inside the palette,
  // which leaves the cut as the fault.
  pal.samples.assign(16, 1);
  pal.extra.push_back({"PLTE", test::TestPalette(4)});
  Bytes brokenPal = test::BuildPngKind(pal);
  brokenPal.resize(brokenPal.size() - 20);
  try {
    Decode(brokenPal);
    ADD_FAILURE() << "no error";
  } catch (const EPictureDropped&) {
    ADD_FAILURE() << "a palettised picture is not dropped";
  } catch (const EVskError&) {
  }

  // Through a sheet: left empty, reported once however often it is loaded,
  // never raised even when errors are asked for.
  const auto path = std::filesystem::path(::testing::TempDir()) / "vsk_broken_true_colour.png";
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // the sheet opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(broken.data()), std::streamsize(broken.size()));
  std::ostringstream report;
  SetPictureReportStream(&report);
  TKivrelSheet sheet;
  sheet.AutoSize = true;
  for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(sheet.LoadFromFile(path, 0, 0, true));
  // The pointer set above outlasts the call, so it is cleared before report goes out of scope.
  SetPictureReportStream(nullptr);
  std::filesystem::remove(path);
  EXPECT_EQ(sheet.Width(), 0);
  const std::string text = report.str();
  EXPECT_NE(text.find("vsk_broken_true_colour.png is left empty"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// Writes 32-bit noise and reads it back; a writer that lost the alpha would fail on the format or
// the bytes. The 24 bytes are 2 rows of 3 pixels at 4 bytes each.
TEST(PngKinds, WriterStoresAlphaPictures) {
  TKivrelBitmap b;
  b.SetFormat(32, 3, 2);
  const Bytes noise = test::NoisePixels(24, 9);
  for (int y = 0; y < 2; ++y) std::memcpy(b.ScanLine(y), noise.data() + y * 12, 12);
  TMemoryStream out;
  WritePng(b, out);
  const TKivrelBitmap back = Decode(out.Bytes());
  ASSERT_EQ(back.BitsPerPixel(), 32);
  for (int y = 0; y < 2; ++y) EXPECT_EQ(Bytes(back.ScanLine(y), back.ScanLine(y) + 12), Bytes(b.ScanLine(y), b.ScanLine(y) + 12));
}

}  // namespace
}  // namespace vsk
