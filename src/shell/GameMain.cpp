#include "shell/GameMain.h"

#include <chrono>
#include <fstream>
#include <vector>

#include "common/Messages.h"
#include "common/Random.h"
#include "graphics/FrameHost.h"
#include "shell/GameRuntime.h"

namespace vsk {

namespace {

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// --frame-times: one row per frame, "scene start cost drawn", with the start
// on the machine's steady clock and the cost (input, update, draw, present)
// in nanoseconds. The rows are kept in memory and written when the loop ends,
// however it ends, so that no file output falls inside a measured frame.
class TFrameTimes {
 public:
  // The file is opened before the first frame, so that a run asked for its
  // times never ends as if it had written them when it cannot.
  explicit TFrameTimes(const std::string& file) {
    if (file.empty()) return;
    out_.open(file, std::ios::trunc);
    if (!out_) throw EVskError("Cannot write file \"" + file + "\"", file);
    rows_.reserve(1 << 16);
  }
  ~TFrameTimes() {
    for (const TRow& r : rows_) out_ << r.scene << ' ' << r.start << ' ' << r.cost << ' ' << r.drawn << '\n';
  }
  TFrameTimes(const TFrameTimes&) = delete;
  TFrameTimes& operator=(const TFrameTimes&) = delete;
  bool On() const { return out_.is_open(); }
  void Add(int scene, int64_t start, bool drawn) { rows_.push_back({scene, start, SteadyNs() - start, drawn}); }

 private:
  struct TRow {
    int scene;
    int64_t start;
    int64_t cost;
    bool drawn;
  };
  std::ofstream out_;
  std::vector<TRow> rows_;
};

}  // namespace

void KivrelDrawMain(TGameRuntime& rt) {
  TFrameTimes times(rt.Options.frameTimes);
  ResetGame(rt);
  int64_t start = -1;
  for (;;) {
    // A battle test ends the program as soon as its battle is over.
    if (rt.Facts.IsBattleTest && rt.System.Scene != kSceneBattle) return;
    const int scene = rt.System.Scene;
    if (times.On() && start < 0) start = SteadyNs();
    ++rt.System.FrameCount;
    if (rt.UpdateInput) rt.UpdateInput();
    if (TLcfScene* s = rt.Scene(scene)) s->Update();
    // The new scene's first update runs in this same frame, undrawn.
    if (rt.System.Scene != scene) continue;
    const bool forced = scene == kSceneField && rt.FieldForceDraw;
    const bool drawn = rt.Display.Lag() < rt.Display.MaxLag() / 2 || forced;
    if (drawn) {
      if (TLcfScene* s = rt.Scene(scene)) s->Draw();
      rt.Display.Present();
    }
    if (times.On()) times.Add(scene, start, drawn);
    start = -1;
    rt.Display.WaitFrame();
  }
}

void ResetGame(TGameRuntime& rt) {
  // With a fixed seed every reset starts the random source over, so that a
  // game after F12 or a game over plays as a fresh one.
  if (rt.Options.seed) {
    if (rt.RandomAtStart)
      GameRandom() = *rt.RandomAtStart;
    else
      rt.RandomAtStart = GameRandom();
  }
  if (rt.StopAllAudio) rt.StopAllAudio();
  TKivrelBoard& board = rt.Display.Board();
  board.Clear();
  board.Brightness = 0;
  rt.Display.Present();
  if (rt.SaveData)
    rt.SaveData->InitializeState();
  else
    rt.System.Clear();
  rt.MessagePool.Clear();
  rt.MessageWindow.Dispose();
  for (int id = kSceneField; id <= kSceneGameOver; ++id)
    if (TLcfScene* s = rt.Scene(id)) s->Initialize();
  while (rt.ResetKeyHeld && rt.ResetKeyHeld()) rt.Display.WaitFrame();
  for (int i = 0; i < 20; ++i) rt.Display.WaitFrame();
  if (rt.Facts.IsBattleTest)
    StartBattleTest(rt);
  else
    rt.System.Scene = kSceneTitle;
}

void StartBattleTest(TGameRuntime& rt) {
  rt.System.Scene = kSceneBattle;
  TBattleTestSetup& b = rt.BattleTest;
  b = TBattleTestSetup();
  b.canEscape = true;
  const TCommandLine& cl = rt.Options;
  if (!ParseDecimal(cl.Word(4), b.troopId) || !ParseDecimal(cl.Word(5), b.formation) ||
      !ParseDecimal(cl.Word(6), b.condition) || !ParseDecimal(cl.Word(7), b.terrainId))
    RaiseMessage(kMsgTroop, "battle test words: troop formation condition terrain");
  if (b.terrainId >= 1 && rt.TerrainExists && !rt.TerrainExists(b.terrainId))
    RaiseMessage(kMsgTroop, "battle test terrain " + std::to_string(b.terrainId));
  if (rt.PrepareBattleTest) rt.PrepareBattleTest();
}

}  // namespace vsk
