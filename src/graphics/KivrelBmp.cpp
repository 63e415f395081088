/*
 * Parses a Windows bitmap from a memory stream into a TKivrelBitmap. ReadBmp checks signature,
 * header, size, depth and data offset, then the palette of 8-bit pictures, and finally either
 * unpacks RLE8 through DecodeRle8 or copies padded rows. Its own refusals go through Invalid,
 * which throws, so later steps rely on what was checked before them.
 */
#include "graphics/KivrelBmp.h"

#include <cstring>

namespace vsk {

namespace {

[[noreturn]] void Invalid(const std::string& why) { throw EInvalidGraphic(kMsgInvalidBmp, why); }

// Builds the value byte by byte, low byte first, so it does not depend on the host's byte order:
// 0x28, 0, 0, 0 gives 40.
uint32_t ReadU32(TMemoryStream& s) {
  uint8_t b[4];
  s.Read(b, 4);
  return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

uint16_t ReadU16(TMemoryStream& s) {
  uint8_t b[2];
  s.Read(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

constexpr uint32_t kRgb = 0, kRle8 = 1, kBitFields = 3;

// RLE8 rows are stored bottom-up; a run or a jump that leaves the picture is
// refused rather than clipped, since no writer produces one.
void DecodeRle8(TKivrelBitmap& bitmap, TMemoryStream& s) {
  const int w = bitmap.Width(), h = bitmap.Height();
  int x = 0, y = 0;  // y counts from the bottom row
  for (;;) {
    const uint8_t n = s.ReadByte();
    const uint8_t v = s.ReadByte();
    if (n > 0) {
      // After the end mark of the top row y equals h, and h - 1 - y would be row -1. With w 10 and
      // x 7, a run of 3 fits and a run of 4 is refused.
      if (y >= h || x + n > w) Invalid("RLE8 run outside the picture");
      std::memset(bitmap.ScanLine(h - 1 - y) + x, v, n);
      x += n;
    } else if (v == 0) {
      x = 0;
      ++y;
    } else if (v == 1) {
      return;
    } else if (v == 2) {
      const int dx = s.ReadByte(), dy = s.ReadByte();
      x += dx;
      y += dy;
      // Landing exactly on w or h is allowed, because nothing is written until a run, and runs
      // test the position again.
      if (x > w || y > h) Invalid("RLE8 jump outside the picture");
    } else {
      if (y >= h || x + v > w) Invalid("RLE8 run outside the picture");
      s.Read(bitmap.ScanLine(h - 1 - y) + x, v);
      x += v;
      // Literal runs are padded to an even length, so 3 pixels take 4 bytes; without this skip the
      // next code pair would be read one byte off.
      if (v & 1) s.ReadByte();
    }
  }
}

}  // namespace

void ReadBmp(TKivrelBitmap& bitmap, TMemoryStream& s) {
  bitmap.Clear();
  const size_t fileSize = s.Size();
  if (fileSize < 26) Invalid("file too short for a bitmap header");
  char sig[2];
  s.Read(sig, 2);
  if (sig[0] != 'B' || sig[1] != 'M') Invalid("signature");
  ReadU32(s);  // file size, often wrong in the wild
  ReadU32(s);  // reserved
  const uint32_t dataOffset = ReadU32(s);
  const uint32_t infoSize = ReadU32(s);
  // Held in 64 bits so that negating a height of -2147483648 below cannot overflow.
  int64_t width, height;
  int bpp;
  uint32_t compression = kRgb, colorsUsed = 0;
  size_t paletteEntryBytes = 4;
  if (infoSize == 12) {
    width = ReadU16(s);
    height = static_cast<int16_t>(ReadU16(s));
    ReadU16(s);  // planes
    bpp = ReadU16(s);
    paletteEntryBytes = 3;
  } else if (infoSize >= 40 && infoSize <= 124) {
    if (14 + static_cast<size_t>(infoSize) > fileSize) Invalid("header beyond the end of the file");
    width = static_cast<int32_t>(ReadU32(s));
    height = static_cast<int32_t>(ReadU32(s));
    ReadU16(s);  // planes
    bpp = ReadU16(s);
    compression = ReadU32(s);
    ReadU32(s);  // image size
    ReadU32(s);  // horizontal resolution
    ReadU32(s);  // vertical resolution
    colorsUsed = ReadU32(s);
  } else {
    Invalid("header size " + std::to_string(infoSize));
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) Invalid("picture size");
  CheckPictureSize(width, height, kMsgInvalidBmp, false);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    Invalid("depth " + std::to_string(bpp));
  }
  size_t paletteStart = 14 + static_cast<size_t>(infoSize);
  // After a 40-byte header this mode stores three 4-byte colour masks, which moves the palette
  // start from 54 to 66.
  if (compression == kBitFields && infoSize == 40) paletteStart += 12;
  if (dataOffset < paletteStart || dataOffset > fileSize) Invalid("data offset");

  if (bpp != 8 && !(bpp == 24 && compression == kRgb)) {
    // Read only as far as the size and depth: this picture cannot become a
    // sheet, and the sheet says so.
    bitmap.SetFormat(bpp, width, height, kMsgInvalidBmp, false);
    return;
  }
  if (bpp == 8) {
    if (compression != kRgb && compression != kRle8) Invalid("compression " + std::to_string(compression));
    if (compression == kRle8 && topDown) Invalid("top-down RLE8");
    if (colorsUsed > 256) Invalid("palette of " + std::to_string(colorsUsed) + " colours");
    // A count of zero means all 256: after a plain 40-byte header the pixel data may then start no
    // earlier than 54 + 256 * 4 = 1078.
    const size_t colors = colorsUsed ? colorsUsed : 256;
    if (paletteStart + colors * paletteEntryBytes > dataOffset) Invalid("palette runs into the pixel data");
    bitmap.SetFormat(8, width, height, kMsgInvalidBmp);
    s.Seek(paletteStart);
    for (size_t i = 0; i < colors; ++i) {
      uint8_t e[4] = {0, 0, 0, 0};
      s.Read(e, paletteEntryBytes);
      bitmap.Palette[i] = TPaletteEntry{e[2], e[1], e[0], 0};
    }
  } else {
    bitmap.SetFormat(24, width, height, kMsgInvalidBmp);
  }
  s.Seek(dataOffset);
  if (compression == kRle8) {
    DecodeRle8(bitmap, s);
    return;
  }
  const size_t rowBytes = bitmap.RowBytes();
  // File rows are padded to a multiple of 4, so 10 bytes of pixels occupy 12.
  const size_t stride = (rowBytes + 3) & ~size_t{3};
  if (static_cast<uint64_t>(stride) * static_cast<uint64_t>(height) > fileSize - dataOffset) {
    Invalid("pixel data beyond the end of the file");
  }
  for (int64_t r = 0; r < height; ++r) {
    const int row = static_cast<int>(topDown ? r : height - 1 - r);
    s.Seek(dataOffset + static_cast<size_t>(r) * stride);
    s.Read(bitmap.ScanLine(row), rowBytes);
  }
}

}  // namespace vsk
