// The guess of a game's code page, by uchardet (Debian's libuchardet): its
// per-language models tell Western, Central European, Baltic, Turkish,
// Greek and Cyrillic text apart, and Japanese, both Chinese scripts and
// Korean, from a few hundred words, where a rule of thumb on byte ranges
// takes German umlauts for Japanese.
#include <uchardet.h>

#include <cctype>
#include <memory>
#include <type_traits>

#include "common/VskError.h"
#include "platform/TextCodec.h"

namespace vsk {

namespace {

// The editor writes only the Windows pages; the detector also names the ISO
// and other pages of the same script, whose letters it cannot always tell
// apart from the Windows page's on a short text. Each maps to the Windows
// page of its script.
struct TAnswerPage {
  const char* answer;
  int page;
};
constexpr TAnswerPage kAnswers[] = {
    {"ASCII", 1252},        {"WINDOWS-1252", 1252}, {"ISO-8859-1", 1252},   {"ISO-8859-15", 1252},
    // The South European page, which short German text is often taken for.
    {"ISO-8859-3", 1252},
    {"WINDOWS-1250", 1250}, {"ISO-8859-2", 1250},   {"ISO-8859-16", 1250},
    {"WINDOWS-1251", 1251}, {"ISO-8859-5", 1251},   {"KOI8-R", 1251},      {"IBM866", 1251},
    {"IBM855", 1251},       {"MAC-CYRILLIC", 1251},
    {"WINDOWS-1253", 1253}, {"ISO-8859-7", 1253},
    {"WINDOWS-1254", 1254}, {"ISO-8859-9", 1254},
    {"WINDOWS-1257", 1257}, {"ISO-8859-13", 1257},  {"ISO-8859-4", 1257},
    {"SHIFT_JIS", 932},
    {"GB18030", 936},       {"GB2312", 936},        {"GBK", 936},
    {"UHC", 949},           {"EUC-KR", 949},        {"CP949", 949},
    {"BIG5", 950},
};

std::string Upper(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The statistical guess alone.
TCodePageGuess Detect(std::string_view sample) {
  TCodePageGuess g;
  // Nothing to decide: every page reads ASCII the same.
  if (IsAscii(sample)) {
    g.Answer = "ASCII";
    return g;
  }
  std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
  if (!detector) {
    g.Fallback = true;
    return g;
  }
  // The detector reads in pieces; one call per megabyte keeps its buffers small.
  constexpr size_t kPiece = 1 << 20;
  for (size_t pos = 0; pos < sample.size(); pos += kPiece) {
    const size_t n = sample.size() - pos < kPiece ? sample.size() - pos : kPiece;
    if (uchardet_handle_data(detector.get(), sample.data() + pos, n) != 0) break;
  }
  uchardet_data_end(detector.get());
  g.Answer = Upper(uchardet_get_charset(detector.get()));
  for (const TAnswerPage& a : kAnswers)
    if (g.Answer == a.answer) {
      g.CodePage = a.page;
      return g;
    }
  g.Fallback = true;
  return g;
}

size_t NonAsciiBytes(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += static_cast<unsigned char>(c) >= 0x80;
  return n;
}

// The lines that hold non-ASCII bytes, up to about `most` bytes: all that
// tells pages apart, and a bound on the time the reading takes.
std::string NonAsciiLines(std::string_view text, size_t most) {
  std::string out;
  for (size_t pos = 0; pos < text.size() && out.size() < most;) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    if (!IsAscii(line)) out.append(line).push_back('\n');
    pos = end + 1;
  }
  return out;
}

bool IsAsciiLetter(uint8_t b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }

// Weights of one character: an ordinary one, one a text in this page
// seldom holds, one no text in this page holds.
constexpr double kRare = 1, kBad = 4;

bool IsCjkIdeograph(char32_t u) { return u >= 0x4E00 && u <= 0x9FFF; }
bool IsKana(char32_t u) { return u >= 0x3040 && u <= 0x30FF; }
bool IsHangul(char32_t u) { return u >= 0xAC00 && u <= 0xD7A3; }
bool IsUnusable(char32_t u) { return u == 0xFFFD || (u >= 0xE000 && u <= 0xF8FF) || (u >= 0x80 && u <= 0x9F); }

// A two-byte character of a double-byte page.
double PairNoise(int page, uint8_t lead, uint8_t trail, char32_t u) {
  if (IsUnusable(u)) return kBad;
  if (u >= 0x3000 && u <= 0x303F) return 0;  // ideographic punctuation
  if (u >= 0xFF01 && u <= 0xFF5E) return 0;  // full-width ASCII
  switch (page) {
    case 932:
      if (IsKana(u)) return 0;
      // The IBM and NEC extensions: rare in a game.
      if (IsCjkIdeograph(u)) return lead >= 0xED ? kRare : 0;
      return kRare;
    case 936:
      // Outside GB2312 the characters are the rare ones of GBK.
      if (IsCjkIdeograph(u)) return lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 ? 0 : kRare;
      return kRare;
    case 949:
      // Outside KS X 1001 the syllables are the rare ones of the extension.
      if (IsHangul(u)) return lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1 ? 0 : kRare;
      return kRare;
    case 950:
      // The second level (from 0xC9) holds the less frequent characters;
      // simplified Chinese read as Big5 lands there often.
      if (IsCjkIdeograph(u)) return lead >= 0xC9 ? kRare / 2 : 0;
      return kRare;
    default: return kRare;
  }
}

bool IsLatinPage(int page) { return page == 1250 || page == 1252 || page == 1254 || page == 1257; }

// A character of a single-byte page.
double ByteNoise(int page, char32_t u) {
  if (IsUnusable(u)) return kBad;
  const bool latin = (u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7);
  const bool cyrillic = u >= 0x400 && u <= 0x4FF, greek = u >= 0x370 && u <= 0x3FF;
  if (latin || (page == 1251 && cyrillic) || (page == 1253 && greek)) return 0;
  // Quotation marks, dashes, the ellipsis, inverted marks, the degree sign.
  switch (u) {
    case 0xA0: case 0xA1: case 0xAB: case 0xB0: case 0xB7: case 0xBB: case 0xBF:
    case 0x2013: case 0x2014: case 0x2018: case 0x2019: case 0x201A: case 0x201C:
    case 0x201D: case 0x201E: case 0x2026: case 0x20AC: return 0;
    default: return kRare;
  }
}

}  // namespace

double CodePageNoise(std::string_view text, int codePage) {
  std::unique_ptr<TTextCodec> codec;
  try {
    codec = std::make_unique<TTextCodec>(codePage);
  } catch (const EVskError&) {
    return kBad;
  }
  const TCodePageRules& rules = codec->Rules();
  double noise = 0;
  size_t count = 0, run = 0;
  bool afterLetter = false;  // the character before is an ASCII letter
  for (size_t pos = 0; pos < text.size();) {
    const auto b = static_cast<uint8_t>(text[pos]);
    if (b < 0x80) {
      run = 0;
      afterLetter = IsAsciiLetter(b);
      ++pos;
      continue;
    }
    const bool letterBefore = afterLetter;
    afterLetter = false;
    ++count;
    const bool endOfLine = pos + 1 >= text.size() || text[pos + 1] == '\n';
    if (rules.IsLeadByte(b) && !endOfLine) {
      const auto trail = static_cast<uint8_t>(text[pos + 1]);
      double n = PairNoise(codePage, b, trail, codec->DecodeChar(text.substr(pos, 2)));
      // A Latin word whose accented letter took the next letter along
      // ("Gespr" + a kanji + "h"), or a character inside a Latin word
      // ("Gegenst" + a hanzi + "nde"): no page writes words so.
      const bool letterAfter = pos + 2 < text.size() && IsAsciiLetter(static_cast<uint8_t>(text[pos + 2]));
      if (letterBefore && (IsAsciiLetter(trail) || letterAfter)) n = kBad;
      noise += n;
      pos += 2;
      run = 0;
      continue;
    }
    if (rules.IsDoubleByte()) {
      // A lone byte: half-width katakana in 932 (seldom written), else
      // nothing the page has.
      noise += codePage == 932 && b >= 0xA1 && b <= 0xDF ? kRare : kBad;
    } else {
      // Latin text keeps its accented letters apart; long runs of high bytes
      // are another script's characters.
      ++run;
      const size_t next = pos + 1 < text.size() && static_cast<uint8_t>(text[pos + 1]) >= 0x80 ? 1 : 0;
      if (IsLatinPage(codePage) && run + next >= 3)
        noise += kBad;
      else
        noise += ByteNoise(codePage, codec->DecodeChar(text.substr(pos, 1)));
    }
    ++pos;
  }
  return count ? noise / double(count) : 0;
}

TCodePageGuess PreferCleanReading(TCodePageGuess g, std::string_view text) {
  if (g.Answer == "ASCII") return g;
  const std::string lines = NonAsciiLines(text, 64 * 1024);
  // Clean: at most one character in four seldom seen (or one in sixteen
  // impossible); and clearly cleaner than the answer.
  constexpr double kClean = 0.25, kMargin = 0.25;
  const double answered = CodePageNoise(lines, g.CodePage);
  int best = g.CodePage;
  double bestNoise = answered;
  // On a tie the earlier page wins: KS X 1001 Korean reads as valid (if
  // meaningless) GB2312, never the other way round.
  for (int page : {932, 950, 949, 936, 1252}) {
    if (page == g.CodePage) continue;
    const double n = CodePageNoise(lines, page);
    if (n < bestNoise) {
      best = page;
      bestNoise = n;
    }
  }
  // An answer the player has no page for (none, UTF-8, another script's ISO
  // page) gives way to any page that reads the text cleanly.
  if (g.Fallback ? bestNoise <= kClean : best != g.CodePage && bestNoise <= kClean && bestNoise + kMargin < answered) {
    g.Cleaner = true;
    g.CodePage = best;
    g.Fallback = false;
  }
  return g;
}

TCodePageGuess GuessCodePage(std::string_view sample, std::string_view ownText) {
  // Enough of the author's own text decides alone, unless the detector
  // cannot decide on it (half-width katakana only, say): then all of it.
  constexpr size_t kEnoughOwnText = 24;
  if (NonAsciiBytes(ownText) >= kEnoughOwnText) {
    const TCodePageGuess own = Detect(ownText);
    if (!own.Answer.empty()) return PreferCleanReading(own, ownText);
  }
  std::string all;
  all.reserve(sample.size() + ownText.size() + 1);
  all.append(sample).append("\n").append(ownText);
  return PreferCleanReading(Detect(all), all);
}

}  // namespace vsk
