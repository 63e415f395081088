// The guess of a game's code page, by uchardet (Debian's libuchardet): its
// per-language models tell Western, Central European, Baltic, Turkish,
// Greek and Cyrillic text apart, and Japanese, both Chinese scripts and
// Korean, from a few hundred words, where a rule of thumb on byte ranges
// takes German umlauts for Japanese.
#include <uchardet.h>

#include <cctype>
#include <memory>
#include <type_traits>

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

}  // namespace

TCodePageGuess GuessCodePage(std::string_view sample) {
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

}  // namespace vsk
