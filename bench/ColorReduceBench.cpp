// True-colour pictures into sheets. Goals: a 2000 by 1280 picture with alpha
// and thousands of colours reduced in under 150 ms; a 5120 by 5120 true-colour
// panorama read from its PNG file and reduced in under 1.5 s. The exact path
// (at most 255 colours) is measured beside them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "graphics/KivrelColorReduce.h"
#include "graphics/KivrelPng.h"

namespace {

using vsk::TKivrelBitmap;

// A painted-looking picture: smooth shapes, soft noise, and (with alpha) a
// transparent border around the figure.
TKivrelBitmap Painting(int w, int h, bool alpha, int levels = 256) {
  TKivrelBitmap b;
  b.SetFormat(alpha ? 32 : 24, w, h);
  uint32_t seed = 99;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < w; ++x, p += b.BytesPerPixel()) {
      seed = seed * 1103515245u + 12345u;
      const double s = 110 + 70 * std::sin(x / 97.0) * std::cos(y / 61.0);
      const double t = 90 + 60 * std::cos(x / 41.0 + y / 73.0);
      const int step = 256 / levels;
      p[0] = uint8_t(int(s + double((seed >> 16) & 15)) / step * step);
      p[1] = uint8_t(int(t + double((seed >> 20) & 15)) / step * step);
      p[2] = uint8_t(int(255 - s * 0.5 - t * 0.3 + double((seed >> 24) & 15)) / step * step);
      if (alpha) p[3] = (x < w / 10 || y < h / 10) ? 0 : 255;
    }
  }
  return b;
}

void BM_Reduce2000x1280Rgba(benchmark::State& state) {
  const TKivrelBitmap in = Painting(2000, 1280, true);
  TKivrelBitmap out;
  vsk::TColorReduction r;
  for (auto _ : state) {
    r = vsk::ReduceColors(in, out);
    benchmark::DoNotOptimize(out.ScanLine(0));
  }
  state.counters["colours"] = r.colors;
  state.counters["dB"] = vsk::ReductionPsnr(in, out);
}
BENCHMARK(BM_Reduce2000x1280Rgba)->Unit(benchmark::kMillisecond);

void BM_Reduce2000x1280RgbaExact(benchmark::State& state) {
  const TKivrelBitmap in = Painting(2000, 1280, true, 4);
  TKivrelBitmap out;
  vsk::TColorReduction r;
  for (auto _ : state) {
    r = vsk::ReduceColors(in, out);
    benchmark::DoNotOptimize(out.ScanLine(0));
  }
  state.counters["colours"] = r.colors;
}
BENCHMARK(BM_Reduce2000x1280RgbaExact)->Unit(benchmark::kMillisecond);

void BM_ReadAndReduce5120x5120Rgb(benchmark::State& state) {
  vsk::TMemoryStream file;
  vsk::WritePng(Painting(5120, 5120, false), file);
  TKivrelBitmap out;
  vsk::TColorReduction r;
  for (auto _ : state) {
    TKivrelBitmap in;
    vsk::TMemoryStream s(file.Bytes());
    vsk::ReadPng(in, s);
    r = vsk::ReduceColors(in, out);
    benchmark::DoNotOptimize(out.ScanLine(0));
  }
  state.counters["colours"] = r.colors;
}
BENCHMARK(BM_ReadAndReduce5120x5120Rgb)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
