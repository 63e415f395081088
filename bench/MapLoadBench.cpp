// Loading maps: 500 maps of 100 by 100 tiles with 50 events each (two pages,
// a short script and a move route per page), decoded from memory, and the
// checker over the same game written to a folder. Reports bytes per second;
// the counter "time_per_MB" gives the time per megabyte directly.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "shell/DataCheck.h"

namespace {

namespace fs = std::filesystem;
constexpr int kMaps = 500;

// Builds one map and returns it in its saved form. The content depends on the id alone, so runs
// are comparable while the maps differ from each other.
std::vector<uint8_t> MapBytes(int id) {
  vsk::TLcfMap map(id);
  map.width = map.height = 100;
  map.lowerLayer.Resize(100, 100);
  map.upperLayer.Resize(100, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      // Tile numbers run from 5000 to 5143: for id 1, the cell at x 2, y 3 gets 5000 + (14 + 9 +
      // 1) = 5024.
      map.lowerLayer.SetTile(x, y, uint16_t(5000 + (x * 7 + y * 3 + id) % 144));
      // About one cell in nine gets an upper tile; the others keep what Resize left there.
      if ((x + y) % 9 == 0) map.upperLayer.SetTile(x, y, uint16_t(10000 + (x + id) % 144));
    }
  for (int e = 1; e <= 50; ++e) {
    auto* ev = map.events.Get(e);
    ev->name = "EV" + std::to_string(e);
    ev->x = e % 100;
    ev->y = (e * 13) % 100;
    for (int p = 1; p <= 2; ++p) {
      auto* page = ev->pages.Get(p);
      // The names People0 to People3 match the files BM_Check500Maps puts in CharSet; change both
      // together.
      page->graphicName = "People" + std::to_string(e % 4);
      page->condition.flags = uint8_t(p == 2 ? 1 : 0);
      page->condition.switchA = e;
      vsk::TLcfMoveRouteItem step;
      step.code = 1 + e % 4;
      page->moveRoute.SetCommands({step, step});
      vsk::TLcfEventScriptList s;
      s.Append({10110, 0, "Hello there, traveller.", {}});
      s.Append({20110, 0, "The road north is closed.", {}});
      s.Append({10210, 0, "", {0, e, e, 0}});
      s.Append({10220, 0, "", {0, 5, 5, 0, 1, 0, 1}});
      s.Append({11550, 0, "Bell", {100, 100, 50}});
      // A default-built line closes the script.
      s.Append({});
      page->SetScript(s);
    }
  }
  return map.SaveFile();
}

// The maps are built once, on the first call, and shared by both benchmarks. Map id n sits at
// index n - 1.
const std::vector<std::vector<uint8_t>>& AllMaps() {
  static const auto maps = [] {
    std::vector<std::vector<uint8_t>> out;
    for (int id = 1; id <= kMaps; ++id) out.push_back(MapBytes(id));
    return out;
  }();
  return maps;
}

// Takes the bytes handled in one iteration and must be called after the loop, when the iteration
// count is final. The inverted rate is time divided by megabytes: 10 iterations of 2 MB in one
// second give 0.05 seconds per megabyte.
void Rates(benchmark::State& state, size_t bytes) {
  const double mb = double(bytes) / (1024.0 * 1024.0);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["files_MB"] = mb;
  state.counters["time_per_MB"] =
      benchmark::Counter(double(state.iterations()) * mb, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Load500Maps(benchmark::State& state) {
  // Fetched before the loop, so that building the maps is not timed.
  const auto& maps = AllMaps();
  size_t bytes = 0;
  for (const auto& m : maps) bytes += m.size();
  vsk::TLcfMap map;
  for (auto _ : state) {
    for (const auto& m : maps) {
      // A fresh stream for each load starts reading at the first byte.
      vsk::TMemoryStream s(m);
      map.LoadFile(s, "Map.lmu");
      benchmark::DoNotOptimize(map.events.Count());
    }
  }
  Rates(state, bytes);
}
BENCHMARK(BM_Load500Maps)->Unit(benchmark::kMillisecond);

// The checker over a game folder of 500 such maps, a tree and a database.
void BM_Check500Maps(benchmark::State& state) {
  // The process id keeps runs at the same time out of each other's folders.
  const fs::path game = fs::temp_directory_path() / ("vsk_bench_game_" + std::to_string(::getpid()));
  fs::create_directories(game / "CharSet");
  for (int i = 0; i < 4; ++i) std::ofstream(game / "CharSet" / ("People" + std::to_string(i) + ".png")) << "x";
  std::ofstream(game / "VSK_RT.ini") << "[VSK_RT]\nFullPackageFlag=1\n";
  size_t bytes = 0;
  // Adds each file's size to the total, so the rate covers the maps, tree and database but not the
  // ini file or the one-byte picture files, which are written directly.
  auto write = [&](const fs::path& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    bytes += b.size();
  };
  vsk::TLcfMapTree tree;
  tree.Get(0);
  for (int id = 1; id <= kMaps; ++id) {
    auto* item = tree.Get(id);
    item->nodeType = vsk::TLcfMapTreeItem::kMap;
    write(game / vsk::MapFileName(id), AllMaps()[size_t(id - 1)]);
  }
  // Map 1 is among those written above, so the start position points at an existing file.
  tree.startPosition.partyMapId = 1;
  write(game / "VSK_RT.lmt", tree.SaveFile());
  vsk::TLcfDataBase db;
  write(game / "VSK_RT.ldb", db.SaveToBytes());
  for (auto _ : state) {
    // A new stream each time keeps the checker's report from growing across iterations.
    std::ostringstream out;
    benchmark::DoNotOptimize(vsk::RunCheck(game, out));
  }
  Rates(state, bytes);
  // The folder must stay until the loop ends, since each iteration checks the same files.
  fs::remove_all(game);
}
// The count is fixed at three, so the library does not search for one itself.
BENCHMARK(BM_Check500Maps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
