#include "graphics/KivrelPng.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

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

// What IHDR says about the pixels.
struct TPngFormat {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colorType = 0;
  bool interlaced = false;

  int Channels() const {
    switch (colorType) {
      case 0: return 1;
      case 2: return 3;
      case 3: return 1;
      case 4: return 2;
      default: return 4;
    }
  }
  int BitsPerPixel() const { return Channels() * depth; }
  // The filter distance: whole bytes of one pixel, at least one.
  size_t FilterBpp() const { return std::max(1, BitsPerPixel() / 8); }
  uint64_t RowBytes(uint64_t columns) const { return (columns * uint64_t(BitsPerPixel()) + 7) / 8; }
  bool Palettised() const { return colorType == 3; }
  bool Supported() const {
    switch (colorType) {
      case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
      case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
      case 2:
      case 4:
      case 6: return depth == 8 || depth == 16;
      default: return false;
    }
  }
};

// The transparent colour of a grey or true-colour picture (tRNS), compared
// at the file's own sample depth.
struct TColorKey {
  bool set = false;
  uint16_t grey = 0, r = 0, g = 0, b = 0;
};

// The seven passes of Adam7: first column and row, column and row steps.
struct TPass {
  uint32_t x0, y0, dx, dy;
};
constexpr TPass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr TPass kWholeImage[1] = {{0, 0, 1, 1}};

// Row-by-row decoding of the image data, carried across IDAT chunks and,
// for interlaced pictures, across passes.
class TPngRows {
 public:
  TPngRows(TKivrelBitmap& bitmap, const TPngFormat& format, const TColorKey& key)
      : bitmap_(bitmap), f_(format), key_(key), bpp_(format.FilterBpp()) {
    // The widest row of any pass is a full row; the picture's size was
    // checked against the pixel cap before this, so this stays bounded.
    const size_t longest = size_t(format.RowBytes(format.width)) + 1;
    cur_.assign(longest, 0);
    prev_.assign(longest, 0);
    passes_ = format.interlaced ? kAdam7 : kWholeImage;
    passCount_ = format.interlaced ? 7 : 1;
    pass_ = -1;
    NextPass();
  }

  bool Done() const { return pass_ >= passCount_ || ended_; }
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
        // blank; nothing more is read from it.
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
  // Moves to the next pass that has pixels; empty passes have no rows at
  // all in the data, not even filter bytes.
  void NextPass() {
    for (++pass_; pass_ < passCount_; ++pass_) {
      const TPass& p = passes_[pass_];
      passWidth_ = f_.width > p.x0 ? (f_.width - p.x0 + p.dx - 1) / p.dx : 0;
      passHeight_ = f_.height > p.y0 ? (f_.height - p.y0 + p.dy - 1) / p.dy : 0;
      if (passWidth_ && passHeight_) break;
    }
    row_ = 0;
    fill_ = 0;
    if (pass_ < passCount_) {
      rowLen_ = size_t(f_.RowBytes(passWidth_)) + 1;
      std::fill(prev_.begin(), prev_.begin() + long(rowLen_), 0);
    }
  }

  void FinishRow() {
    Unfilter(cur_[0], cur_.data() + 1, prev_.data() + 1, rowLen_ - 1, bpp_);
    Emit(cur_.data() + 1);
    cur_.swap(prev_);
    fill_ = 0;
    if (++row_ >= passHeight_) NextPass();
  }

  // One sample of `depth` bits (1, 2, 4, 8 or 16) at sample position i.
  uint32_t Sample(const uint8_t* src, size_t i) const {
    switch (f_.depth) {
      case 16: return uint32_t{src[2 * i]} << 8 | src[2 * i + 1];
      case 8: return src[i];
      default: {
        const size_t bit = i * f_.depth;
        const int shift = 8 - f_.depth - int(bit & 7);
        return (src[bit >> 3] >> shift) & ((1u << f_.depth) - 1);
      }
    }
  }
  // A sample widened or narrowed to 8 bits: 16-bit samples keep their high
  // byte, lower depths repeat their bits (1 → 255 at depth 1).
  uint8_t To8(uint32_t v) const {
    switch (f_.depth) {
      case 16: return uint8_t(v >> 8);
      case 8: return uint8_t(v);
      case 4: return uint8_t(v * 17);
      case 2: return uint8_t(v * 85);
      default: return uint8_t(v * 255);
    }
  }

  void Emit(const uint8_t* src) {
    const TPass& p = passes_[pass_];
    const uint32_t y = p.y0 + row_ * p.dy;
    uint8_t* out = bitmap_.ScanLine(int(y));
    const size_t outBpp = bitmap_.BytesPerPixel();
    // Whole rows of the common kinds go straight through.
    if (!f_.interlaced && f_.depth == 8) {
      if (f_.colorType == 3) {
        std::memcpy(out, src, f_.width);
        return;
      }
      if (f_.colorType == 2 && !key_.set) {
        for (uint32_t x = 0; x < f_.width; ++x, src += 3, out += 3) {
          out[0] = src[2];
          out[1] = src[1];
          out[2] = src[0];
        }
        return;
      }
      if (f_.colorType == 6) {
        for (uint32_t x = 0; x < f_.width; ++x, src += 4, out += 4) {
          out[0] = src[2];
          out[1] = src[1];
          out[2] = src[0];
          out[3] = src[3];
        }
        return;
      }
    }
    for (uint32_t i = 0; i < passWidth_; ++i) {
      uint8_t* d = out + size_t(p.x0 + i * p.dx) * outBpp;
      switch (f_.colorType) {
        case 3: d[0] = uint8_t(Sample(src, i)); break;
        case 0: {
          const uint32_t v = Sample(src, i);
          d[0] = d[1] = d[2] = To8(v);
          if (outBpp == 4) d[3] = key_.set && v == key_.grey ? 0 : 255;
          break;
        }
        case 4: {
          d[0] = d[1] = d[2] = To8(Sample(src, 2 * i));
          d[3] = To8(Sample(src, 2 * i + 1));
          break;
        }
        case 2: {
          const uint32_t r = Sample(src, 3 * i), g = Sample(src, 3 * i + 1), b = Sample(src, 3 * i + 2);
          d[0] = To8(b);
          d[1] = To8(g);
          d[2] = To8(r);
          if (outBpp == 4) d[3] = key_.set && r == key_.r && g == key_.g && b == key_.b ? 0 : 255;
          break;
        }
        default: {
          d[0] = To8(Sample(src, 4 * i + 2));
          d[1] = To8(Sample(src, 4 * i + 1));
          d[2] = To8(Sample(src, 4 * i));
          d[3] = To8(Sample(src, 4 * i + 3));
          break;
        }
      }
    }
  }

  TKivrelBitmap& bitmap_;
  TPngFormat f_;
  TColorKey key_;
  size_t bpp_;
  const TPass* passes_ = kWholeImage;
  int passCount_ = 1;
  int pass_ = 0;
  uint32_t passWidth_ = 0, passHeight_ = 0;
  size_t rowLen_ = 0;
  std::vector<uint8_t> cur_;
  std::vector<uint8_t> prev_;
  size_t fill_ = 0;
  uint32_t row_ = 0;
  bool ended_ = false;
};

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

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

namespace {

void ReadPngChunks(TKivrelBitmap& bitmap, TMemoryStream& stream, bool& trueColor) {
  uint8_t sig[8];
  if (stream.Remaining() < 8) Invalid("signature");
  stream.Read(sig, 8);
  if (std::memcmp(sig, kSignature, 8) != 0) Invalid("signature");
  TInflater inflater;
  bitmap.Clear();
  std::optional<TPngFormat> format;
  TColorKey key;
  std::optional<size_t> paletteEntries;  // none: no PLTE chunk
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
      if (length != 13 || format) Invalid("IHDR");
      TPngFormat f;
      f.width = ReadU32(stream);
      f.height = ReadU32(stream);
      uint8_t b[5];
      stream.Read(b, 5);
      f.depth = b[0];
      f.colorType = b[1];
      if (!f.Supported() || b[4] > 1) {
        throw EInvalidGraphic(kMsgUnsupportedPng, "colour type " + std::to_string(f.colorType) + ", depth " +
                                                      std::to_string(f.depth) + ", interlace " +
                                                      std::to_string(b[4]));
      }
      f.interlaced = b[4] == 1;
      trueColor = !f.Palettised();
      // Before anything is allocated: the pixel cap holds for every kind,
      // and every row buffer derives from the checked width.
      CheckPictureSize(f.width, f.height, kMsgInvalidPng, false);
      format = f;
    } else if (name == "PLTE") {
      if (length > 768) Invalid("PLTE");
      uint8_t entries[768];
      stream.Read(entries, length);
      paletteEntries = length / 3;
      for (size_t i = 0; i < 256; ++i) {
        bitmap.Palette[i] = i < *paletteEntries ? TPaletteEntry{entries[i * 3], entries[i * 3 + 1], entries[i * 3 + 2], 0}
                                               : TPaletteEntry{};
      }
    } else if (name == "tRNS") {
      // A palettised picture keeps index 0 as its transparent colour and
      // ignores the chunk; grey and true colour name one key colour.
      if (format && !rows && length >= 2) {
        uint8_t k[6] = {};
        stream.Read(k, std::min<uint32_t>(length, 6));
        if (format->colorType == 0) {
          key.set = true;
          key.grey = Be16(k);
        } else if (format->colorType == 2 && length >= 6) {
          key.set = true;
          key.r = Be16(k);
          key.g = Be16(k + 2);
          key.b = Be16(k + 4);
        }
      }
    } else if (name == "IDAT") {
      if (!format) Invalid("IDAT before IHDR");
      if (!rows) {
        const TPngFormat& f = *format;
        const bool alpha = f.colorType == 4 || f.colorType == 6 || key.set;
        const int bits = f.Palettised() ? 8 : alpha ? 32 : 24;
        bitmap.SetFormat(bits, f.width, f.height, kMsgInvalidPng);
        rows = std::make_unique<TPngRows>(bitmap, f, key);
      }
      if (!rows->Done()) rows->Feed(inflater, stream.Bytes().data() + start, length);
    } else if (name == "IEND") {
      if (length != 0) Invalid("IEND");
      break;
    }
    stream.Seek(start + length);
    ReadU32(stream);  // CRC, not checked
  }
  if (!format) Invalid("no IHDR");
  if (!rows) {
    // No image data at all: a picture of the header's size, blank.
    const TPngFormat& f = *format;
    bitmap.SetFormat(f.Palettised() ? 8 : 24, f.width, f.height, kMsgInvalidPng);
  }
  if (format->Palettised() && paletteEntries && *paletteEntries < 256) {
    // An index past the palette's entries names no colour: it reads as
    // colour 0, never as an entry the file did not give. (Without any PLTE
    // the indices stay, over an all-black palette.)
    for (int y = 0; y < bitmap.Height(); ++y) {
      uint8_t* row = bitmap.ScanLine(y);
      for (int x = 0; x < bitmap.Width(); ++x)
        if (row[x] >= *paletteEntries) row[x] = 0;
    }
  }
}

}  // namespace

void ReadPng(TKivrelBitmap& bitmap, TMemoryStream& stream) {
  bool trueColor = false;
  try {
    ReadPngChunks(bitmap, stream, trueColor);
  } catch (EVskError& e) {
    if (!trueColor) throw;
    // Games shipped true-colour pictures for players that took them; one
    // that still cannot be read leaves its picture empty instead of ending
    // the game.
    throw EPictureDropped(e.what(), e.Context());
  }
}

void WritePng(const TKivrelBitmap& bitmap, TMemoryStream& stream) {
  if (!bitmap.HasPixels() || bitmap.Empty()) throw EInvalidGraphic(kMsgInvalidPicture, "no pixels to write");
  const bool paletted = bitmap.BitsPerPixel() == 8;
  const bool alpha = bitmap.BitsPerPixel() == 32;
  const size_t bpp = bitmap.BytesPerPixel();
  TDeflater deflater;
  stream.Write(kSignature, 8);
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, static_cast<uint32_t>(bitmap.Width()));
  PutU32(ihdr, static_cast<uint32_t>(bitmap.Height()));
  ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(paletted ? 3 : alpha ? 6 : 2), 0, 0, 0});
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
      for (size_t i = 1; i + 2 < row.size(); i += bpp) std::swap(row[i], row[i + 2]);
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
