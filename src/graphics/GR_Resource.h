#pragma once
// How the graphic objects of the map get their pictures: a named picture of
// a resource folder ("ChipSet", "CharSet", "Battle", ...) loaded into a
// sheet with errors raised. The game's loader goes through the resource
// lookup of the game folder and the run-time package; tests hand in
// pictures made in code.
#include <filesystem>
#include <functional>
#include <string>

namespace vsk {

class IResourceLocator;
class TKivrelSheet;

using TSheetLoader =
    std::function<void(const std::string& folder, const std::string& name, TKivrelSheet& sheet)>;

// The file of picture `name` in a resource folder. A name found nowhere
// raises a file error, except that without the run-time package (--no-rtp)
// it is reported once and an empty path comes back.
std::filesystem::path ResolvePicture(const IResourceLocator& locator, const std::string& folder,
                                     const std::string& name);

// Clears the sheet and loads the picture into it (errors raised); a picture
// missing under --no-rtp leaves the sheet cleared.
TSheetLoader SheetLoaderFrom(const IResourceLocator& locator);

// Until an owner hands in the game's loader every picture is missing.
TSheetLoader DefaultSheetLoader();

}  // namespace vsk
