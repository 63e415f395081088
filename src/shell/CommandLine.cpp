/*
 * Turns the program's arguments into a TCommandLine and makes the usage and help texts.
 * ParseCommandLine reads options from the left up to the first argument without a leading "--" and
 * keeps the rest as the editor's words. It stops at the first error and returns a finished message
 * that ends in the usage text. The parser does not consult the table behind HelpText, so a new
 * option has to be entered in the table, in the usage text and in the parser's chain of
 * comparisons.
 */
#include "shell/CommandLine.h"

#include <charconv>

#include "common/Translate.h"

namespace vsk {

// Counts from 1. A missing word, or n = 0, gives an empty string; that one is static so that the
// returned reference stays valid.
const std::string& TCommandLine::Word(size_t n) const {
  static const std::string empty;
  return (n >= 1 && n <= words.size()) ? words[n - 1] : empty;
}

std::string UsageText() {
  return "usage: vsk_rt [--game DIR] [--rtp DIR] [--no-rtp] [--headless] [--frames N] [--input FILE]\n"
         "              [--screenshot N:FILE]... [--seed N] [--check] [--dump WHAT [ID]] [--audio-out FILE]\n"
         "              [--view-map ID] [--encoding CP] [--window|--fullscreen] [--soundfont FILE]\n"
         "              [--frame-times FILE] [--help] [--version] [TestPlay|BattleTest [HideTitle [Window [TROOP FORMATION CONDITION "
         "TERRAIN]]]]";
}

const std::vector<TOptionHelp>& OptionHelp() {
  // Built once, on the first call. The meanings stay untranslated here and go through Tr each time
  // HelpText runs.
  static const std::vector<TOptionHelp> options = {
      {"--game", "DIR", "the game folder (default: the program's folder with a game in it, else the bundled demo)"},
      {"--rtp", "DIR", "the run-time package folder, instead of the setting"},
      {"--no-rtp", "", "play a game that needs the run-time package without one (built-in stand-ins)"},
      {"--headless", "", "no window and no sound device; a simulated clock, as fast as the machine runs"},
      {"--frames", "N", "end after N frames with status 0"},
      {"--input", "FILE", "scripted input: lines FRAME KEY [HOLD_FRAMES]"},
      {"--screenshot", "N:FILE", "write the picture shown at frame N as PNG (0: the first shown; repeatable)"},
      {"--seed", "N", "a fixed seed for the random source"},
      {"--check", "", "check every data file, picture, script and save of the game; exit 1 on errors"},
      {"--dump", "WHAT", "print records as JSON: database, maptree, map ID or save N"},
      {"--audio-out", "FILE", "headless: write the whole sound mix of the run to a wave file"},
      {"--view-map", "ID", "show map ID (the arrow keys scroll it)"},
      {"--encoding", "CP", "the code page of the game's text (default: the game's ini, else detected)"},
      {"--window", "", "start in a window (instead of the editor's word 3)"},
      {"--fullscreen", "", "start full screen (instead of the editor's word 3)"},
      {"--soundfont", "FILE", "the General MIDI soundfont (default: the setting, else TimGM6mb)"},
      {"--frame-times", "FILE", "write each frame's scene, start and cost there when the run ends"},
      {"--help", "", "show this help and exit"},
      {"--version", "", "show the version and exit"},
  };
  return options;
}

std::string HelpText() {
  std::string text = UsageText() + "\n\n" + Tr("Options:") + "\n";
  for (const TOptionHelp& o : OptionHelp()) {
    // Testing the first character of the argument's name avoids a trailing space for options that
    // take none.
    std::string left = std::string("  ") + o.Name + (*o.Argument ? std::string(" ") + o.Argument : "");
    // Pads only; without the test, resize would cut off a longer entry. "  --seed N" has 10
    // characters and gets 14 spaces.
    if (left.size() < 24) left.resize(24, ' ');
    text += left + " " + Tr(o.Meaning) + "\n";
  }
  text += "\n" + Tr("Words: TestPlay (debug keys F9, F10, Ctrl, Shift), BattleTest (one battle, then end), "
                    "HideTitle (no title), Window (else full screen).") +
          "\n" + Tr("Keys: arrows; Enter, Space or Z decide; Escape or X cancel and open the menu; "
                    "F4 or Alt+Enter full screen; F5 window size; F12 restart; close the window to quit.") +
          "\n" + Tr("F1 settings; F11 screenshot to $XDG_PICTURES_DIR/vsk_rt; hold Tab to fast-forward; "
                    "the window may be resized.") +
          "\n" + Tr("Settings: $XDG_CONFIG_HOME/vsk_rt/settings.ini. See vsk_rt(6).") + "\n";
  return text;
}

namespace {
// Accepts a string only if all of it is a number within the range of T. "12x" is refused because
// reading stops before the x, though `out` holds 12 by then; an empty string, a leading space and
// a plus sign are refused as well.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

bool ParseDecimal(const std::string& s, int32_t& out) { return ParseNumber(s, out); }

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, TCommandLine& out) {
  // Nothing of an earlier parse survives. After an error `out` keeps the options read so far, so
  // it should be used only when no message is returned.
  out = TCommandLine();
  size_t i = 0;
  auto fail = [](const std::string& what) -> std::optional<std::string> { return "vsk_rt: " + what + "\n" + UsageText(); };
  // Steps i onto the value, so that the loop's own increment then goes on to the next option.
  // False means that the list has ended.
  auto value = [&](std::string& dest) -> bool {
    if (i + 1 >= args.size()) return false;
    dest = args[++i];
    return true;
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Searching backwards from position 0 makes this a plain test for the prefix. An argument with
    // a single dash counts as the first word.
    if (a.rfind("--", 0) != 0) break;
    // "--frames needs a number of frames": the option's name as typed.
    auto needs = [&fail, &a](const char* what) { return fail(Tr(what, {a})); };
    std::string v;
    if (a == "--game") {
      if (!value(out.game)) return needs("%1 needs a folder");
    } else if (a == "--rtp") {
      if (!value(out.rtp)) return needs("%1 needs a folder");
    } else if (a == "--no-rtp") {
      out.noRtp = true;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--frames") {
      // 0 would be taken for "no limit" and a headless run would never end.
      if (!value(v) || !ParseNumber(v, out.frames) || out.frames < 1)
        return needs("%1 needs a number of frames");
    } else if (a == "--input") {
      if (!value(out.input)) return needs("%1 needs a file");
    } else if (a == "--screenshot") {
      // A missing value is treated like a missing colon, so both give the same message. The split
      // is at the first colon, so "12:a:b.png" means frame 12 and the file "a:b.png"; "12:" is
      // refused for its empty file name.
      const size_t colon = (value(v) ? v.find(':') : std::string::npos);
      TScreenshotRequest r;
      if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), r.frame) || r.frame < 0 ||
          colon + 1 >= v.size())
        return needs("%1 needs FRAME:FILE");
      r.file = v.substr(colon + 1);
      out.screenshots.push_back(r);
    } else if (a == "--seed") {
      // Being unsigned, it makes "-1" an error instead of a very large seed.
      uint64_t seed = 0;
      if (!value(v) || !ParseNumber(v, seed)) return needs("%1 needs a number");
      out.seed = seed;
    } else if (a == "--check") {
      out.check = true;
    } else if (a == "--dump") {
      if (!value(out.dump)) return needs("%1 needs what to dump");
      // Only these two kinds take a second value, which must follow directly: "--dump save 3".
      if (out.dump == "map" || out.dump == "save") {
        if (!value(v) || !ParseNumber(v, out.dumpId)) return fail(Tr("--dump %1 needs an id", {out.dump}));
        // Slot 16 would otherwise be told to hold no save, as if it could.
        if (out.dump == "save" && (out.dumpId < 1 || out.dumpId > 15))
          return fail(Tr("--dump save takes a slot from 1 to 15"));
      } else if (out.dump != "database" && out.dump != "maptree") {
        return fail(Tr("--dump takes database, maptree, map ID or save N"));
      }
    } else if (a == "--audio-out") {
      if (!value(out.audioOut)) return needs("%1 needs a file");
    } else if (a == "--view-map") {
      if (!value(v) || !ParseNumber(v, out.viewMap) || out.viewMap < 1)
        return needs("%1 needs a map id");
    } else if (a == "--encoding") {
      if (!value(out.encoding)) return needs("%1 needs a code page");
    } else if (a == "--window") {
      // Shares its field with --fullscreen, so the later of the two wins.
      out.window = true;
    } else if (a == "--fullscreen") {
      out.window = false;
    } else if (a == "--soundfont") {
      if (!value(out.soundfont)) return needs("%1 needs a file");
    } else if (a == "--frame-times") {
      if (!value(out.frameTimes)) return needs("%1 needs a file");
    } else if (a == "--help") {
      // Only sets a flag and parsing goes on, so a faulty option further along is still reported.
      out.help = true;
    } else if (a == "--version") {
      out.version = true;
    } else {
      return fail(Tr("unknown option %1", {a}));
    }
  }
  // A picture asked for past the run's end would silently never be written,
  // and the run would still end with status 0.
  for (const TScreenshotRequest& r : out.screenshots)
    if (out.frames > 0 && r.frame > out.frames)
      return fail(Tr("--screenshot %1 comes after the run's last frame (--frames %2)",
                     {std::to_string(r.frame), std::to_string(out.frames)}));
  // i stands at the first word, or at the end if there is none, which gives an empty list. For
  // "--seed 5 TestPlay Window" it is 2, and Word(1) is then "TestPlay".
  out.words.assign(args.begin() + std::ptrdiff_t(i), args.end());
  // No editor word starts with "--": an option typed after the words would
  // otherwise pass unnoticed as a word (and "--frames" after TestPlay would
  // leave a headless run going forever).
  for (const std::string& w : out.words)
    if (w.rfind("--", 0) == 0) return fail(Tr("%1 must come before the editor's words", {w}));
  // An empty result is the sign of success.
  return std::nullopt;
}

}  // namespace vsk
