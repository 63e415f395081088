#pragma once
// Which game folder a run plays, and the facts that follow from the folder
// alone: its name and where its saves go.
#include <filesystem>
#include <optional>

#include "platform/Paths.h"
#include "shell/CommandLine.h"
#include "shell/GameRuntime.h"

namespace vsk {

// --game DIR, else the program's own folder when it holds a database, else
// the bundled demo game (beside the program in the build tree, or where
// `cmake --install` laid it out); none when there is no such folder.
std::optional<std::filesystem::path> ResolveGameFolder(const TCommandLine& cl);

// True for the demo games the build writes beside the program and the one
// `cmake --install` lays out, however the folder is named on the command
// line. A copy elsewhere is a game like any other.
bool IsBundledDemo(const std::filesystem::path& folder, const std::filesystem::path& programFolder);

// GameFolder, GameFolderName, ExeReadOnly and SaveFolder for `folder`. The
// bundled demo keeps its saves in the user's data folder, so that a clean
// build or a reinstall never deletes them.
void ApplyGameFolder(const std::filesystem::path& folder, TGameFacts& facts,
                     const std::filesystem::path& programFolder = ProgramFolder());

}  // namespace vsk
