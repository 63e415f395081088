/*
 * Converts single-byte Windows-1252 text to UTF-8 by giving each byte a code point and encoding
 * that in one to three bytes.
 */
#include "common/Cp1252.h"

#include <cstdint>

namespace vsk {

namespace {
// Code points of 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Takes code points below 0x10000, as there is no four-byte form; the largest table entry is
// 0x2122.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    // 0x20AC becomes E2 82 AC: the top four bits are 2, the middle six 0x02, the low six 0x2C.
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::string Cp1252ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The bytes must be read as unsigned: a negative char would pass the first test and be copied
  // unconverted.
  for (unsigned char c : bytes) {
    if (c < 0x80)
      out += char(c);
    else if (c < 0xA0)
      AppendUtf8(out, kHigh[c - 0x80]);
    else
      AppendUtf8(out, c);
  }
  return out;
}

}  // namespace vsk
