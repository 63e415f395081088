#pragma once
// The saves' parts of --check and --dump: a game's runtime built without a
// window, sound or scenes to draw, into which saves are loaded as the
// player loads them.
#include <filesystem>
#include <string>
#include <vector>

#include "shell/CommandLine.h"
#include "shell/DataCheck.h"
#include "shell/DataDump.h"

namespace vsk {

// The problems of every damaged save in the game's save folder (none when
// the game itself cannot be loaded: the checker reports that).
std::vector<TCheckProblem> CheckSaves(const TCommandLine& options, const std::filesystem::path& gameFolder);

// Save slot `slot` as JSON: the file's name and one object per section
// (id, object, the record as the load left it).
TJson DumpSave(const TCommandLine& options, const std::filesystem::path& gameFolder, int32_t slot);

}  // namespace vsk
