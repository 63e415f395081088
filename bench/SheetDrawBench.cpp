// Drawing a full-screen sheet onto the board, measured against a plain copy
// of the board's bytes. Goals: opaque within 10 copies, with transparent
// pixels within 15, translucent and rotated within 30.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "graphics/KivrelSheet.h"

namespace {

using vsk::kBoardHeight;
using vsk::kBoardWidth;
using vsk::TKivrelBoard;
using vsk::TKivrelSheet;

// A full-screen sheet of varied indices, about a third of them index 0.
void FillSheet(TKivrelSheet& sheet) {
  sheet.SetSize(kBoardWidth, kBoardHeight);
  uint32_t seed = 12345;
  for (int y = 0; y < kBoardHeight; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) {
      // A linear congruential generator with a fixed seed, so the sheet is the same on each run;
      // the unsigned product simply wraps. The upper 16 bits are taken because the low bits of
      // such a generator repeat quickly. r = 9 divides by 3 and gives index 0, r = 7 gives 7, and
      // r = 256 gives 0 through the mask.
      seed = seed * 1103515245u + 12345u;
      const uint32_t r = seed >> 16;
      sheet.ScanLine(y)[x] = r % 3 == 0 ? 0 : static_cast<uint8_t>(r & 0xFF);
    }
  }
  // The second component wraps at a byte: entry 100 gets 500 - 256 = 244.
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i * 5), 77);
  sheet.UpdatePalette();
}

void BM_BoardCopy(benchmark::State& state) {
  TKivrelBoard board(kBoardWidth, kBoardHeight);
  std::vector<uint16_t> target(kBoardWidth * kBoardHeight);
  for (auto _ : state) {
    // The length comes from the board but the room from the vector, so the board may take no more
    // than two bytes a pixel.
    std::memcpy(target.data(), board.Pixels(), board.SizeInBytes());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BoardCopy);

// Setup stays outside the timed loop. The board isn't cleared between iterations, so each draw
// lands on the result of the one before.
template <typename DrawFn>
void RunDraw(benchmark::State& state, bool transparent, int opacity, DrawFn draw) {
  TKivrelBoard board(kBoardWidth, kBoardHeight);
  TKivrelSheet sheet;
  FillSheet(sheet);
  sheet.Transparent = transparent;
  sheet.Opacity = opacity;
  for (auto _ : state) {
    draw(board, sheet);
    benchmark::DoNotOptimize(board.Pixels());
    benchmark::ClobberMemory();
  }
}

void BM_DrawOpaque(benchmark::State& state) {
  RunDraw(state, false, 255, [](TKivrelBoard& b, TKivrelSheet& s) { b.Draw(0, 0, s, s.BoundsRect()); });
}
BENCHMARK(BM_DrawOpaque);

void BM_DrawTransparent(benchmark::State& state) {
  RunDraw(state, true, 255, [](TKivrelBoard& b, TKivrelSheet& s) { b.Draw(0, 0, s, s.BoundsRect()); });
}
BENCHMARK(BM_DrawTransparent);

void BM_DrawTranslucent(benchmark::State& state) {
  RunDraw(state, true, 128, [](TKivrelBoard& b, TKivrelSheet& s) { b.Draw(0, 0, s, s.BoundsRect()); });
}
BENCHMARK(BM_DrawTranslucent);

void BM_DrawRotated(benchmark::State& state) {
  // A twelfth of a turn about the centre, covering the whole board.
  RunDraw(state, true, 255, [](TKivrelBoard& b, TKivrelSheet& s) {
    b.RotateDraw(160, 120, s, s.BoundsRect(), 160, 120, 21, 1.0);
  });
}
BENCHMARK(BM_DrawRotated);

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // A later run of the same name replaces the earlier time. The value is the time per iteration
    // in the run's own unit, nanoseconds unless a benchmark sets another.
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto copy = reporter.times.find("BM_BoardCopy");
  // Without the copy's time, as when a filter leaves it out, there is nothing to divide by.
  if (copy == reporter.times.end() || copy->second <= 0) return 0;
  // The names must match the registered functions; one without a time is skipped silently.
  const struct {
    const char* name;
    double goal;
  } goals[] = {{"BM_DrawOpaque", 10}, {"BM_DrawTransparent", 15}, {"BM_DrawTranslucent", 30}, {"BM_DrawRotated", 30}};
  std::printf("\nRatio to a plain copy of the board (%.2f us):\n", copy->second / 1000.0);
  for (const auto& g : goals) {
    const auto it = reporter.times.find(g.name);
    if (it == reporter.times.end()) continue;
    // A copy of 5,000 ns and an opaque draw of 40,000 ns give 8.00, within the goal of 10. OVER is
    // only printed; the exit status stays 0.
    const double ratio = it->second / copy->second;
    std::printf("  %-20s %6.2f copies (goal %2.0f) %s\n", g.name, ratio, g.goal, ratio <= g.goal ? "ok" : "OVER");
  }
  benchmark::Shutdown();
  return 0;
}
