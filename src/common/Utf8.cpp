/*
 * Decodes UTF-8 and measures text for drawing: OwnTextWidth lets NextCodePoint advance its
 * position and adds a width for each code point returned. A bad sequence costs one byte and yields
 * U+FFFD, which counts as narrow.
 */
#include "common/Utf8.h"

namespace vsk {

// The caller must keep pos below text.size(), since the lead byte is read unchecked.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int extra = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, code = lead & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // The bytes left include the lead, so a three-byte form with two left (2 <= 2) is cut short.
  if (text.size() - pos <= size_t(extra)) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char next = byte(pos + size_t(i));
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    // For E2 82 AC, 0x02 becomes 0x82, then 0x20AC.
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are no characters.
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  // E0 80 AF decodes to 0x2F, below the 0x800 least for two extra bytes, so it is refused.
  if (code < kLeast[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    ++pos;
    return 0xFFFD;
  }
  pos += size_t(extra) + 1;
  return code;
}

bool IsWideCodePoint(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

int OwnTextWidth(std::string_view text) {
  int width = 0;
  for (size_t pos = 0; pos < text.size();) width += IsWideCodePoint(NextCodePoint(text, pos)) ? 12 : 6;
  return width;
}

}  // namespace vsk
