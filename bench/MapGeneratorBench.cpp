// Random dungeons: both layers of a 500 by 500 map in each mode (the goal is
// under 50 ms), and the largest map a layer takes, 8192 by 8192, with its
// peak memory ("peak_MB": the process's high-water mark of resident memory
// after the run, so run that case alone for a clean figure:
// --benchmark_filter=Largest).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "common/Random.h"
#include "data/LD_Map.h"
#include "data/LD_MapGenerator.h"
#include "data/LD_MapTree.h"

namespace {

void MakeDungeon(vsk::TLcfMap& map, int32_t mode, int32_t size) {
  map.SetId(1);
  map.width = map.height = size;
  map.lowerLayer.Resize(size, size);
  map.upperLayer.Resize(size, size);
  map.generatorEnabled = 1;
  map.generatorMode = mode;
  const uint16_t tiles[18] = {4000,  5001,  5002,  4050,  5010,  5011,  10001, 10002, 10003,
                              10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012};
  std::copy(std::begin(tiles), std::end(tiles), std::begin(map.generatorTiles));
  for (int e = 0; e < 50; ++e) {
    vsk::TLcfEventItem& ev = *map.events.Add();
    ev.x = (e * 37) % size;
    ev.y = (e * 53) % size;
  }
}

void BM_GenerateBothLayers(benchmark::State& state) {
  const int32_t mode = int32_t(state.range(0));
  const int32_t size = int32_t(state.range(1));
  vsk::TLcfMap map;
  MakeDungeon(map, mode, size);
  vsk::TLcfMapStartPosition starts;
  uint64_t seed = 1;
  for (auto _ : state) {
    vsk::GameRandom().Seed(seed++);
    benchmark::DoNotOptimize(vsk::GenerateMapLayers(map, &starts, vsk::kNoAutotileLinks, size / 2, size / 2));
  }
  state.SetLabel("mode " + std::to_string(mode));
}
BENCHMARK(BM_GenerateBothLayers)->ArgsProduct({{0, 1, 2, 3}, {500}})->Unit(benchmark::kMillisecond);

void BM_GenerateLargest(benchmark::State& state) {
  const int32_t mode = int32_t(state.range(0));
  vsk::TLcfMap map;
  MakeDungeon(map, mode, 8192);
  vsk::TLcfMapStartPosition starts;
  for (auto _ : state) {
    vsk::GameRandom().Seed(1);
    benchmark::DoNotOptimize(vsk::GenerateMapLayers(map, &starts, vsk::kNoAutotileLinks, 4096, 4096));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
  state.SetLabel("mode " + std::to_string(mode));
}
BENCHMARK(BM_GenerateLargest)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
