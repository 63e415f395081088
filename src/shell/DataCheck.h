#pragma once
// vsk_rt --check: loads every data file of a game folder and reports each
// problem on one line, so that a game author can find the broken entry.
//
// Line format: "error: FILE: RECORD: WHAT: MESSAGE" (MESSAGE is the program
// message the player would show) or "warning: FILE: RECORD: WHAT". A name
// that neither the game nor the run-time package holds is a warning.
#include <filesystem>
#include <iosfwd>
#include <string>

#include "shell/RuntimeData.h"

namespace vsk {

// Exit status: 1 when there are errors, 0 otherwise (warnings do not count).
// The first line names the code page the text is read in and how it was
// chosen (`encoding` is the --encoding option).
int RunCheck(const std::filesystem::path& gameDir, std::ostream& out);
int RunCheck(const TRuntimeDataOptions& options, std::ostream& out, const std::string& encoding = {});
int RunCheck(const TRuntimeData& data, std::ostream& out);

}  // namespace vsk
