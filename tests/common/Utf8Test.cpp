/*
 * Decodes well-formed and broken strings one code point at a time, and checks which characters
 * count as wide.
 */
#include "common/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace vsk {
namespace {

std::vector<char32_t> Walk(std::string_view s) {
  std::vector<char32_t> out;
  // The loop has no increment: NextCodePoint must move pos itself, even on a bad byte, or the walk
  // never ends.
  for (size_t pos = 0; pos < s.size();) out.push_back(NextCodePoint(s, pos));
  return out;
}

TEST(Utf8, WalksWellFormedAndBrokenText) {
  // In the broken rows one U+FFFD stands for one bad byte and decoding resumes right after it: E5
  // before "ab" gives U+FFFD, a, b.
  const std::pair<std::string, std::vector<char32_t>> cases[] = {
      {"Ok", {'O', 'k'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE5\x90\x8D\xE5\x89\x8D", {0x540D, 0x524D}},
      {"\xF0\x9F\x8E\xAE", {0x1F3AE}},
      {"\xE5\x90", {0xFFFD, 0xFFFD}},          // cut at the end
      {"\xC3", {0xFFFD}},
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},          // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
      {"\x80" "a", {0xFFFD, 'a'}},
      {"\xE5" "ab", {0xFFFD, 'a', 'b'}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(Walk(text), want) << text.size();
}

TEST(Utf8, WideCharactersTakeAFullCell) {
  for (char32_t c : {U'名', U'キ', U'한', U'Ａ', U'、'}) EXPECT_TRUE(IsWideCodePoint(c)) << uint32_t(c);
  for (char32_t c : {U'A', U'é', U'ß', U'ｷ'}) EXPECT_FALSE(IsWideCodePoint(c)) << uint32_t(c);
}

}  // namespace
}  // namespace vsk
