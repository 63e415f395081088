#pragma once
// The code page of the game's text. Game text stays bytes from file to
// screen; this is the one place that knows how those bytes split into
// characters and what each character is in Unicode (for glyph lookup, the
// window caption, message boxes, stderr and --dump).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vsk {

// How the bytes of one code page split into characters: which bytes start a
// two-byte character. Every piece of game code that walks text byte by byte
// (drawing, typing, cutting and matching names, name entry) asks this table,
// so that Chinese and Korean text splits as its own page says and not as
// Japanese does.
struct TCodePageRules {
  int CodePage = 1252;
  std::array<bool, 256> Lead{};

  bool IsLeadByte(uint8_t byte) const { return Lead[byte]; }
  bool IsDoubleByte() const { return Lead[0x81]; }
  // Bytes of the character at text[pos]: 2 for a lead byte with a byte after
  // it, else 1 (a lead byte at the very end counts alone).
  size_t CharLength(std::string_view text, size_t pos) const {
    return pos + 1 < text.size() && Lead[static_cast<uint8_t>(text[pos])] ? 2 : 1;
  }
  // The ideographic comma and full stop and the full-width comma and period
  // of the Japanese page (0x81 0x41..0x44), the only characters that may
  // hang into a text's right margin. Other pages have other characters at
  // those bytes.
  bool HangsInMargin(std::string_view character) const {
    return CodePage == 932 && character.size() == 2 && static_cast<uint8_t>(character[0]) == 0x81 &&
           static_cast<uint8_t>(character[1]) >= 0x41 && static_cast<uint8_t>(character[1]) <= 0x44;
  }
};

// The table of a Windows code page: 932 leads with 0x81..0x9F and
// 0xE0..0xFC (0xA1..0xDF are its one-byte half-width katakana), 936, 949
// and 950 with 0x81..0xFE; every other page has no lead bytes.
const TCodePageRules& CodePageRules(int codePage);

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
  bool IsDoubleByte() const { return rules_->IsDoubleByte(); }
  const TCodePageRules& Rules() const { return *rules_; }
  // A byte that starts a two-byte character; never true on single-byte pages.
  bool IsLeadByte(uint8_t byte) const { return rules_->IsLeadByte(byte); }
  size_t CharLength(std::string_view text, size_t pos) const { return rules_->CharLength(text, pos); }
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
  const TCodePageRules* rules_;
};

// Parses an --encoding or ini value: "932", "cp932", "CP1252", "windows-1252"
// give the number, and so do the common names of the double-byte pages
// ("Shift_JIS", "GBK", "Big5", "EUC-KR"); other names give none (kept as an
// iconv name, read as a single-byte page).
std::optional<int> ParseCodePage(const std::string& value);

// The pages the player reads game text in when it has to guess.
inline constexpr std::array<int, 10> kDetectablePages = {932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1257};

struct TCodePageGuess {
  int CodePage = 1252;
  // The detector's own name for what it saw ("WINDOWS-1252", "SHIFT_JIS",
  // "ASCII"); empty when it could not decide.
  std::string Answer;
  // The answer is none of the pages above (or there was none although the
  // text is not plain ASCII): 1252 is used, and the user should be told.
  bool Fallback = false;
  // The detector's page read the game's text as junk and this one (the
  // page chosen) read it cleanly.
  bool Cleaner = false;
};

// Guesses the page of a game's text with a statistical detector, then reads
// the text in the likely pages and takes the one it reads cleanly in when
// the detector's own reads it as junk (half-width katakana runs, invalid
// pairs, Latin words cut by double-byte characters).
//
// `sample`: every name, description, word and message line of the database
// and the map tree. `ownText`: what the game's author wrote in its maps and
// common events (messages, choices, names); when it holds enough non-ASCII
// text (and the detector can decide on it) it alone is judged, so that stock
// entries left in a database in another language do not outvote the game.
// Plain ASCII, or nothing, gives 1252.
TCodePageGuess GuessCodePage(std::string_view sample, std::string_view ownText = {});
inline int DetectCodePage(std::string_view sample) { return GuessCodePage(sample).CodePage; }

// How far `text` is from clean text in `codePage`: 0 when every non-ASCII
// character reads as an ordinary letter of the page's script, up to 4 when
// none decodes at all.
double CodePageNoise(std::string_view text, int codePage);

// The detector's guess `g` for `text`, or the page that reads the text
// cleanly when the guess reads it as junk (or is no page the player has).
TCodePageGuess PreferCleanReading(TCodePageGuess g, std::string_view text);

// Where the page of a run came from.
enum class TCodePageSource { Option, Ini, Detected };

struct TCodePageChoice {
  std::string Page;  // as given ("cp932", "1250") or detected ("932")
  TCodePageSource Source = TCodePageSource::Detected;
  TCodePageGuess Guess;  // when detected
  // "1252 (detected: WINDOWS-1252)", "932 (option --encoding)", ...
  std::string Describe() const;
};

// The choice every part of the player makes the same way: the command-line
// value, else the game ini's value, else the guess from the game's text.
TCodePageChoice ChooseCodePageFrom(const std::string& option, const std::string& iniValue, std::string_view sample,
                                   std::string_view ownText = {});
inline std::string ChooseCodePage(const std::string& option, const std::string& iniValue, std::string_view sample) {
  return ChooseCodePageFrom(option, iniValue, sample).Page;
}

// UTF-8 encoding of one code point.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace vsk
