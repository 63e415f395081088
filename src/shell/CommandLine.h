#pragma once
// The command line: our own options (starting with "--") first, then the
// editor's words (1 "TestPlay"/"BattleTest", 2 "HideTitle", 3 "Window",
// 4..7 the battle test's troop, formation, condition and terrain).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vsk {

struct TScreenshotRequest {
  int64_t frame = 0;
  std::string file;
};

struct TCommandLine {
  std::string game;          // --game DIR
  std::string rtp;           // --rtp DIR
  bool noRtp = false;        // --no-rtp
  bool headless = false;     // --headless
  int64_t frames = 0;        // --frames N (0: no limit)
  std::string input;         // --input FILE
  std::vector<TScreenshotRequest> screenshots;  // --screenshot N:FILE
  std::optional<uint64_t> seed;                 // --seed N
  bool check = false;        // --check
  std::string dump;          // --dump WHAT
  int32_t dumpId = 0;        // the ID of "--dump map ID" / "--dump save N"
  std::string audioOut;      // --audio-out FILE
  int32_t viewMap = 0;       // --view-map ID
  std::string encoding;      // --encoding CP
  std::optional<bool> window;  // --window / --fullscreen
  std::string soundfont;     // --soundfont FILE
  std::string frameTimes;    // --frame-times FILE
  bool help = false;
  bool version = false;

  std::vector<std::string> words;  // the editor's words, word 1 first

  // Word n (1-based), empty when missing.
  const std::string& Word(size_t n) const;
};

// Parses argv[1..]; returns an error text (with a usage line) on failure.
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, TCommandLine& out);

std::string UsageText();

// One option as --help lists it: its name, what follows it, and one line
// of what it does (English; --help shows it through Tr).
struct TOptionHelp {
  const char* Name;
  const char* Argument;
  const char* Meaning;
};
// Every option ParseCommandLine takes, in the order --help lists them.
const std::vector<TOptionHelp>& OptionHelp();
// --help: the usage line, a line for each option, the editor's words and
// the keys, in the user's language.
std::string HelpText();

// The whole of `s` as a decimal integer (an optional minus sign, digits).
bool ParseDecimal(const std::string& s, int32_t& out);

}  // namespace vsk
