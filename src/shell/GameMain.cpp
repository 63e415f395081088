#include "shell/GameMain.h"

#include "common/Messages.h"
#include "graphics/FrameHost.h"
#include "shell/GameRuntime.h"

namespace vsk {

void KivrelDrawMain(TGameRuntime& rt) {
  ResetGame(rt);
  for (;;) {
    // A battle test ends the program as soon as its battle is over.
    if (rt.Facts.IsBattleTest && rt.System.Scene != kSceneBattle) return;
    const int scene = rt.System.Scene;
    ++rt.System.FrameCount;
    if (rt.UpdateInput) rt.UpdateInput();
    if (TLcfScene* s = rt.Scene(scene)) s->Update();
    // The new scene's first update runs in this same frame, undrawn.
    if (rt.System.Scene != scene) continue;
    const bool forced = scene == kSceneField && rt.FieldForceDraw;
    if (rt.Display.Lag() < rt.Display.MaxLag() / 2 || forced) {
      if (TLcfScene* s = rt.Scene(scene)) s->Draw();
      rt.Display.Present();
    }
    rt.Display.WaitFrame();
  }
}

void ResetGame(TGameRuntime& rt) {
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
