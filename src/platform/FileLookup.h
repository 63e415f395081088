#pragma once
// Finding files named by game data on a case-sensitive file system.
//
// Games were made where file names ignore case, so data may say "Hero" for
// a file stored as "hero.png". Lookups try the exact spelling first (one
// stat) and only then scan the folder for a spelling that differs in case.
#include <filesystem>
#include <string>
#include <vector>

namespace vsk {

// ASCII case folding; game names are byte strings in a code page whose
// upper half we do not fold.
std::string FoldCase(const std::string& s);

// The entry of `folder` whose name equals `name` ignoring ASCII case (exact
// spelling preferred), or an empty path. `name` must be a single component.
std::filesystem::path FindEntryNoCase(const std::filesystem::path& folder, const std::string& name);

// Follows `components` down from `folder`, each matched ignoring case; the
// last one must be a regular file. Empty when any step is missing.
std::filesystem::path FindFileNoCase(const std::filesystem::path& folder, const std::vector<std::string>& components);

}  // namespace vsk
