#pragma once
// Picture files built in code for the reader tests: a PNG assembler that
// filters rows with any of the five filters and splits the image data at
// chosen points, and small BMP and XYZ builders.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace vsk::test {

using Bytes = std::vector<uint8_t>;

inline void PutBe32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
inline void PutLe32(Bytes& b, uint32_t v) {
  for (int s = 0; s <= 24; s += 8) b.push_back(static_cast<uint8_t>(v >> s));
}
inline void PutLe16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

inline Bytes Zlib(const Bytes& raw, int level = 9) {
  uLongf size = compressBound(raw.size());
  Bytes out(size);
  compress2(out.data(), &size, raw.data(), raw.size(), level);
  out.resize(size);
  return out;
}

inline void Chunk(Bytes& png, const std::string& type, const Bytes& data) {
  PutBe32(png, static_cast<uint32_t>(data.size()));
  png.insert(png.end(), type.begin(), type.end());
  png.insert(png.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
  crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  PutBe32(png, static_cast<uint32_t>(crc));
}

inline Bytes Signature() { return {137, 'P', 'N', 'G', 13, 10, 26, 10}; }

inline Bytes Ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType, uint8_t interlace = 0) {
  Bytes d;
  PutBe32(d, w);
  PutBe32(d, h);
  d.insert(d.end(), {depth, colorType, 0, 0, interlace});
  return d;
}

inline int PaethPredict(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Filters raw rows (`rowBytes` each) with `filter` per row (5 = cycle 0..4).
inline Bytes FilterRows(const Bytes& raw, size_t rowBytes, size_t bpp, int filter) {
  Bytes out;
  const size_t rows = raw.size() / rowBytes;
  for (size_t r = 0; r < rows; ++r) {
    const int f = filter == 5 ? static_cast<int>(r % 5) : filter;
    out.push_back(static_cast<uint8_t>(f));
    for (size_t i = 0; i < rowBytes; ++i) {
      const int x = raw[r * rowBytes + i];
      const int a = i >= bpp ? raw[r * rowBytes + i - bpp] : 0;
      const int b = r > 0 ? raw[(r - 1) * rowBytes + i] : 0;
      const int c = (r > 0 && i >= bpp) ? raw[(r - 1) * rowBytes + i - bpp] : 0;
      int pred = 0;
      if (f == 1) pred = a;
      if (f == 2) pred = b;
      if (f == 3) pred = (a + b) / 2;
      if (f == 4) pred = PaethPredict(a, b, c);
      out.push_back(static_cast<uint8_t>(x - pred));
    }
  }
  return out;
}

struct TPngSpec {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t colorType = 3;        // 3 palette, 2 true colour
  Bytes pixels;                 // raw rows: indices, or R, G, B
  int filter = 0;               // 0..4, or 5 to cycle
  std::vector<size_t> splits;   // IDAT sizes; the last chunk takes the rest
  int paletteEntries = 256;
  bool ancillary = false;       // tEXt/gAMA/tRNS before and between IDATs
};

inline Bytes TestPalette(int entries) {
  Bytes p;
  for (int i = 0; i < entries; ++i) {
    p.push_back(static_cast<uint8_t>(i * 3 + 1));
    p.push_back(static_cast<uint8_t>(255 - i));
    p.push_back(static_cast<uint8_t>(i * 11));
  }
  return p;
}

inline Bytes BuildPng(const TPngSpec& s) {
  const size_t bpp = s.colorType == 2 ? 3 : 1;
  Bytes png = Signature();
  Chunk(png, "IHDR", Ihdr(s.width, s.height, 8, s.colorType));
  if (s.ancillary) {
    Chunk(png, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'});
    Chunk(png, "gAMA", {0, 0, 0xB1, 0x8F});
  }
  if (s.colorType == 3) Chunk(png, "PLTE", TestPalette(s.paletteEntries));
  if (s.ancillary && s.colorType == 3) Chunk(png, "tRNS", {0});
  const Bytes filtered = FilterRows(s.pixels, s.width * bpp, bpp, s.filter);
  if (s.ancillary) {
    // One IDAT per row, each row flushed to a byte boundary, with a text
    // chunk between every two: chunks between rows must not disturb decoding.
    z_stream z{};
    deflateInit(&z, 9);
    const size_t rowLen = s.width * bpp + 1;
    for (size_t r = 0; r * rowLen < filtered.size(); ++r) {
      Bytes out(rowLen * 2 + 64);
      z.next_in = const_cast<uint8_t*>(filtered.data() + r * rowLen);
      z.avail_in = static_cast<uInt>(rowLen);
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      const bool last = (r + 1) * rowLen >= filtered.size();
      deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
      out.resize(out.size() - z.avail_out);
      Chunk(png, "IDAT", out);
      if (!last) Chunk(png, "tEXt", {'R', 'o', 'w', 0, 'x'});
    }
    deflateEnd(&z);
    Chunk(png, "IEND", {});
    return png;
  }
  const Bytes data = Zlib(filtered);
  size_t pos = 0;
  for (size_t n : s.splits) {
    if (pos >= data.size()) break;
    n = std::min(n, data.size() - pos);
    Chunk(png, "IDAT", Bytes(data.begin() + pos, data.begin() + pos + n));
    pos += n;
  }
  if (pos < data.size()) Chunk(png, "IDAT", Bytes(data.begin() + pos, data.end()));
  Chunk(png, "IEND", {});
  return png;
}

// Pixels that make every filter produce different bytes.
inline Bytes NoisePixels(size_t count, uint32_t seed) {
  Bytes p(count);
  for (auto& b : p) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  return p;
}

// An 8-bit BMP: rows as given (top row first), stored bottom-up unless
// `topDown`, each padded to four bytes. `rle` replaces the pixel data.
struct TBmpSpec {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bpp = 8;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  Bytes rows;
  Bytes rle;
  bool topDown = false;
  int64_t dataOffsetDelta = 0;  // moves the data offset from its true value
};

inline Bytes BuildBmp(const TBmpSpec& s) {
  const uint32_t colors = s.bpp <= 8 ? (s.colorsUsed ? s.colorsUsed : (1u << s.bpp)) : 0;
  Bytes pixels;
  if (s.compression == 1) {
    pixels = s.rle;
  } else {
    const size_t rowBytes = static_cast<size_t>(s.width) * s.bpp / 8;
    const size_t stride = (rowBytes + 3) & ~size_t{3};
    for (int32_t r = 0; r < s.height; ++r) {
      const int32_t src = s.topDown ? r : s.height - 1 - r;
      for (size_t i = 0; i < stride; ++i) {
        const size_t at = static_cast<size_t>(src) * rowBytes + i;
        pixels.push_back(i < rowBytes && at < s.rows.size() ? s.rows[at] : 0);
      }
    }
  }
  const uint32_t offset = static_cast<uint32_t>(14 + 40 + colors * 4 + s.dataOffsetDelta);
  Bytes b = {'B', 'M'};
  PutLe32(b, static_cast<uint32_t>(14 + 40 + colors * 4 + pixels.size()));
  PutLe32(b, 0);
  PutLe32(b, offset);
  PutLe32(b, 40);
  PutLe32(b, static_cast<uint32_t>(s.width));
  PutLe32(b, static_cast<uint32_t>(s.topDown ? -s.height : s.height));
  PutLe16(b, 1);
  PutLe16(b, s.bpp);
  PutLe32(b, s.compression);
  PutLe32(b, static_cast<uint32_t>(pixels.size()));
  PutLe32(b, 2835);
  PutLe32(b, 2835);
  PutLe32(b, s.colorsUsed);
  PutLe32(b, 0);
  for (uint32_t i = 0; i < colors && i < 256; ++i) b.insert(b.end(), {static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i), 0});
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

inline Bytes BuildXyz(uint16_t w, uint16_t h, const Bytes& inflated) {
  Bytes b = {'X', 'Y', 'Z', '1'};
  PutLe16(b, w);
  PutLe16(b, h);
  Bytes z = Zlib(inflated);
  b.insert(b.end(), z.begin(), z.end());
  return b;
}

}  // namespace vsk::test

namespace vsk::test {

// A PNG of any standard kind from raw samples: `samples` holds, row after
// row, Channels(colorType) samples per pixel at `depth` bits (0..2^depth-1,
// palette indices for type 3). Rows are packed and filtered per pass
// (filters cycling 0..4), Adam7 when `interlace`, and the data split over
// two IDAT chunks. `extra` chunks (PLTE, tRNS) go before the data.
inline int PngChannels(uint8_t colorType) {
  return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
}

inline Bytes PackSamples(const std::vector<uint16_t>& samples, size_t first, size_t count, int depth) {
  Bytes out;
  if (depth == 16) {
    for (size_t i = 0; i < count; ++i) {
      out.push_back(static_cast<uint8_t>(samples[first + i] >> 8));
      out.push_back(static_cast<uint8_t>(samples[first + i]));
    }
  } else if (depth == 8) {
    for (size_t i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(samples[first + i]));
  } else {
    int used = 0;
    uint8_t cur = 0;
    for (size_t i = 0; i < count; ++i) {
      cur = static_cast<uint8_t>(cur | (samples[first + i] << (8 - depth - used)));
      used += depth;
      if (used == 8) {
        out.push_back(cur);
        cur = 0;
        used = 0;
      }
    }
    if (used) out.push_back(cur);
  }
  return out;
}

struct TPngKind {
  uint32_t width = 0, height = 0;
  uint8_t colorType = 0, depth = 8;
  bool interlace = false;
  std::vector<uint16_t> samples;
  std::vector<std::pair<std::string, Bytes>> extra;
};

inline Bytes BuildPngKind(const TPngKind& k) {
  const int ch = PngChannels(k.colorType);
  const size_t bpp = std::max<size_t>(1, size_t(ch * k.depth / 8));
  struct TP {
    uint32_t x0, y0, dx, dy;
  };
  const std::vector<TP> passes = k.interlace
      ? std::vector<TP>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
      : std::vector<TP>{{0, 0, 1, 1}};
  Bytes filtered;
  for (const TP& p : passes) {
    const uint32_t pw = k.width > p.x0 ? (k.width - p.x0 + p.dx - 1) / p.dx : 0;
    const uint32_t ph = k.height > p.y0 ? (k.height - p.y0 + p.dy - 1) / p.dy : 0;
    if (!pw || !ph) continue;
    Bytes raw;
    size_t rowBytes = 0;
    for (uint32_t r = 0; r < ph; ++r) {
      std::vector<uint16_t> row;
      const uint32_t y = p.y0 + r * p.dy;
      for (uint32_t i = 0; i < pw; ++i) {
        const uint32_t x = p.x0 + i * p.dx;
        for (int c = 0; c < ch; ++c) row.push_back(k.samples[(size_t(y) * k.width + x) * size_t(ch) + size_t(c)]);
      }
      const Bytes packed = PackSamples(row, 0, row.size(), k.depth);
      rowBytes = packed.size();
      raw.insert(raw.end(), packed.begin(), packed.end());
    }
    const Bytes f = FilterRows(raw, rowBytes, bpp, 5);
    filtered.insert(filtered.end(), f.begin(), f.end());
  }
  Bytes png = Signature();
  Chunk(png, "IHDR", Ihdr(k.width, k.height, k.depth, k.colorType, k.interlace ? 1 : 0));
  for (const auto& [type, data] : k.extra) Chunk(png, type, data);
  const Bytes data = Zlib(filtered);
  const size_t half = data.size() / 2;
  Chunk(png, "IDAT", Bytes(data.begin(), data.begin() + long(half)));
  Chunk(png, "IDAT", Bytes(data.begin() + long(half), data.end()));
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace vsk::test
