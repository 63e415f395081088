#pragma once
// The code page of the game's text. Game text stays bytes from file to
// screen; this is the one place that knows how those bytes split into
// characters and what each character is in Unicode (for glyph lookup, the
// window caption, message boxes, stderr and --dump).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vsk {

class TTextCodec {
 public:
  // Windows code page numbers are the usual names (932, 1252, 936, 949, 950,
  // 1250...); other iconv names are accepted too, as single-byte pages.
  // Raises EVskError when iconv does not know the page.
  explicit TTextCodec(int codePage = 1252);
  explicit TTextCodec(const std::string& name);
  ~TTextCodec();
  TTextCodec(const TTextCodec&) = delete;
  TTextCodec& operator=(const TTextCodec&) = delete;

  // 0 for a page named by an iconv name.
  int CodePage() const { return codePage_; }
  const std::string& Name() const { return name_; }
  bool IsDoubleByte() const { return doubleByte_; }
  // A byte that starts a two-byte character; never true on single-byte pages.
  bool IsLeadByte(uint8_t byte) const;
  // Bytes of the character at text[pos]: 2 for a lead byte with a byte after
  // it, else 1 (a lead byte at the very end counts alone).
  size_t CharLength(std::string_view text, size_t pos) const;
  // One character (1 or 2 bytes) in Unicode; U+FFFD when it has none.
  char32_t DecodeChar(std::string_view character) const;
  std::string ToUtf8(std::string_view text) const;
  // Back from UTF-8 (used by tests and tools); characters the page lacks
  // become '?'.
  std::string FromUtf8(std::string_view text) const;

 private:
  void Open(const std::string& iconvName);
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
  int codePage_ = 0;
  std::string name_;
  bool doubleByte_ = false;
};

// Parses an --encoding or ini value: "932", "cp932", "CP1252", "windows-1252"
// give the number; other names give 0 (kept as an iconv name).
std::optional<int> ParseCodePage(const std::string& value);

// Guesses the page of a sample of the game's text (names and words of the
// database): 932 when the high bytes read as double-byte text, else 1252.
int DetectCodePage(std::string_view sample);

// The choice every part of the player makes the same way: the command-line
// value, else the game ini's value, else the guess from the database text.
std::string ChooseCodePage(const std::string& option, const std::string& iniValue, std::string_view sample);

// UTF-8 encoding of one code point.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace vsk
