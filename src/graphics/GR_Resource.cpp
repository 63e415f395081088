#include "graphics/GR_Resource.h"

#include "common/ResourceLocator.h"
#include "common/VskError.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

namespace {

// `shown`: the name as the user reads it (UTF-8).
[[noreturn]] void RaiseMissing(const std::string& folder, const std::string& shown) {
  throw EVskError("Cannot open file \"" + shown + "\"", folder + "/" + shown);
}

}  // namespace

std::filesystem::path ResolvePicture(const IResourceLocator& locator, const std::string& folder,
                                     const std::string& name) {
  const TResourceFile file = locator.FindResourceFile(name, folder, kPictureExtensions);
  if (file.Found()) return file.path;
  if (file.refused) {
    locator.ReportRefused(folder, name);
    return {};
  }
  if (locator.NoRuntimePackage()) {
    locator.ReportMissing(folder, name);
    return {};
  }
  RaiseMissing(folder, locator.ShownName(name));
}

void LoadSheet(const IResourceLocator& locator, const std::string& folder, const std::string& name,
               TKivrelSheet& sheet) {
  const std::filesystem::path path = ResolvePicture(locator, folder, name);
  if (path.empty()) {
    ClearMissingSheet(sheet);
    return;
  }
  sheet.LoadFromFile(path, 0, 0, true);
}

TSheetLoader SheetLoaderFrom(const IResourceLocator& locator) {
  return [&locator](const std::string& folder, const std::string& name, TKivrelSheet& sheet) {
    LoadSheet(locator, folder, name, sheet);
  };
}

TSheetLoader NoPictures() {
  return [](const std::string&, const std::string&, TKivrelSheet& sheet) { ClearMissingSheet(sheet); };
}

void ClearMissingSheet(TKivrelSheet& sheet) {
  if (sheet.AutoSize) {
    sheet.FreeImage();
    return;
  }
  // A sheet of a fixed layout keeps its size, since its holder cuts it at
  // fixed places; every pixel becomes see-through instead.
  sheet.Clear();
  sheet.Transparent = true;
}

}  // namespace vsk
