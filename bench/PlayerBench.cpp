// The whole player, measured as a player meets it: the real program run
// headless on the demo game with the end-to-end input scripts, timing every
// frame it plays (--frame-times), its start and its peak memory, and the
// load of the demo's database and maps in this process. Prints one table:
// case, figure, goal, ok. Every figure is the median of several runs.
//
//   bench_PlayerBench [--runs N] [--keep]   (--keep leaves its work folder,
//   with the large-picture game, and names it)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/FieldFixtures.h"
#include "graphics/KivrelPng.h"
#include "graphics/KivrelSheet.h"
#include "shell/LS_Base.h"

extern char** environ;

namespace vsk {
namespace {

namespace fs = std::filesystem;

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The unit the drawing benchmarks use: one plain copy of a whole board. The
// machine is shared, so it is measured again beside every run of the player
// and the median of all is taken: the unit then meets the same load as the
// frames it measures.
class TCopyUnit {
 public:
  void Sample() {
    TKivrelBoard a(320, 240), b(320, 240);
    const int n = 2000;
    const int64_t start = SteadyNs();
    for (int i = 0; i < n; ++i) {
      a.CopyFrom(0, 0, b, Bounds(0, 0, 320, 240));
      // Keep the copy from being dropped.
      asm volatile("" : : "r"(a.Pixels()) : "memory");
    }
    samples_.push_back(double(SteadyNs() - start) / n);
  }
  double Ns() const { return Median(samples_); }

 private:
  std::vector<double> samples_;
};

struct TRun {
  int status = -1;
  double peakMb = 0;
  int64_t spawnNs = 0;
};

// Runs the player and waits for it; its peak resident memory from the kernel.
TRun RunPlayer(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The player's own messages would break the table.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  TRun run;
  pid_t pid = 0;
  run.spawnNs = SteadyNs();
  const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    std::cerr << "cannot start " << args[0] << ": " << std::strerror(err) << "\n";
    return run;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) return run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakMb = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return run;
}

struct TFrame {
  int scene = 0;
  int64_t start = 0;
  int64_t cost = 0;
  bool drawn = false;
};

std::vector<TFrame> ReadFrames(const fs::path& file) {
  std::vector<TFrame> frames;
  std::ifstream in(file);
  TFrame f;
  int drawn = 0;
  while (in >> f.scene >> f.start >> f.cost >> drawn) {
    f.drawn = drawn != 0;
    frames.push_back(f);
  }
  return frames;
}

struct TOptions {
  fs::path player;
  fs::path game;
  fs::path inputs;
  fs::path work;
  int runs = 5;
  bool keep = false;
};

std::vector<std::string> PlayerArgs(const TOptions& o, const fs::path& times, int64_t frames,
                                    const std::string& input, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> a = {o.player.string(), "--headless", "--game", o.game.string(), "--seed", "1",
                                "--frames", std::to_string(frames), "--frame-times", times.string()};
  if (!input.empty()) {
    a.push_back("--input");
    a.push_back((o.inputs / input).string());
  }
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

struct TRow {
  std::string name;
  std::string figure;
  std::string goal;
  std::optional<bool> ok;  // none: shown for information
};

std::string Fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// A scene played from an input script: the frames of `scene` in
// [from, to) of the run are the measured ones.
struct TFrameCase {
  std::string name;
  std::string input;  // a script of tests/e2e/input, or a whole path
  int scene;
  int64_t from;
  int64_t to;
  std::vector<std::string> words;
  double meanGoal;  // board copies
  double p99Goal;   // board copies; 0: none
  double fpsGoal;   // 0: none
};

// `game` empty: the demo.
void MeasureFrames(const TOptions& o, const TFrameCase& c, TCopyUnit& unit, std::vector<TRow>& rows,
                   const fs::path& game = {}) {
  std::vector<double> means, p99s, fpss;
  for (int r = 0; r < o.runs; ++r) {
    unit.Sample();
    const fs::path times = o.work / ("frames_" + c.name + ".txt");
    fs::remove(times);
    TOptions played = o;
    if (!game.empty()) played.game = game;
    const TRun run = RunPlayer(PlayerArgs(played, times, c.to, c.input, c.words));
    std::vector<TFrame> all = ReadFrames(times);
    std::vector<double> costs;
    int64_t first = -1, last = -1;
    for (size_t i = size_t(c.from); i < all.size() && i < size_t(c.to); ++i) {
      if (all[i].scene != c.scene) continue;
      costs.push_back(double(all[i].cost));
      if (first < 0) first = all[i].start;
      last = all[i].start;
    }
    if (costs.size() < 10) {
      std::cerr << c.name << ": only " << costs.size() << " frames measured (status " << run.status << ")\n";
      continue;
    }
    double sum = 0;
    for (double v : costs) sum += v;
    means.push_back(sum / double(costs.size()));
    std::vector<double> sorted = costs;
    std::sort(sorted.begin(), sorted.end());
    p99s.push_back(sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))]);
    // Frame starts apart: everything a headless frame does, waiting included.
    if (last > first) fpss.push_back(double(costs.size() - 1) * 1e9 / double(last - first));
    unit.Sample();
  }
  const double copyNs = unit.Ns();
  if (means.empty()) {
    rows.push_back({c.name + ": frame", "not measured", "", false});
    return;
  }
  const double mean = Median(means), p99 = Median(p99s), fps = Median(fpss);
  rows.push_back({c.name + ": frame mean, board copies", Fixed(mean / copyNs, 1),
                  "< " + Fixed(c.meanGoal, 0), mean / copyNs < c.meanGoal});
  rows.push_back({c.name + ": frame 99th percentile, board copies", Fixed(p99 / copyNs, 1),
                  c.p99Goal > 0 ? "< " + Fixed(c.p99Goal, 0) : "", c.p99Goal > 0 ? std::optional<bool>(p99 / copyNs < c.p99Goal) : std::nullopt});
  rows.push_back({c.name + ": frame mean, ms (share of 16.7 ms)",
                  Fixed(mean / 1e6, 3) + " (" + Fixed(100 * mean / 1e6 / kFrameBudgetMs, 2) + "%)", "", std::nullopt});
  rows.push_back({c.name + ": headless frames per second", Fixed(fps, 0),
                  c.fpsGoal > 0 ? ">= " + Fixed(c.fpsGoal, 0) : "",
                  c.fpsGoal > 0 ? std::optional<bool>(fps >= c.fpsGoal) : std::nullopt});
}

// From the spawn of the process to the end of the title scene's first
// presented frame (the editor's test play: no logo).
void MeasureStartUp(const TOptions& o, std::vector<TRow>& rows) {
  std::vector<double> ms;
  for (int r = 0; r < o.runs; ++r) {
    const fs::path times = o.work / "frames_startup.txt";
    fs::remove(times);
    const TRun run = RunPlayer(PlayerArgs(o, times, 60, "", {"TestPlay"}));
    for (const TFrame& f : ReadFrames(times))
      if (f.scene == kSceneTitle && f.drawn) {
        ms.push_back(double(f.start + f.cost - run.spawnNs) / 1e6);
        break;
      }
  }
  if (ms.empty()) {
    rows.push_back({"start-up: the title's first frame, ms", "not measured", "< 100", false});
    return;
  }
  const double m = Median(ms);
  rows.push_back({"start-up: the title's first frame, ms", Fixed(m, 1), "< 100", m < 100});
}

bool IsMapFile(const fs::path& p) {
  std::string n = p.filename().string();
  for (char& ch : n) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return n.size() == 11 && n.rfind("map", 0) == 0 && n.substr(7) == ".lmu";
}

// The map tree, the database and every map of the game, from the files.
void MeasureLoad(const TOptions& o, std::vector<TRow>& rows) {
  std::vector<fs::path> maps;
  fs::path tree;
  for (const auto& e : fs::directory_iterator(o.game)) {
    if (IsMapFile(e.path())) maps.push_back(e.path());
    std::string n = e.path().filename().string();
    for (char& ch : n) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (n == "vsk_rt.lmt") tree = e.path();
  }
  std::vector<double> ms;
  for (int r = 0; r < std::max(o.runs, 5); ++r) {
    const int64_t start = SteadyNs();
    TLcfMapTree t;
    if (!tree.empty()) t.LoadFromFile(tree);
    TLcfDataBase db;
    db.LoadFromFile(o.game);
    for (const fs::path& m : maps) {
      TLcfMap map;
      map.LoadFromFile(m);
    }
    ms.push_back(double(SteadyNs() - start) / 1e6);
  }
  const double m = Median(ms);
  rows.push_back({"load: database and all " + std::to_string(maps.size()) + " maps, ms", Fixed(m, 2), "< 20", m < 20});
}

void MeasureMemory(const TOptions& o, std::vector<TRow>& rows) {
  std::vector<double> mb;
  for (int r = 0; r < std::min(o.runs, 3); ++r) {
    const fs::path times = o.work / "frames_memory.txt";
    const TRun run = RunPlayer(PlayerArgs(o, times, 1700, "walk.txt"));
    if (run.status == 0) mb.push_back(run.peakMb);
  }
  if (mb.empty()) {
    rows.push_back({"memory: demo walk, default soundfont, peak MB", "not measured", "< 40", false});
    return;
  }
  const double m = Median(mb);
  rows.push_back({"memory: demo walk, default soundfont, peak MB", Fixed(m, 1), "< 40", m < 40});
}

// A copy of the demo in the work folder whose start map runs `script` once
// on arrival (an autorun event that erases itself); `prepare` may change the
// copy's files and the start map before it is written.
std::optional<fs::path> CopyDemoWithStartEvent(const TOptions& o, const std::string& name,
                                               std::vector<TLcfEventScriptLine> script,
                                               const std::function<void(const fs::path&, TLcfMap&)>& prepare) {
  const fs::path game = o.work / name;
  fs::copy(o.game, game, fs::copy_options::recursive);
  TLcfMapTree tree;
  tree.LoadFromFile(game / kMapTreeFileName);
  const int32_t mapId = tree.startPosition.partyMapId;
  const fs::path mapFile = game / MapFileName(mapId);
  if (!fs::exists(mapFile)) return std::nullopt;
  TLcfMap map(mapId);
  map.LoadFromFile(mapFile);
  if (prepare) prepare(game, map);
  TLcfEventItem& ev = *map.events.Add();
  ev.name = name;
  TLcfEventPageItem& page = *ev.pages.Get(1);
  page.trigger = 3;  // autorun
  TLcfEventScriptList list;
  for (TLcfEventScriptLine& line : script) list.Append(std::move(line));
  list.Append(TLcfEventScriptLine{12320, 0, "", {}});  // erase the event
  list.Append(TLcfEventScriptLine{0, 0, "", {}});
  page.SetScript(list);
  const std::vector<uint8_t> bytes = map.SaveFile();
  std::ofstream(mapFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return game;
}

// The demo with pictures a player's memory must hold: the start map's
// panorama is 5000x5000 and, after New game, fifty 640x480 pictures show at
// once.
std::optional<fs::path> MakeLargePictureGame(const TOptions& o) {
  std::vector<TLcfEventScriptLine> script;
  for (int32_t i = 1; i <= 50; ++i)
    script.push_back({11110, 0, "Wide", {i, 0, 6 * i, 4 * i, 0, 100, 50, 1, 100, 100, 100, 100, 0, 0, 0}});
  return CopyDemoWithStartEvent(o, "large", std::move(script), [](const fs::path& game, TLcfMap& map) {
    TKivrelSheet sheet;
    test::FillUnitSheet(sheet, 5000, 5000);
    SavePng(sheet, game / "Panorama" / "Huge.png");
    test::FillUnitSheet(sheet, 640, 480);
    fs::create_directories(game / "Picture");
    SavePng(sheet, game / "Picture" / "Wide.png");
    map.panoramaEnabled = 1;
    map.panoramaName = "Huge";
  });
}

// The demo whose party holds nine of every item of the database from New
// game on, so that the menu's item list is full.
std::optional<fs::path> MakeItemsGame(const TOptions& o) {
  TLcfDataBase db;
  db.LoadFromFile(o.game);
  std::vector<TLcfEventScriptLine> script;
  for (int32_t id = 1; id <= db.items.LastId(); ++id)
    script.push_back({10320, 0, "", {0, 0, id, 0, 9}});  // gain items: fixed item, fixed count
  return CopyDemoWithStartEvent(o, "items", std::move(script), nullptr);
}

// New game, the main menu on the town square, Items, then the cursor over
// the list: along the rows and down the columns and back.
fs::path WriteMenuScript(const TOptions& o) {
  const fs::path file = o.work / "menu_items.txt";
  std::ofstream out(file);
  out << "300 Return\n480 Escape\n540 Return\n";
  const char* keys[] = {"Right", "Down", "Left", "Down", "Right", "Down", "Up", "Up", "Up", "Left"};
  int frame = 600;
  for (int round = 0; round < 3; ++round)
    for (const char* key : keys) {
      out << frame << " " << key << "\n";
      frame += 16;
    }
  return file;
}

void MeasureLargePictures(const TOptions& o, std::vector<TRow>& rows) {
  const char* name = "memory: 5000x5000 panorama and 50 640x480 pictures, peak MB";
  std::optional<fs::path> game;
  try {
    game = MakeLargePictureGame(o);
  } catch (const std::exception& e) {
    std::cerr << "the large-picture game: " << e.what() << "\n";
  }
  if (!game) {
    rows.push_back({name, "not measured", "< 150", false});
    return;
  }
  TOptions large = o;
  large.game = *game;
  std::vector<double> mb;
  for (int r = 0; r < std::min(o.runs, 3); ++r) {
    const TRun run = RunPlayer(PlayerArgs(large, o.work / "frames_large.txt", 700, "newgame.txt"));
    if (run.status == 0) mb.push_back(run.peakMb);
  }
  if (mb.empty()) {
    rows.push_back({name, "not measured", "< 150", false});
    return;
  }
  const double m = Median(mb);
  rows.push_back({name, Fixed(m, 1), "< 150", m < 150});
}

std::optional<fs::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path p = fs::path(dir) / name;
    if (!dir.empty() && ::access(p.c_str(), X_OK) == 0) return p;
  }
  return std::nullopt;
}

// Fast-forward needs a window (a headless run keeps its own clock): the town
// after New game with Tab held from frame 500, in a real window on a virtual
// X server; the game frames per second of the field once it runs fast.
void MeasureFastForward(const TOptions& o, std::vector<TRow>& rows) {
  const char* name = "fast-forward (town, Tab held, window): game frames per second";
  const std::optional<fs::path> xvfb = FindProgram("xvfb-run");
  if (!xvfb) {
    rows.push_back({name, "not measured (no xvfb-run)", ">= 240", std::nullopt});
    return;
  }
  const fs::path input = o.work / "fast_forward.txt";
  std::ofstream(input) << "300 Return\n500 Tab 100000\n";
  std::vector<double> fpss;
  for (int r = 0; r < std::min(o.runs, 3); ++r) {
    const fs::path times = o.work / "frames_fast_forward.txt";
    fs::remove(times);
    RunPlayer({xvfb->string(), "-a", "-s", "-screen 0 1024x768x24", "env", "SDL_VIDEODRIVER=x11",
               "SDL_AUDIODRIVER=dummy", o.player.string(), "--window", "--game", o.game.string(), "--seed", "1",
               "--frames", "2500", "--input", input.string(), "--frame-times", times.string()});
    const std::vector<TFrame> all = ReadFrames(times);
    // The last thousand frames are well inside the fast part.
    if (all.size() < 1200) continue;
    const TFrame& first = all[all.size() - 1000];
    const TFrame& last = all.back();
    if (first.scene == kSceneField && last.scene == kSceneField && last.start > first.start)
      fpss.push_back(999 * 1e9 / double(last.start - first.start));
  }
  if (fpss.empty()) {
    rows.push_back({name, "not measured", ">= 240", false});
    return;
  }
  const double fps = Median(fpss);
  // The schedule gives exactly four frames a display frame; the clock's
  // reading may lose a fraction of one.
  rows.push_back({name, Fixed(fps, 0), ">= 240", fps >= 239.5});
}

void PrintTable(const std::vector<TRow>& rows) {
  size_t w0 = 4, w1 = 6, w2 = 4;
  for (const TRow& r : rows) {
    w0 = std::max(w0, r.name.size());
    w1 = std::max(w1, r.figure.size());
    w2 = std::max(w2, r.goal.size());
  }
  auto line = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    std::printf("%-*s  %*s  %-*s  %s\n", int(w0), a.c_str(), int(w1), b.c_str(), int(w2), c.c_str(), d.c_str());
  };
  line("case", "figure", "goal", "ok");
  for (const TRow& r : rows) line(r.name, r.figure, r.goal, !r.ok ? "" : *r.ok ? "ok" : "MISSED");
}

int Main(int argc, char** argv) {
  TOptions o;
  o.player = VSK_PLAYER;
  o.game = VSK_DEMO_DIR;
  o.inputs = VSK_INPUT_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      o.runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--keep") {
      o.keep = true;
    } else {
      std::cerr << "usage: " << argv[0] << " [--runs N] [--keep]\n";
      return 2;
    }
  }
  if (!fs::exists(o.player) || !fs::exists(o.game / "VSK_RT.ldb")) {
    std::cerr << "the player or the demo game is not built\n";
    return 1;
  }
  o.work = fs::temp_directory_path() / ("vsk_player_bench_" + std::to_string(::getpid()));
  fs::create_directories(o.work);
  // The player's defaults, never the user's own settings.
  setenv("VSK_RT_CONFIG_DIR", (o.work / "config").c_str(), 1);

  TCopyUnit unit;
  std::vector<TRow> rows;
  // The town after New game: the walk to the fountain, the elder and the
  // stairs, with the town's events and its parallel fountain.
  MeasureFrames(o, {"field (town walk)", "walk.txt", kSceneField, 400, 1600, {}, 25, 50, 3000}, unit, rows);
  // The seer's cut-scene: messages typing, a choice, a picture over the
  // tinted town in snow, the number input.
  MeasureFrames(o, {"cut-scene (the seer)", "cutscene.txt", kSceneField, 560, 1150, {}, 40, 0, 0}, unit, rows);
  // The boss troop's battle test on Auto: messages, animations, the victory.
  MeasureFrames(o, {"battle (boss troop)", "battle_auto.txt", kSceneBattle, 130, 1800,
                    {"BattleTest", "x", "Window", "3", "0", "0", "0"}, 40, 0, 0},
                unit, rows);
  // The main menu over the town square with the item list open and full,
  // its cursor moving over the rows.
  std::optional<fs::path> items;
  try {
    items = MakeItemsGame(o);
  } catch (const std::exception& e) {
    std::cerr << "the game with items: " << e.what() << "\n";
  }
  if (items)
    MeasureFrames(o, {"menu (the item list)", WriteMenuScript(o).string(), kSceneMenu, 300, 1200, {}, 40, 0, 0},
                  unit, rows, *items);
  else
    rows.push_back({"menu (the item list): frame", "not measured", "", false});
  rows.insert(rows.begin(), {"board copy (the unit), ns", Fixed(unit.Ns(), 0), "", std::nullopt});
  MeasureStartUp(o, rows);
  MeasureLoad(o, rows);
  MeasureMemory(o, rows);
  MeasureLargePictures(o, rows);
  MeasureFastForward(o, rows);
  PrintTable(rows);
  if (o.keep) {
    std::cout << "work folder: " << o.work.string() << "\n";
  } else {
    std::error_code ec;
    fs::remove_all(o.work, ec);
  }
  bool allOk = true;
  for (const TRow& r : rows) allOk = allOk && r.ok.value_or(true);
  return allOk ? 0 : 3;
}

}  // namespace
}  // namespace vsk

int main(int argc, char** argv) { return vsk::Main(argc, argv); }
