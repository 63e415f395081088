// One 12-pixel glyph of game text, in the order a Japanese text uses them
// (the code page's order, not the font file's). Reading the compressed
// default face as a stream cost about half a millisecond a glyph; inflated once
// at start-up, a glyph takes microseconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/Font.h"
#include "platform/TextCodec.h"

namespace {

void BM_GlyphsInPageOrder(benchmark::State& state, int page) {
  vsk::TTextCodec codec(page);
  vsk::TFontRenderer fonts(codec, vsk::TFontFiles{});
  if (!fonts.HasFont()) {
    state.SkipWithError("no font packages");
    return;
  }
  std::vector<std::string> text;
  for (int lead = 0x88; lead <= 0x9F; lead += 3)
    for (int trail = 0x40; trail <= 0xFC; trail += 7) text.push_back({char(lead), char(trail)});
  size_t i = 0;
  for (auto _ : state) {
    vsk::TGlyphCell cell;
    fonts.RenderChar(text[i++ % text.size()], cell);
    benchmark::DoNotOptimize(cell);
  }
}

BENCHMARK_CAPTURE(BM_GlyphsInPageOrder, japanese, 932);
BENCHMARK_CAPTURE(BM_GlyphsInPageOrder, traditional_chinese, 950);
BENCHMARK_CAPTURE(BM_GlyphsInPageOrder, korean, 949);

}  // namespace

BENCHMARK_MAIN();
