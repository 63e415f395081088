/*
 * Turns the command line into one run of the program. Parsing errors, help and version are
 * answered first, then a game folder is chosen and tested for a game. The check and dump options
 * work on that folder and return; otherwise the facts about the folder are gathered and passed to
 * RunGame. The return value is the exit status: 2 for a bad command line, 1 when no game is found.
 */
#include "game/Player.h"
#include "game/SaveTools.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/Random.h"
#include "game/GameSession.h"
#include "platform/FileLookup.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "script/KnownEventCodes.h"
#include "shell/DataCheck.h"
#include "shell/DataDump.h"
#include "shell/RuntimeData.h"

namespace vsk {

namespace {

// The demo game as `cmake --install` lays it out beside the player, if there.
std::optional<std::filesystem::path> InstalledDemoFolder(const std::filesystem::path& programFolder) {
#ifdef VSK_INSTALLED_DEMO
  const auto demo = (programFolder / VSK_INSTALLED_DEMO).lexically_normal();
  if (!FindEntryNoCase(demo, "VSK_RT.ldb").empty()) return demo;
#else
  (void)programFolder;
#endif
  return std::nullopt;
}

std::optional<std::filesystem::path> ResolveGameFolder(const TCommandLine& cl) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!cl.game.empty()) {
    // A folder named on the command line is final: if it is no directory the search ends here,
    // without falling back to the places below.
    if (!fs::is_directory(cl.game, ec)) return std::nullopt;
    return fs::absolute(cl.game, ec);
  }
  // The player's own folder wins when it holds a database. The "demo" folder beside it is taken
  // for merely existing, so its database is first tested by NoGameInFolder in RunPlayer.
  const fs::path own = ProgramFolder();
  if (!FindEntryNoCase(own, "VSK_RT.ldb").empty()) return own;
  const fs::path demo = own / "demo";
  if (fs::is_directory(demo, ec)) return demo;
  if (auto installed = InstalledDemoFolder(own)) return installed;
  return std::nullopt;
}

std::optional<std::string> ReadGameTitle(const std::filesystem::path& gameFolder, const std::string& programStem) {
  TSettingsStore ini;
  const auto file = FindEntryNoCase(gameFolder, programStem + ".ini");
  // The settings file shares the program's stem, so a program file "quest.exe" reads "quest.ini".
  // Without one the store stays empty.
  if (!file.empty()) ini.LoadFromFile(file);
  return ini.Get("VSK_RT", "GameTitle");
}

}  // namespace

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
  // A given seed makes the random sequence repeatable; otherwise the clock's tick count varies it
  // from run to run.
  GameRandom().Seed(cl.seed ? *cl.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));

  const auto folder = ResolveGameFolder(cl);
  if (!folder) {
    std::cerr << "vsk_rt: no game folder " << (cl.game.empty() ? std::string("found (use --game DIR)") : "\"" + cl.game + "\"") << "\n";
    return 1;
  }

  // Said first: a folder without a database is no game, whatever else it lacks.
  if (auto noGame = NoGameInFolder(*folder)) {
    std::cerr << "vsk_rt: " << *noGame << "\n";
    return 1;
  }

  if (cl.check)
    return RunCheck(RuntimeDataOptionsFor(cl, *folder), std::cout, cl.encoding, IsKnownEventCode,
                    [&cl, &folder] { return CheckSaves(cl, *folder); });
  if (!cl.dump.empty())
    return RunDump(*folder, cl.dump, cl.dumpId, std::cout, std::cerr, cl.encoding,
                   [&cl](const std::filesystem::path& game, int32_t slot) { return DumpSave(cl, game, slot); });

  TGameFacts facts;
  ApplyEditorWords(cl, facts);
  facts.GameFolder = *folder;
  // A path that ends in a separator has an empty filename: "/games/quest/" has the parent
  // "/games/quest", which yields "quest".
  facts.GameFolderName = folder->filename().empty() ? folder->parent_path().filename().string() : folder->filename().string();
  // Saves go where they can be written: the question is the game folder's,
  // asked once, whatever the program file's own permission.
  facts.ExeReadOnly = !IsWritableFolder(*folder);
  facts.GameTitle = ReadGameTitle(*folder, ProgramFile().stem().string());
  return RunGame(cl, facts);
}

}  // namespace vsk
