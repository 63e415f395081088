// One frame of the main interpreter on hostile scripts: loops that set
// switch and variable ranges over every id there can be, and a loop of plain
// lines for comparison. Goal: no frame above a few milliseconds (the time
// column is per frame).
#include <benchmark/benchmark.h>

#include "script/ScriptRig.h"

namespace {

using vsk::Line;

void RunFrames(benchmark::State& state, std::vector<vsk::TLcfEventScriptLine> body) {
  vsk::TScriptRig rig;
  std::vector<vsk::TLcfEventScriptLine> lines{Line(vsk::ecLoop)};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back(Line(vsk::ecLoopEnd));
  rig.main.Push(vsk::Script(std::move(lines)));
  for (auto _ : state) rig.main.RunMain();
}

void BM_SwitchAndVariableRanges(benchmark::State& state) {
  RunFrames(state, {Line(vsk::ecControlSwitches, 1, {1, -100000, 100000, 2}),
                    Line(vsk::ecControlVariables, 1, {1, -100000, 100000, 1, 0, 1})});
}
BENCHMARK(BM_SwitchAndVariableRanges)->Unit(benchmark::kMillisecond);

void BM_RandomVariableRange(benchmark::State& state) {
  RunFrames(state, {Line(vsk::ecControlVariables, 1, {1, 1, 100000, 0, 3, -5000, 5000})});
}
BENCHMARK(BM_RandomVariableRange)->Unit(benchmark::kMillisecond);

void BM_PlainLines(benchmark::State& state) {
  RunFrames(state, {Line(vsk::ecControlVariables, 1, {0, 1, 1, 1, 0, 1})});
}
BENCHMARK(BM_PlainLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
