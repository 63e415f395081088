#pragma once
// How the graphic objects of the map get their pictures: a named picture of
// a resource folder ("ChipSet", "CharSet", "Battle", ...) loaded into a
// sheet with errors raised. The game's loader goes through the resource
// lookup of the game folder and the run-time package; tests hand in
// pictures made in code.
#include <concepts>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace vsk {

class IResourceLocator;
class TKivrelSheet;

// Every object that loads a sheet is given its loader when it is made: the
// type has no empty state, so an owner that forgets it does not compile,
// and no picture ever falls back on a loader that fails every name.
class TSheetLoader {
 public:
  using TFunction = std::function<void(const std::string& folder, const std::string& name, TKivrelSheet& sheet)>;

  template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, TSheetLoader> &&
             !std::same_as<std::remove_cvref_t<F>, TFunction> &&
             std::invocable<F&, const std::string&, const std::string&, TKivrelSheet&>)
  TSheetLoader(F load) : load_(std::move(load)) {}

  void operator()(const std::string& folder, const std::string& name, TKivrelSheet& sheet) const {
    load_(folder, name, sheet);
  }

 private:
  TFunction load_;
};

// The file of picture `name` in a resource folder. A name found nowhere
// raises a file error, except that without the run-time package (--no-rtp)
// it is reported once and an empty path comes back.
std::filesystem::path ResolvePicture(const IResourceLocator& locator, const std::string& folder,
                                     const std::string& name);

// Loads the picture into the sheet (errors raised); a picture missing under
// --no-rtp, or a name refused, leaves the sheet as a missing one.
void LoadSheet(const IResourceLocator& locator, const std::string& folder, const std::string& name,
               TKivrelSheet& sheet);
TSheetLoader SheetLoaderFrom(const IResourceLocator& locator);

// For owners with no resource lookup at all (tests, fuzzers, a runtime
// made without a game folder): every picture is absent, so every sheet is
// left empty and draws nothing.
TSheetLoader NoPictures();

// The sheet of a picture that is not there draws nothing and leaves
// whatever lies below it untouched.
void ClearMissingSheet(TKivrelSheet& sheet);

}  // namespace vsk
