// vsk_e2e: one end-to-end case of the demo game, run by ctest.
//
//   vsk_e2e --mode check|shot|quit|audio --player EXE --game DIR --golden DIR --out DIR
//           --case NAME [--shot FRAME[=CASE@FRAME]]... [--frames N] [--input FILE]
//           [--requires GOLDEN] [--expect TEXT]... [--same-as CASE] [--rebaseline] [--copy-game]
//           [--first-input FILE --first-frames N] [--dump-save N --dump-expect FILE]
//           [--setting SECTION.KEY=VALUE]... [--volume KEY]
//           [-- PLAYER_ARGS...]
//
// Every case has a settings folder of its own (VSK_RT_CONFIG_DIR, emptied at
// its start and shared by its runs) holding the --setting values, and a
// pictures folder of its own (XDG_PICTURES_DIR).
//
// --copy-game runs the case on a fresh copy of the game folder (a case that
// saves never leaves a save in the shared demo). --first-input runs the
// player once before the case, for N frames with that input (a first run
// that saves, for a second that continues). --dump-save checks, after the
// case, that `--dump save N` holds every line of the expect file (blanks
// and lines starting with # aside), white space ignored.
//
// check: `--check` of the game folder reports no error and no warning.
// shot:  a headless run with seed 1 writes the board at each --shot frame;
//        each must equal its golden NAME@FRAME.png, and the run's output
//        must hold every --expect text (what the player reported on its
//        way, in that order). A mismatch writes
//        NAME@FRAME.png (what was seen) and NAME@FRAME.diff.png (golden,
//        seen, and the differing pixels in red) into the out folder.
//        With --same-as the shots must equal CASE's goldens instead (the
//        same game under other names shows the same board); such a case
//        records nothing. A shot FRAME=CASE@FRAME2 must equal that one
//        golden of another case (a game after a reset plays as a fresh one,
//        later) and records nothing either.
// quit:  a headless run with the input script must end by itself, with
//        status 0, before frame N.
// audio: a headless run of N frames writes the whole sound mix; its last
//        two seconds must be louder than --min-rms (the music is heard).
// volume: the audio run twice, with the player's volume KEY of section
//        "Audio" at 100 and at 50: the whole mix at 50 must be 6 dB (within
//        one) quieter.
// keyshot: the screenshot key (F11 in the input script at the --shot frame)
//        must write one picture into the pictures folder, byte for byte the
//        one --screenshot writes at that frame.
//
// Exit status 0 pass, 1 fail, 77 skipped: the player does not know an
// option of the case yet, a golden the case needs is not recorded, or (for
// shots) no golden is recorded yet. With --rebaseline (or VSK_E2E_REBASELINE
// set) the goldens are written from this run instead; a blank board is never
// recorded.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/StreamUtils.h"
#include "graphics/KivrelPng.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPass = 0, kFail = 1, kSkip = 77;

struct TOptions {
  std::string mode, player, game, golden, out, name, input, needs, sameAs;
  std::vector<int> shots;
  // Per shot: another case's golden it must equal ("CASE@FRAME"), or empty.
  std::vector<std::string> shotGoldens;
  std::vector<std::string> expects;
  int frames = 0;
  bool copyGame = false;
  std::string firstInput, dumpExpect;
  int firstFrames = 0, dumpSave = 0;
  int minRms = 0;
  // The exit status a quit case expects.
  int status = 0;
  bool rebaseline = false;
  std::vector<std::string> extra;
  std::vector<std::string> settings;
  std::string volumeKey;
};

// Writes the case's settings file: SECTION.KEY=VALUE lines, grouped.
void WriteSettings(const std::vector<std::string>& settings) {
  const char* dir = std::getenv("VSK_RT_CONFIG_DIR");
  if (!dir) return;
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;
  for (const std::string& s : settings) {
    const size_t dot = s.find('.');
    if (dot == std::string::npos) continue;
    const std::string section = s.substr(0, dot);
    auto at = std::find_if(sections.begin(), sections.end(), [&](const auto& x) { return x.first == section; });
    if (at == sections.end()) at = sections.insert(sections.end(), {section, {}});
    at->second.push_back(s.substr(dot + 1));
  }
  std::ofstream out(fs::path(dir) / "settings.ini", std::ios::trunc);
  for (const auto& [section, lines] : sections) {
    out << "[" << section << "]\n";
    for (const auto& l : lines) out << l << "\n";
  }
}

struct TRun {
  int status = -1;  // exit status, or -1 when killed or not started
  bool timedOut = false;
  std::string output;  // stdout and stderr together
};

// Runs a program with a deadline; its output goes to a file we read back.
TRun Run(const std::vector<std::string>& args, const fs::path& log, int seconds) {
  TRun r;
  pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    FILE* f = std::fopen(log.c_str(), "w");
    if (f) {
      dup2(fileno(f), 1);
      dup2(fileno(f), 2);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!r.timedOut && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  std::ifstream in(log);
  std::stringstream ss;
  ss << in.rdbuf();
  r.output = ss.str();
  return r;
}

bool UnknownOption(const TRun& r) { return r.status == 2 && r.output.find("unknown option") != std::string::npos; }

vsk::TKivrelBitmap ReadPicture(const fs::path& path) {
  vsk::TKivrelBitmap b;
  vsk::TMemoryStream s = vsk::TMemoryStream::FromFile(path);
  vsk::ReadPng(b, s);
  return b;
}

void WritePicture(const vsk::TKivrelBitmap& b, const fs::path& path) {
  vsk::TMemoryStream s;
  vsk::WritePng(b, s);
  s.SaveToFile(path);
}

// The colour of pixel (x, y) as blue, green, red.
void PixelAt(const vsk::TKivrelBitmap& b, int x, int y, uint8_t bgr[3]) {
  const uint8_t* row = b.ScanLine(y);
  if (b.BitsPerPixel() == 24) {
    for (int i = 0; i < 3; ++i) bgr[i] = row[3 * x + i];
  } else {
    const auto& p = b.Palette[row[x]];
    bgr[0] = p.Blue;
    bgr[1] = p.Green;
    bgr[2] = p.Red;
  }
}

bool Blank(const vsk::TKivrelBitmap& b) {
  uint8_t first[3], c[3];
  PixelAt(b, 0, 0, first);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      PixelAt(b, x, y, c);
      if (c[0] != first[0] || c[1] != first[1] || c[2] != first[2]) return false;
    }
  return true;
}

uint64_t Hash(const vsk::TKivrelBitmap& b) {
  uint64_t h = 1469598103934665603ull;
  uint8_t c[3];
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      PixelAt(b, x, y, c);
      for (uint8_t v : c) h = (h ^ v) * 1099511628211ull;
    }
  return h;
}

// Number of differing pixels; writes golden | seen | difference side by side.
int Compare(const vsk::TKivrelBitmap& golden, const vsk::TKivrelBitmap& seen, const fs::path& diffPath) {
  if (golden.Width() != seen.Width() || golden.Height() != seen.Height()) {
    std::cerr << "size differs: golden " << golden.Width() << "x" << golden.Height() << ", seen " << seen.Width()
              << "x" << seen.Height() << "\n";
    return -1;
  }
  const int w = golden.Width(), h = golden.Height();
  int differing = 0;
  vsk::TKivrelBitmap diff;
  diff.SetFormat(24, 3 * w, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* out = diff.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      uint8_t a[3], b[3];
      PixelAt(golden, x, y, a);
      PixelAt(seen, x, y, b);
      bool same = a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
      differing += !same;
      for (int i = 0; i < 3; ++i) {
        out[3 * x + i] = a[i];
        out[3 * (w + x) + i] = b[i];
        // Matching pixels dimmed, differing ones in red.
        out[3 * (2 * w + x) + i] = same ? static_cast<uint8_t>(b[i] / 4) : (i == 2 ? 255 : 0);
      }
    }
  }
  if (differing) WritePicture(diff, diffPath);
  return differing;
}

std::vector<std::string> PlayerArgs(const TOptions& o) {
  std::vector<std::string> a = {o.player, "--game", o.game, "--headless", "--seed", "1"};
  if (!o.input.empty()) a.insert(a.end(), {"--input", o.input});
  return a;
}

// The case's own words go last: the player reads everything after the
// editor's first word as editor words.
std::vector<std::string> WithExtra(std::vector<std::string> a, const TOptions& o) {
  for (const auto& x : o.extra) a.push_back(x);
  return a;
}

int RunCheck(const TOptions& o) {
  TRun r = Run({o.player, "--check", "--game", o.game}, fs::path(o.out) / (o.name + ".log"), 120);
  std::cout << r.output;
  if (r.timedOut) {
    std::cerr << "the check did not finish\n";
    return kFail;
  }
  bool problems = false, summary = false;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("error:", 0) == 0 || line.rfind("warning:", 0) == 0) problems = true;
    if (line.find(" errors, ") != std::string::npos && line.find(" warnings") != std::string::npos) summary = true;
  }
  if (r.status != 0 || problems || !summary) {
    std::cerr << "the demo game does not check clean (status " << r.status << ")\n";
    return kFail;
  }
  return kPass;
}

int RunShots(const TOptions& o) {
  std::vector<std::string> args = PlayerArgs(o);
  int last = 0;
  for (int f : o.shots) last = std::max(last, f);
  args.insert(args.end(), {"--frames", std::to_string(o.frames > last ? o.frames : last)});
  std::vector<fs::path> seenPaths;
  for (int f : o.shots) {
    fs::path p = fs::path(o.out) / (o.name + "@" + std::to_string(f) + ".png");
    fs::remove(p);
    seenPaths.push_back(p);
    args.insert(args.end(), {"--screenshot", std::to_string(f) + ":" + p.string()});
  }
  TRun r = Run(WithExtra(args, o), fs::path(o.out) / (o.name + ".log"), 300);
  if (UnknownOption(r)) {
    std::cout << "skipped: the player does not know an option of this case yet\n" << r.output;
    return kSkip;
  }
  if (r.timedOut || r.status != 0) {
    std::cerr << "the player failed (status " << r.status << (r.timedOut ? ", timed out" : "") << ")\n" << r.output;
    return kFail;
  }
  int result = kPass;
  size_t from = 0;
  for (const std::string& text : o.expects) {
    const size_t at = r.output.find(text, from);
    if (at == std::string::npos) {
      std::cerr << "the run did not report \"" << text << "\" (in this order)\n" << r.output;
      return kFail;
    }
    from = at + text.size();
  }
  bool anyGolden = false;
  for (size_t i = 0; i < o.shots.size(); ++i) {
    const std::string shot = o.name + "@" + std::to_string(o.shots[i]) + ".png";
    const std::string& other = o.shotGoldens[i];
    const std::string goldenName =
        other.empty() ? (o.sameAs.empty() ? o.name : o.sameAs) + "@" + std::to_string(o.shots[i]) : other;
    const fs::path golden = fs::path(o.golden) / (goldenName + ".png");
    if (!fs::exists(seenPaths[i])) {
      std::cerr << shot << ": no screenshot was written\n";
      return kFail;
    }
    vsk::TKivrelBitmap seen = ReadPicture(seenPaths[i]);
    std::cout << shot << ": board hash " << std::hex << Hash(seen) << std::dec << "\n";
    if (o.rebaseline && !other.empty()) continue;
    if (o.rebaseline) {
      if (Blank(seen)) {
        // Nothing to record yet (a scene or viewer still to come).
        std::cout << shot << ": not recorded, the board is blank\n";
        if (result == kPass) result = kSkip;
        continue;
      }
      fs::create_directories(o.golden);
      fs::copy_file(seenPaths[i], golden, fs::copy_options::overwrite_existing);
      std::cout << shot << ": golden recorded; look at " << golden << "\n";
      continue;
    }
    if (!fs::exists(golden)) {
      std::cout << shot << ": no golden recorded yet (tests/e2e/run --rebaseline)\n";
      continue;
    }
    anyGolden = true;
    const fs::path diffPath = fs::path(o.out) / (o.name + "@" + std::to_string(o.shots[i]) + ".diff.png");
    int d = Compare(ReadPicture(golden), seen, diffPath);
    if (d != 0) {
      std::cerr << shot << ": " << (d < 0 ? std::string("size differs") : std::to_string(d) + " pixels differ")
                << "; see " << diffPath << "\n";
      result = kFail;
    }
  }
  if (result == kPass && !anyGolden && !o.rebaseline) return kSkip;
  return result;
}

int RunQuit(const TOptions& o) {
  std::vector<std::string> args = PlayerArgs(o);
  const fs::path capShot = fs::path(o.out) / (o.name + "@cap.png");
  fs::remove(capShot);
  args.insert(args.end(), {"--frames", std::to_string(o.frames), "--screenshot",
                           std::to_string(o.frames) + ":" + capShot.string()});
  TRun r = Run(WithExtra(args, o), fs::path(o.out) / (o.name + ".log"), 300);
  if (UnknownOption(r)) return kSkip;
  if (r.timedOut || r.status != o.status) {
    std::cerr << "the player ended with status " << r.status << ", not " << o.status << "\n" << r.output;
    return kFail;
  }
  if (fs::exists(capShot)) {
    std::cerr << "the game was still running at frame " << o.frames << "\n";
    return kFail;
  }
  return kPass;
}

// Loudness (root mean square of the 16-bit samples) of the last `seconds`
// of a RIFF PCM wave file; -1 when the file is not one.
double TailRms(const fs::path& path, double seconds, uint64_t& hash) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](size_t p) { return uint32_t(b[p]) | uint32_t(b[p + 1]) << 8 | uint32_t(b[p + 2]) << 16 | uint32_t(b[p + 3]) << 24; };
  auto u16 = [&](size_t p) { return uint32_t(b[p]) | uint32_t(b[p + 1]) << 8; };
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") return -1;
  uint32_t rate = 0, channels = 0, bits = 0;
  for (size_t p = 12; p + 8 <= b.size();) {
    const std::string id(b.begin() + long(p), b.begin() + long(p) + 4);
    const uint32_t len = u32(p + 4);
    if (p + 8 + len > b.size()) return -1;
    if (id == "fmt " && len >= 16) {
      channels = u16(p + 10);
      rate = u32(p + 12);
      bits = u16(p + 22);
    } else if (id == "data") {
      if (bits != 16 || channels == 0 || rate == 0) return -1;
      const size_t count = len / 2, tail = std::min(count, size_t(seconds * rate * channels));
      hash = 1469598103934665603ull;
      for (size_t i = 0; i < len; ++i) hash = (hash ^ b[p + 8 + i]) * 1099511628211ull;
      double sum = 0;
      for (size_t i = count - tail; i < count; ++i) {
        const double v = int16_t(u16(p + 8 + 2 * i));
        sum += v * v;
      }
      return tail ? std::sqrt(sum / double(tail)) : 0;
    }
    p += 8 + len + (len & 1);
  }
  return -1;
}

int RunAudio(const TOptions& o) {
  std::vector<std::string> args = PlayerArgs(o);
  const fs::path wave = fs::path(o.out) / (o.name + ".wav");
  fs::remove(wave);
  args.insert(args.end(), {"--frames", std::to_string(o.frames), "--audio-out", wave.string()});
  TRun r = Run(WithExtra(args, o), fs::path(o.out) / (o.name + ".log"), 300);
  if (UnknownOption(r)) return kSkip;
  if (r.timedOut || r.status != o.status) {
    std::cerr << "the player ended with status " << r.status << ", not " << o.status << "\n" << r.output;
    return kFail;
  }
  uint64_t hash = 0;
  const double rms = TailRms(wave, 2.0, hash);
  if (rms < 0) {
    std::cerr << "no sound mix was written to " << wave << "\n";
    return kFail;
  }
  std::cout << "sound mix hash " << std::hex << hash << std::dec << ", loudness of the last two seconds " << rms
            << "\n";
  if (rms < o.minRms) {
    std::cerr << "too quiet: " << rms << " < " << o.minRms << "\n";
    return kFail;
  }
  return kPass;
}

// The whole mix's loudness at 100 and at 50 of the player's volume.
int RunVolume(const TOptions& o) {
  double rms[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    std::vector<std::string> settings = o.settings;
    settings.push_back("Audio." + o.volumeKey + "=" + (i == 0 ? "100" : "50"));
    WriteSettings(settings);
    std::vector<std::string> args = PlayerArgs(o);
    const fs::path wave = fs::path(o.out) / (o.name + (i == 0 ? ".100.wav" : ".50.wav"));
    fs::remove(wave);
    args.insert(args.end(), {"--frames", std::to_string(o.frames), "--audio-out", wave.string()});
    TRun r = Run(WithExtra(args, o), fs::path(o.out) / (o.name + ".log"), 300);
    if (r.timedOut || r.status != 0) {
      std::cerr << "the player ended with status " << r.status << "\n" << r.output;
      return kFail;
    }
    uint64_t hash = 0;
    rms[i] = TailRms(wave, 1e9, hash);
    if (rms[i] <= 0) {
      std::cerr << "no sound in " << wave << "\n";
      return kFail;
    }
  }
  const double db = 20 * std::log10(rms[1] / rms[0]);
  std::cout << o.volumeKey << ": loudness " << rms[0] << " at 100, " << rms[1] << " at 50: " << db << " dB\n";
  if (std::fabs(db + 6.02) > 1.0) {
    std::cerr << "50 is not about 6 dB below 100\n";
    return kFail;
  }
  return kPass;
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int RunKeyShot(const TOptions& o) {
  if (o.shots.size() != 1) return kFail;
  const int frame = o.shots[0];
  std::vector<std::string> args = PlayerArgs(o);
  const fs::path shot = fs::path(o.out) / (o.name + "@" + std::to_string(frame) + ".png");
  fs::remove(shot);
  args.insert(args.end(), {"--frames", std::to_string(frame + 2), "--screenshot", std::to_string(frame) + ":" + shot.string()});
  TRun r = Run(WithExtra(args, o), fs::path(o.out) / (o.name + ".log"), 300);
  if (r.timedOut || r.status != 0) {
    std::cerr << "the player failed (status " << r.status << ")\n" << r.output;
    return kFail;
  }
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  std::vector<fs::path> written;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(pictures) / "vsk_rt", ec), end; !ec && it != end; it.increment(ec))
    written.push_back(it->path());
  if (written.size() != 1) {
    std::cerr << "the screenshot key wrote " << written.size() << " files, not one\n" << r.output;
    return kFail;
  }
  std::cout << "the screenshot key wrote " << written[0] << "\n";
  if (ReadBytes(written[0]) != ReadBytes(shot) || ReadBytes(shot).empty()) {
    std::cerr << written[0] << " is not the same file as " << shot << "\n";
    return kFail;
  }
  return kPass;
}

std::string WithoutSpace(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') out.push_back(c);
  return out;
}

// The save the case left holds what the expect file lists.
int CheckDump(const TOptions& o) {
  TRun r = Run({o.player, "--game", o.game, "--dump", "save", std::to_string(o.dumpSave)},
               fs::path(o.out) / (o.name + ".dump.json"), 120);
  if (r.timedOut || r.status != 0) {
    std::cerr << "--dump save " << o.dumpSave << " failed (status " << r.status << ")\n" << r.output;
    return kFail;
  }
  const std::string dump = WithoutSpace(r.output);
  std::ifstream expect(o.dumpExpect);
  if (!expect) {
    std::cerr << "cannot read " << o.dumpExpect << "\n";
    return kFail;
  }
  int result = kPass;
  for (std::string line; std::getline(expect, line);) {
    const std::string want = WithoutSpace(line);
    if (want.empty() || want[0] == '#') continue;
    if (dump.find(want) == std::string::npos) {
      std::cerr << "the save lacks " << line << "\n";
      result = kFail;
    }
  }
  return result;
}

// Copies the game and runs the first run, when the case asks for them.
int Prepare(TOptions& o) {
  if (o.copyGame) {
    const fs::path copy = fs::path(o.out) / (o.name + ".game");
    fs::remove_all(copy);
    fs::copy(o.game, copy, fs::copy_options::recursive);
    o.game = copy.string();
  }
  if (o.firstInput.empty()) return kPass;
  TRun r = Run({o.player, "--game", o.game, "--headless", "--seed", "1", "--input", o.firstInput, "--frames",
                std::to_string(o.firstFrames)},
               fs::path(o.out) / (o.name + ".first.log"), 300);
  if (r.timedOut || r.status != 0) {
    std::cerr << "the first run failed (status " << r.status << ")\n" << r.output;
    return kFail;
  }
  return kPass;
}

bool Parse(int argc, char** argv, TOptions& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--") {
      for (++i; i < argc; ++i) o.extra.push_back(argv[i]);
    } else if (a == "--mode") {
      if (!next(o.mode)) return false;
    } else if (a == "--player") {
      if (!next(o.player)) return false;
    } else if (a == "--game") {
      if (!next(o.game)) return false;
    } else if (a == "--golden") {
      if (!next(o.golden)) return false;
    } else if (a == "--out") {
      if (!next(o.out)) return false;
    } else if (a == "--case") {
      if (!next(o.name)) return false;
    } else if (a == "--input") {
      if (!next(o.input)) return false;
    } else if (a == "--requires") {
      if (!next(o.needs)) return false;
    } else if (a == "--shot") {
      if (!next(v)) return false;
      const size_t eq = v.find('=');
      o.shots.push_back(std::stoi(v.substr(0, eq)));
      o.shotGoldens.push_back(eq == std::string::npos ? std::string() : v.substr(eq + 1));
    } else if (a == "--expect") {
      std::string text;
      if (!next(text)) return false;
      o.expects.push_back(text);
    } else if (a == "--frames") {
      if (!next(v)) return false;
      o.frames = std::stoi(v);
    } else if (a == "--min-rms") {
      if (!next(v)) return false;
      o.minRms = std::stoi(v);
    } else if (a == "--status") {
      if (!next(v)) return false;
      o.status = std::stoi(v);
    } else if (a == "--same-as") {
      if (!next(o.sameAs)) return false;
    } else if (a == "--rebaseline") {
      o.rebaseline = true;
    } else if (a == "--copy-game") {
      o.copyGame = true;
    } else if (a == "--first-input") {
      if (!next(o.firstInput)) return false;
    } else if (a == "--first-frames") {
      if (!next(v)) return false;
      o.firstFrames = std::stoi(v);
    } else if (a == "--dump-save") {
      if (!next(v)) return false;
      o.dumpSave = std::stoi(v);
    } else if (a == "--dump-expect") {
      if (!next(o.dumpExpect)) return false;
    } else if (a == "--setting") {
      if (!next(v)) return false;
      o.settings.push_back(v);
    } else if (a == "--volume") {
      if (!next(o.volumeKey)) return false;
    } else {
      std::cerr << "vsk_e2e: unknown argument " << a << "\n";
      return false;
    }
  }
  return !o.mode.empty() && !o.player.empty() && !o.game.empty() && !o.out.empty() && !o.name.empty();
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  if (!Parse(argc, argv, o)) {
    std::cerr << "usage: vsk_e2e --mode check|shot|quit --player EXE --game DIR --golden DIR --out DIR --case NAME\n";
    return kFail;
  }
  if (std::getenv("VSK_E2E_REBASELINE")) o.rebaseline = true;
  try {
    fs::create_directories(o.out);
    // Never the user's own settings or pictures.
    const fs::path config = fs::absolute(fs::path(o.out) / (o.name + ".config"));
    const fs::path pictures = fs::absolute(fs::path(o.out) / (o.name + ".pictures"));
    fs::remove_all(config);
    fs::remove_all(pictures);
    fs::create_directories(config);
    setenv("VSK_RT_CONFIG_DIR", config.c_str(), 1);
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    WriteSettings(o.settings);
    if (!fs::exists(fs::path(o.game) / "VSK_RT.ldb")) {
      std::cerr << "no demo game in " << o.game << " (build the demo_game target)\n";
      return kFail;
    }
    if (!o.needs.empty() && !fs::exists(fs::path(o.golden) / o.needs) && !o.rebaseline) {
      std::cout << "skipped: needs the golden " << o.needs << ", not recorded yet\n";
      return kSkip;
    }
    if (int prepared = Prepare(o); prepared != kPass) return prepared;
    if (o.mode == "check") return RunCheck(o);
    if (o.mode == "shot" && !o.sameAs.empty() && o.rebaseline) {
      std::cout << "skipped: compares with the goldens of " << o.sameAs << "; nothing to record\n";
      return kSkip;
    }
    if (o.mode == "shot") {
      const int shots = RunShots(o);
      if (o.dumpSave == 0 || shots == kFail) return shots;
      const int dump = CheckDump(o);
      return dump == kPass ? shots : dump;
    }
    if (o.mode == "quit") return o.rebaseline ? kSkip : RunQuit(o);
    if (o.mode == "audio") return o.rebaseline ? kSkip : RunAudio(o);
    if (o.mode == "volume") return o.rebaseline ? kSkip : RunVolume(o);
    if (o.mode == "keyshot") return o.rebaseline ? kSkip : RunKeyShot(o);
  } catch (const std::exception& e) {
    std::cerr << "vsk_e2e: " << e.what() << "\n";
    return kFail;
  }
  std::cerr << "vsk_e2e: unknown mode " << o.mode << "\n";
  return kFail;
}
