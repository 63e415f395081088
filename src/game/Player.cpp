/*
 * Takes the program from its command line to an exit status. RunPlayer parses the arguments, finds
 * and tests the game folder, and then does one thing: a data check, a dump or a run of the game.
 * Bad arguments give 2, and a missing game or package folder gives 1, before any window opens.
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
#include "common/Translate.h"
#include "game/GameFolder.h"
#include "game/GameSession.h"
#include "platform/FileLookup.h"
#include "platform/Language.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "script/KnownEventCodes.h"
#include "shell/DataCheck.h"
#include "shell/DataDump.h"
#include "shell/RuntimeData.h"

namespace vsk {

namespace {

std::optional<std::string> ReadGameTitle(const std::filesystem::path& gameFolder, const std::string& programStem) {
  TSettingsStore ini;
  // The settings file shares the program's name: a program file game.exe looks for game.ini, in
  // any letter case. Without the file or the entry the result is empty, and the window caption
  // falls back to the word for an untitled game.
  const auto file = FindEntryNoCase(gameFolder, programStem + ".ini");
  if (!file.empty()) ini.LoadFromFile(file);
  return ini.Get("VSK_RT", "GameTitle");
}

}  // namespace

int RunPlayer(int argc, char** argv) {
  // Comes first because the messages below are translated as they are written.
  UseDesktopLanguage();
  std::vector<std::string> args(argv + 1, argv + argc);
  TCommandLine cl;
  if (auto err = ParseCommandLine(args, cl)) {
    std::cerr << *err << "\n";
    return 2;
  }
  if (cl.help) {
    std::cout << HelpText();
    return 0;
  }
  if (cl.version) {
    std::cout << "vsk_rt " VSK_VERSION "\n";
    return 0;
  }
  // A seed from the command line makes the random sequence repeatable; otherwise the clock gives a
  // different one for each start.
  GameRandom().Seed(cl.seed ? *cl.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));

  const auto folder = ResolveGameFolder(cl);
  if (!folder) {
    std::cerr << "vsk_rt: "
              << (cl.game.empty() ? Tr("no game folder found (use --game DIR)") : Tr("no game folder \"%1\"", {cl.game}))
              << "\n";
    return 1;
  }

  // Said first: a folder without a database is no game, whatever else it lacks.
  if (auto noGame = NoGameInFolder(*folder)) {
    std::cerr << "vsk_rt: " << *noGame << "\n";
    return 1;
  }

  // A package folder that is not there would pass for one and fail only at
  // the first picture the game takes from it, under that picture's name.
  if (std::error_code ec; !cl.rtp.empty() && !std::filesystem::is_directory(cl.rtp, ec)) {
    std::cerr << "vsk_rt: " << Tr("no run-time package folder \"%1\"", {cl.rtp}) << "\n";
    return 1;
  }

  // Check and dump return before the game facts are filled in, and check wins when both are asked
  // for.
  if (cl.check)
    return RunCheck(RuntimeDataOptionsFor(cl, *folder), std::cout, cl.encoding, IsKnownEventCode,
                    [&cl, &folder] { return CheckSaves(cl, *folder); });
  if (!cl.dump.empty())
    return RunDump(*folder, cl.dump, cl.dumpId, std::cout, std::cerr, cl.encoding,
                   [&cl](const std::filesystem::path& game, int32_t slot) { return DumpSave(cl, game, slot); });

  TGameFacts facts;
  ApplyEditorWords(cl, facts);
  ApplyGameFolder(*folder, facts);
  // Kept as read from the file; CreateLongLivedObjects converts it to UTF-8 once the database is
  // loaded.
  facts.GameTitle = ReadGameTitle(*folder, ProgramFile().stem().string());
  return RunGame(cl, facts);
}

}  // namespace vsk
