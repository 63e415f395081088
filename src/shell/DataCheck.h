#pragma once
// vsk_rt --check: loads every data file of a game folder, opens every
// picture it names, and reports each problem on one line, so that a game
// author can find the broken entry.
//
// Line format: "error: FILE: RECORD: WHAT: MESSAGE" (MESSAGE is the program
// message the player would show), "warning: FILE: RECORD: WHAT" or
// "note: FILE: RECORD: WHAT". The same problem at several places is one line,
// "error: WHAT: MESSAGE (N places: FILE: RECORD; ...)", with the first three
// places. A name that neither the game nor the run-time package holds is a
// warning; a picture that will not load is an error; a true-colour picture of
// more than 255 colours (reduced when shown) is a note. The report closes
// with "E errors, W warnings[, N notes]" and a line per severity counting the
// problems by kind.
#include <cstdint>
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
// The first line names the code page the text is read in and how it was
// chosen (`encoding` is the --encoding option).
//
// Scripts are read too: a teleport to a map the tree lacks, a call of a
// common event or (in a map's events) of an event or page that does not
// exist, and a command code the interpreter does not know are warnings.
// `knownCommand` is the interpreter's answer (the checker sits below it);
// without one, codes are not judged.
using TKnownCommand = std::function<bool(int32_t code)>;
int RunCheck(const std::filesystem::path& gameDir, std::ostream& out);
int RunCheck(const TRuntimeDataOptions& options, std::ostream& out, const std::string& encoding = {},
             const TKnownCommand& knownCommand = {}, const TSaveChecker& saves = {});
int RunCheck(const TRuntimeData& data, std::ostream& out);

}  // namespace vsk
