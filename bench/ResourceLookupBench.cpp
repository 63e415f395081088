// Resource lookups in a folder of 3,000 pictures, per lookup: a name spelt
// as on disk, one whose case differs, one with an accented letter stored in
// UTF-8 and one that is missing (which also tries the run-time package).
// Scanning the folder at every lookup cost about 3.5 ms for each of the last
// three; with the folder listings kept they take a few microseconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/RuntimeData.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 3000;

struct TGame {
  fs::path root;
  std::unique_ptr<vsk::TRuntimeData> data;

  TGame() {
    root = fs::temp_directory_path() / ("vsk_bench_lookup_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* place : {"game/Picture", "rtp/Picture"}) fs::create_directories(root / place);
    std::ofstream(root / "game" / "VSK_RT.ini") << "[VSK_RT]\nFullPackageFlag=1\n";
    for (int i = 0; i < kFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "pic%04d.png", i);
      std::ofstream(root / "game" / "Picture" / name) << "x";
    }
    std::ofstream(root / "game" / "Picture" / "M\xC3\xBChle.png") << "x";  // Mühle
    vsk::TRuntimeDataOptions o;
    o.gameFolder = root / "game";
    o.rtpOverride = (root / "rtp").string();
    o.settingsFile = root / "settings.ini";
    data = std::make_unique<vsk::TRuntimeData>(o);
  }
  ~TGame() { fs::remove_all(root); }
};

TGame& Game() {
  static TGame game;
  return game;
}

void Lookup(benchmark::State& state, const char* fmt, bool expectFound) {
  TGame& g = Game();
  int i = 0;
  for (auto _ : state) {
    char name[32];
    std::snprintf(name, sizeof name, fmt, (i++ * 7919) % kFiles);
    const vsk::TResourceFile f = g.data->FindResourceFile(name, "Picture", vsk::kPictureExtensions);
    if (f.Found() != expectFound) state.SkipWithError("wrong result");
    benchmark::DoNotOptimize(f);
  }
}

void BM_LookupExactSpelling(benchmark::State& state) { Lookup(state, "pic%04d", true); }
void BM_LookupOtherCase(benchmark::State& state) { Lookup(state, "PIC%04d", true); }
void BM_LookupMissing(benchmark::State& state) { Lookup(state, "gone%04d", false); }
void BM_LookupAccentedName(benchmark::State& state) {
  TGame& g = Game();
  g.data->SetCodePage("1252");
  for (auto _ : state) {
    const vsk::TResourceFile f = g.data->FindResourceFile("M\xDChle", "Picture", vsk::kPictureExtensions);
    if (!f.Found()) state.SkipWithError("MÜHLE should find Mühle.png");
    benchmark::DoNotOptimize(f);
  }
}

BENCHMARK(BM_LookupExactSpelling);
BENCHMARK(BM_LookupOtherCase);
BENCHMARK(BM_LookupMissing);
BENCHMARK(BM_LookupAccentedName);

}  // namespace

BENCHMARK_MAIN();
