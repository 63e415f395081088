// Loading the database: a file with 1000 entries in every table, every
// chunk set. Reports bytes per second; the counter "time_per_MB" gives
// the time per megabyte directly.
#include <benchmark/benchmark.h>

#include "data/DataBaseObj.h"
#include "data/DbFixture.h"

namespace {

const std::vector<uint8_t>& DataBaseBytes() {
  static const std::vector<uint8_t> bytes = [] {
    vsk::TLcfDataBase db;
    vsk::fixture::FillDataBase(db, 1000);
    return db.SaveToBytes();
  }();
  return bytes;
}

void BM_LoadDataBase(benchmark::State& state) {
  const auto& bytes = DataBaseBytes();
  vsk::TLcfDataBase db;
  for (auto _ : state) {
    vsk::TMemoryStream s(bytes);
    db.LoadFromStream(s);
    benchmark::DoNotOptimize(db.actors.Count());
  }
  const double mb = double(bytes.size()) / (1024.0 * 1024.0);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.counters["file_MB"] = mb;
  // An inverted rate: seconds per megabyte (printed with its prefix, "8ms").
  state.counters["time_per_MB"] =
      benchmark::Counter(double(state.iterations()) * mb, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadDataBase)->Unit(benchmark::kMillisecond);

void BM_SaveDataBase(benchmark::State& state) {
  vsk::TLcfDataBase db;
  vsk::TMemoryStream in(DataBaseBytes());
  db.LoadFromStream(in);
  for (auto t = db.animations.begin(); t != db.animations.end(); ++t) t->Touch();  // encode afresh
  size_t size = 0;
  for (auto _ : state) {
    for (auto t = db.animations.begin(); t != db.animations.end(); ++t) t->Touch();
    size = db.SaveToBytes().size();
    benchmark::DoNotOptimize(size);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_SaveDataBase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
