#pragma once
// vsk_rt --check: loads every data file of a game folder and reports each
// problem on one line, so that a game author can find the broken entry.
//
// Line format: "error: FILE: RECORD: WHAT: MESSAGE" (MESSAGE is the program
// message the player would show) or "warning: FILE: RECORD: WHAT". A name
// that neither the game nor the run-time package holds is a warning.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "shell/RuntimeData.h"

namespace vsk {

// One problem of a file the checker does not read itself.
struct TCheckProblem {
  std::string file, record, what, message;
};
// The saves are read by the layer that owns the runtime state: it passes
// in the problems of every damaged save in the game's save folder.
using TSaveChecker = std::function<std::vector<TCheckProblem>()>;

// Exit status: 1 when there are errors, 0 otherwise (warnings do not count).
int RunCheck(const std::filesystem::path& gameDir, std::ostream& out);
int RunCheck(const TRuntimeData& data, std::ostream& out, const TSaveChecker& saves = {});

}  // namespace vsk
