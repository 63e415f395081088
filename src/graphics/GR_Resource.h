#pragma once
// How the graphic objects of the map get their pictures: a named picture of
// a resource folder ("ChipSet", "CharSet", "Battle", ...) loaded into a
// sheet with errors raised. The default goes through the resource lookup of
// the game folder and the run-time package; tests hand in pictures made in
// code.
#include <filesystem>
#include <functional>
#include <string>

namespace vsk {

class TKivrelSheet;

using TSheetLoader =
    std::function<void(const std::string& folder, const std::string& name, TKivrelSheet& sheet)>;

// The file of picture `name` in a resource folder; raises the lookup error
// when there is none.
std::filesystem::path ResolvePicture(const std::string& folder, const std::string& name);

// Resolves `name` in `folder` and loads it into the sheet (sheet cleared
// first); a name that cannot be found or read raises its error.
void LoadResourceSheet(const std::string& folder, const std::string& name, TKivrelSheet& sheet);

inline TSheetLoader DefaultSheetLoader() { return &LoadResourceSheet; }

}  // namespace vsk
