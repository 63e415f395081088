#include "graphics/GR_Resource.h"

#include <algorithm>
#include <system_error>

#include "common/ResourceLocator.h"
#include "common/VskError.h"
#include "graphics/ImageFile.h"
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
  LoadSheet(locator, folder, name, sheet, nullptr);
}

void LoadSheet(const IResourceLocator& locator, const std::string& folder, const std::string& name,
               TKivrelSheet& sheet, TPictureFileCache* cache) {
  const std::filesystem::path path = ResolvePicture(locator, folder, name);
  if (path.empty()) {
    ClearMissingSheet(sheet);
    return;
  }
  if (cache)
    cache->Load(path, sheet);
  else
    sheet.LoadFromFile(path, 0, 0, true);
}

TPictureFileCache::TPictureFileCache(size_t budgetBytes) : budget_(budgetBytes) {}

TPictureFileCache::~TPictureFileCache() = default;

void TPictureFileCache::Load(const std::filesystem::path& file, TKivrelSheet& sheet) {
  std::error_code sizeEc, timeEc;
  const uintmax_t size = std::filesystem::file_size(file, sizeEc);
  const std::filesystem::file_time_type changed = std::filesystem::last_write_time(file, timeEc);
  // A file that cannot be looked at is read as it stands, and its error is
  // the reader's.
  const bool known = !sizeEc && !timeEc;
  for (auto it = recent_.begin(); it != recent_.end(); ++it) {
    if (it->file != file) continue;
    if (known && it->size == size && it->changed == changed) {
      recent_.splice(recent_.begin(), recent_, it);
      const std::shared_ptr<const TKivrelBitmap> bitmap = recent_.front().bitmap;
      sheet.LoadFromFile(file, 0, 0, true, [&](TKivrelBitmap& out) { out = *bitmap; });
      return;
    }
    bytes_ -= it->bytes;
    recent_.erase(it);
    break;
  }
  auto decoded = std::make_shared<TKivrelBitmap>();
  ++decodes_;
  // What is kept is the file decoded, before the sheet takes it: a hit gives
  // the sheet the same bitmap, so a picture the sheet drops (and reports) is
  // dropped again in the same way. A file that fails to decode is not kept.
  size_t bytes = 0;
  sheet.LoadFromFile(file, 0, 0, true, [&](TKivrelBitmap& out) {
    LoadImageFile(out, file);
    bytes = out.RowBytes() * size_t(std::max(out.Height(), 0)) + sizeof(TKivrelBitmap);
    if (known && bytes <= budget_) *decoded = out;
    else bytes = 0;
  });
  if (bytes == 0) return;
  recent_.push_front(TEntry{file, size, changed, std::move(decoded), bytes});
  bytes_ += bytes;
  while (bytes_ > budget_ && !recent_.empty()) {
    bytes_ -= recent_.back().bytes;
    recent_.pop_back();
  }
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
