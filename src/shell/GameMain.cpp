#include "shell/GameMain.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <cstdio>
#include <iostream>

#include "common/Messages.h"
#include "common/Random.h"
#include "graphics/FrameHost.h"
#include "graphics/KivrelSheet.h"
#include "platform/FileLookup.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "shell/DataCheck.h"
#include "shell/DataDump.h"
#include "shell/GameRuntime.h"
#include "shell/GameSession.h"
#include "shell/RuntimeData.h"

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
  b.canEscape = true;
  const TCommandLine& cl = rt.Options;
  if (!ParseDecimal(cl.Word(4), b.troopId) || !ParseDecimal(cl.Word(5), b.formation) ||
      !ParseDecimal(cl.Word(6), b.condition) || !ParseDecimal(cl.Word(7), b.terrainId))
    RaiseMessage(kMsgTroop, "battle test words: troop formation condition terrain");
  if (b.terrainId >= 1 && rt.TerrainExists && !rt.TerrainExists(b.terrainId))
    RaiseMessage(kMsgTroop, "battle test terrain " + std::to_string(b.terrainId));
}

std::optional<std::filesystem::path> ResolveGameFolder(const TCommandLine& cl) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!cl.game.empty()) {
    if (!fs::is_directory(cl.game, ec)) return std::nullopt;
    return fs::absolute(cl.game, ec);
  }
  const fs::path own = ProgramFolder();
  if (!FindEntryNoCase(own, "VSK_RT.ldb").empty()) return own;
  const fs::path demo = own / "demo";
  if (fs::is_directory(demo, ec)) return demo;
  return std::nullopt;
}

std::optional<std::string> ReadGameTitle(const std::filesystem::path& gameFolder, const std::string& programStem) {
  TSettingsStore ini;
  const auto file = FindEntryNoCase(gameFolder, programStem + ".ini");
  if (!file.empty()) ini.LoadFromFile(file);
  return ini.Get("VSK_RT", "GameTitle");
}

int RunPlayer(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  TCommandLine cl;
  if (auto err = ParseCommandLine(args, cl)) {
    std::cerr << *err << "\n";
    return 2;
  }
  if (cl.help) {
    std::cout << UsageText() << "\n";
    return 0;
  }
  if (cl.version) {
    std::cout << "vsk_rt " VSK_VERSION "\n";
    return 0;
  }
  GameRandom().Seed(cl.seed ? *cl.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));

  const auto folder = ResolveGameFolder(cl);
  if (!folder) {
    std::cerr << "vsk_rt: no game folder " << (cl.game.empty() ? std::string("found (use --game DIR)") : "\"" + cl.game + "\"") << "\n";
    return 1;
  }

  if (cl.check) return RunCheck(TRuntimeData(RuntimeDataOptionsFor(cl, *folder)), std::cout);
  if (!cl.dump.empty()) return RunDump(*folder, cl.dump, cl.dumpId, std::cout, std::cerr, cl.encoding);

  TGameFacts facts;
  ApplyEditorWords(cl, facts);
  facts.GameFolder = *folder;
  facts.GameFolderName = folder->filename().empty() ? folder->parent_path().filename().string() : folder->filename().string();
  facts.ExeReadOnly = IsReadOnlyFile(ProgramFile());
  facts.GameTitle = ReadGameTitle(*folder, ProgramFile().stem().string());
  return RunGame(cl, facts);
}

}  // namespace vsk
