/*
 * Converts 8-bit bitmaps to and from the XYZ format, wholly in memory. Reading checks the header,
 * inflates the rest of the stream into one block, palette first and rows after it, and then splits
 * that block into the bitmap. Writing builds the same block, deflates it and puts the header in
 * front. The target is touched only once the zlib step has succeeded.
 */
#include "graphics/KivrelXyz.h"

#include <cstring>

#include "graphics/ZlibStream.h"

namespace vsk {

namespace {

constexpr size_t kPaletteBytes = 768;

// Low byte first: the bytes 0x40 0x01 give 320.
uint16_t ReadU16(TMemoryStream& s) {
  uint8_t b[2];
  s.Read(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

void WriteU16(TMemoryStream& s, uint16_t v) {
  s.WriteByte(static_cast<uint8_t>(v & 0xFF));
  s.WriteByte(static_cast<uint8_t>(v >> 8));
}

}  // namespace

void ReadXyz(TKivrelBitmap& bitmap, TMemoryStream& stream) {
  char sig[4];
  stream.Read(sig, 4);
  if (std::memcmp(sig, "XYZ1", 4) != 0) throw EInvalidGraphic(kMsgInvalidXyz, "signature");
  const int width = ReadU16(stream);
  const int height = ReadU16(stream);
  // Must come before the buffers are sized, since the header alone decides how much is allocated.
  CheckPictureSize(width, height, kMsgInvalidXyz);
  TInflater inflater;
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<uint8_t> out(kPaletteBytes + pixels, 0);
  std::vector<uint8_t> in(stream.Remaining());
  stream.Read(in.data(), in.size());
  inflater.z.next_in = in.data();
  inflater.z.avail_in = static_cast<uInt>(in.size());
  inflater.z.next_out = out.data();
  // A stream that yields more than the header promises also fails: the output fills up before the
  // stream's end is reached.
  inflater.z.avail_out = static_cast<uInt>(out.size());
  // One call: the size is known from the header. A stream that yields less
  // leaves the rest zero; one that is cut short is an error.
  if (inflate(&inflater.z, Z_FINISH) < 0) throw EZlibError("XYZ picture data");
  bitmap.SetFormat(8, width, height, kMsgInvalidXyz);
  for (int i = 0; i < 256; ++i) {
    bitmap.Palette[i] = TPaletteEntry{out[i * 3], out[i * 3 + 1], out[i * 3 + 2], 0};
  }
  // A picture of width 0 has no rows to fill (and no buffer to copy into);
  // the empty bitmap is refused by the caller.
  for (int r = 0; width > 0 && r < height; ++r) {
    // Row r starts at 768 + r * width in the block: at width 320, row 2 starts at byte 1408.
    std::memcpy(bitmap.ScanLine(r), out.data() + kPaletteBytes + static_cast<size_t>(r) * width,
                static_cast<size_t>(width));
  }
}

void WriteXyz(const TKivrelBitmap& bitmap, TMemoryStream& stream) {
  if (bitmap.BitsPerPixel() != 8) throw EInvalidGraphic(kMsgInvalidPicture, "XYZ needs a 256-colour picture");
  // The header holds each side in 16 bits, so a larger value would be cut off by the casts below.
  if (bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF) {
    throw EInvalidGraphic(kMsgInvalidPicture, "too large for XYZ");
  }
  TDeflater deflater;
  std::vector<uint8_t> block;
  const size_t w = static_cast<size_t>(bitmap.Width());
  block.reserve(kPaletteBytes + w * bitmap.Height());
  for (const TPaletteEntry& p : bitmap.Palette) {
    block.push_back(p.Red);
    block.push_back(p.Green);
    block.push_back(p.Blue);
  }
  for (int r = 0; r < bitmap.Height(); ++r) block.insert(block.end(), bitmap.ScanLine(r), bitmap.ScanLine(r) + w);
  // deflateBound covers the worst case, so a single Z_FINISH call can complete even when the data
  // does not shrink.
  std::vector<uint8_t> out(std::max<size_t>(block.size() * 2, deflateBound(&deflater.z, block.size())));
  deflater.z.next_in = block.data();
  deflater.z.avail_in = static_cast<uInt>(block.size());
  deflater.z.next_out = out.data();
  deflater.z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&deflater.z, Z_FINISH) < 0) throw EZlibError("XYZ picture data");
  stream.Write("XYZ1", 4);
  WriteU16(stream, static_cast<uint16_t>(bitmap.Width()));
  WriteU16(stream, static_cast<uint16_t>(bitmap.Height()));
  // avail_out is the unused tail of the buffer, so the difference is the compressed length.
  stream.Write(out.data(), out.size() - deflater.z.avail_out);
}

}  // namespace vsk
