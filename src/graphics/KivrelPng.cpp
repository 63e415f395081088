#include "graphics/KivrelPng.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphics/ZlibStream.h"

namespace vsk {

namespace {

const uint8_t kSignature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};

uint32_t ReadU32(TMemoryStream& s) {
  uint8_t b[4];
  s.Read(b, 4);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

[[noreturn]] void Invalid(const std::string& why) { throw EInvalidGraphic(kMsgInvalidPng, why); }

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

// Undoes the row's filter in place; `row` and `prev` point past the filter
// byte. An unknown filter leaves the row as it is.
void Unfilter(uint8_t filter, uint8_t* row, const uint8_t* prev, size_t len, size_t bpp) {
  switch (filter) {
    case 1:
      for (size_t i = bpp; i < len; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < len; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
      break;
    case 3:
      for (size_t i = 0; i < len; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        row[i] = static_cast<uint8_t>(row[i] + ((a + prev[i]) >> 1));
      }
      break;
    case 4:
      for (size_t i = 0; i < len; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int c = i >= bpp ? prev[i - bpp] : 0;
        row[i] = static_cast<uint8_t>(row[i] + Paeth(a, prev[i], c));
      }
      break;
    default:
      break;
  }
}

// Row-by-row decoding of the image data, carried across IDAT chunks.
class TPngRows {
 public:
  TPngRows(TKivrelBitmap& bitmap, size_t bpp)
      : bitmap_(bitmap), bpp_(bpp), rowLen_(bitmap.RowBytes() + 1), cur_(rowLen_, 0), prev_(rowLen_, 0) {}

  bool Done() const { return row_ >= bitmap_.Height() || ended_; }
  bool MidRow() const { return fill_ > 0; }

  // Inflates as many rows as this chunk's data completes.
  void Feed(TInflater& inflater, const uint8_t* data, size_t size) {
    z_stream& z = inflater.z;
    z.next_in = const_cast<uint8_t*>(data);
    z.avail_in = static_cast<uInt>(size);
    while (!Done()) {
      z.next_out = cur_.data() + fill_;
      z.avail_out = static_cast<uInt>(rowLen_ - fill_);
      const uInt inBefore = z.avail_in;
      // Tried even with no input left: zlib may still hold output for this row.
      const int ret = inflate(&z, Z_NO_FLUSH);
      if (ret == Z_NEED_DICT || (ret < 0 && ret != Z_BUF_ERROR)) throw EZlibError("PNG image data");
      const size_t produced = rowLen_ - fill_ - z.avail_out;
      fill_ += produced;
      if (fill_ == rowLen_) FinishRow();
      if (ret == Z_STREAM_END) {
        // A stream that ends before the last row leaves the remaining rows
        // black; nothing more is read from it.
        ended_ = true;
        return;
      }
      if (produced == 0 && z.avail_in == inBefore) {
        if (z.avail_in == 0) return;  // wait for the next chunk
        throw EZlibError("PNG image data makes no progress");
      }
    }
  }

 private:
  void FinishRow() {
    Unfilter(cur_[0], cur_.data() + 1, prev_.data() + 1, rowLen_ - 1, bpp_);
    uint8_t* out = bitmap_.ScanLine(row_);
    std::memcpy(out, cur_.data() + 1, rowLen_ - 1);
    if (bpp_ == 3) {
      for (size_t i = 0; i + 2 < rowLen_ - 1; i += 3) std::swap(out[i], out[i + 2]);
    }
    cur_.swap(prev_);
    fill_ = 0;
    ++row_;
  }

  TKivrelBitmap& bitmap_;
  size_t bpp_;
  size_t rowLen_;
  std::vector<uint8_t> cur_;
  std::vector<uint8_t> prev_;
  size_t fill_ = 0;
  int row_ = 0;
  bool ended_ = false;
};

void WriteChunk(TMemoryStream& s, const char* type, const uint8_t* data, size_t size) {
  std::vector<uint8_t> head;
  PutU32(head, static_cast<uint32_t>(size));
  head.insert(head.end(), type, type + 4);
  s.Write(head.data(), head.size());
  if (size) s.Write(data, size);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (size) crc = crc32(crc, data, static_cast<uInt>(size));
  std::vector<uint8_t> tail;
  PutU32(tail, static_cast<uint32_t>(crc));
  s.Write(tail.data(), tail.size());
}

}  // namespace

void ReadPng(TKivrelBitmap& bitmap, TMemoryStream& stream) {
  uint8_t sig[8];
  if (stream.Remaining() < 8) Invalid("signature");
  stream.Read(sig, 8);
  if (std::memcmp(sig, kSignature, 8) != 0) Invalid("signature");
  TInflater inflater;
  bitmap.Clear();
  std::unique_ptr<TPngRows> rows;
  for (;;) {
    const uint32_t length = ReadU32(stream);
    char type[4];
    stream.Read(type, 4);
    const size_t start = stream.Position();
    if (length > stream.Remaining()) Invalid("chunk length beyond the end of the file");
    const std::string name(type, 4);
    if (rows && rows->MidRow() && !rows->Done() && name != "IDAT") Invalid("image data broken by " + name);
    if (name == "IHDR") {
      // Exactly 13 bytes; a second header would resize the picture halfway.
      if (length != 13 || rows) Invalid("IHDR");
      const uint32_t width = ReadU32(stream);
      const uint32_t height = ReadU32(stream);
      uint8_t f[5];
      stream.Read(f, 5);
      const uint8_t depth = f[0], colorType = f[1], interlace = f[4];
      if ((colorType != 2 && colorType != 3) || depth != 8 || interlace != 0) {
        throw EInvalidGraphic(kMsgUnsupportedPng, "colour type " + std::to_string(colorType) + ", depth " +
                                                      std::to_string(depth) + ", interlace " +
                                                      std::to_string(interlace));
      }
      CheckPictureSize(width, height, kMsgInvalidPng, false);
      bitmap.SetFormat(colorType == 2 ? 24 : 8, width, height, kMsgInvalidPng);
      rows = std::make_unique<TPngRows>(bitmap, colorType == 2 ? 3 : 1);
    } else if (name == "PLTE") {
      if (length > 768) Invalid("PLTE");
      uint8_t entries[768];
      stream.Read(entries, length);
      for (size_t i = 0; i < 256; ++i) {
        bitmap.Palette[i] = i * 3 + 2 < length ? TPaletteEntry{entries[i * 3], entries[i * 3 + 1], entries[i * 3 + 2], 0}
                                               : TPaletteEntry{};
      }
    } else if (name == "IDAT") {
      if (!rows) Invalid("IDAT before IHDR");
      if (!rows->Done()) rows->Feed(inflater, stream.Bytes().data() + start, length);
    } else if (name == "IEND") {
      if (length != 0) Invalid("IEND");
      break;
    }
    stream.Seek(start + length);
    ReadU32(stream);  // CRC, not checked
  }
  if (!rows) Invalid("no IHDR");
}

void WritePng(const TKivrelBitmap& bitmap, TMemoryStream& stream) {
  if (!bitmap.HasPixels() || bitmap.Empty()) throw EInvalidGraphic(kMsgInvalidPicture, "no pixels to write");
  const bool paletted = bitmap.BitsPerPixel() == 8;
  TDeflater deflater;
  stream.Write(kSignature, 8);
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, static_cast<uint32_t>(bitmap.Width()));
  PutU32(ihdr, static_cast<uint32_t>(bitmap.Height()));
  ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(paletted ? 3 : 2), 0, 0, 0});
  WriteChunk(stream, "IHDR", ihdr.data(), ihdr.size());
  if (paletted) {
    std::vector<uint8_t> plte;
    for (const TPaletteEntry& p : bitmap.Palette) plte.insert(plte.end(), {p.Red, p.Green, p.Blue});
    WriteChunk(stream, "PLTE", plte.data(), plte.size());
  }
  constexpr size_t kBuffer = 65536;
  std::vector<uint8_t> out(kBuffer);
  z_stream& z = deflater.z;
  z.next_out = out.data();
  z.avail_out = kBuffer;
  auto pump = [&](int flush) {
    for (;;) {
      const int ret = deflate(&z, flush);
      if (ret < 0 && ret != Z_BUF_ERROR) throw EZlibError("PNG image data");
      if (z.avail_out == 0) {
        WriteChunk(stream, "IDAT", out.data(), kBuffer);
        z.next_out = out.data();
        z.avail_out = kBuffer;
        continue;
      }
      if (flush == Z_FINISH ? ret == Z_STREAM_END : z.avail_in == 0) return;
    }
  };
  std::vector<uint8_t> row(bitmap.RowBytes() + 1);
  for (int r = 0; r < bitmap.Height(); ++r) {
    row[0] = 0;
    std::memcpy(row.data() + 1, bitmap.ScanLine(r), bitmap.RowBytes());
    if (!paletted) {
      for (size_t i = 1; i + 2 < row.size(); i += 3) std::swap(row[i], row[i + 2]);
    }
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    pump(Z_NO_FLUSH);
  }
  z.next_in = nullptr;
  z.avail_in = 0;
  pump(Z_FINISH);
  if (z.avail_out < kBuffer) WriteChunk(stream, "IDAT", out.data(), kBuffer - z.avail_out);
  WriteChunk(stream, "IEND", nullptr, 0);
}

TKivrelBitmap BoardToBitmap(const TKivrelBoard& board) {
  TKivrelBitmap bitmap;
  bitmap.SetFormat(24, board.Width(), board.Height());
  for (int y = 0; y < board.Height(); ++y) {
    const uint16_t* src = board.ScanLine(y);
    uint8_t* dst = bitmap.ScanLine(y);
    for (int x = 0; x < board.Width(); ++x) {
      const uint16_t c = src[x];
      const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
      dst[x * 3] = static_cast<uint8_t>((b << 3) | (b >> 2));
      dst[x * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
      dst[x * 3 + 2] = static_cast<uint8_t>((r << 3) | (r >> 2));
    }
  }
  return bitmap;
}

TKivrelBitmap SheetToBitmap(const TKivrelSheet& sheet) {
  TKivrelBitmap bitmap;
  bitmap.SetFormat(8, sheet.Width(), sheet.Height());
  for (int y = 0; y < sheet.Height(); ++y) {
    std::memcpy(bitmap.ScanLine(y), sheet.ScanLine(y), static_cast<size_t>(sheet.Width()));
  }
  bitmap.Palette = sheet.Palette;
  return bitmap;
}

void SavePng(const TKivrelBoard& board, const std::filesystem::path& fileName) {
  TMemoryStream s;
  WritePng(BoardToBitmap(board), s);
  s.SaveToFile(fileName);
}

void SavePng(const TKivrelSheet& sheet, const std::filesystem::path& fileName) {
  TMemoryStream s;
  WritePng(SheetToBitmap(sheet), s);
  s.SaveToFile(fileName);
}

}  // namespace vsk
