#pragma once
// How the graphic objects of the map get their pictures: a named picture of
// a resource folder ("ChipSet", "CharSet", "Battle", ...) loaded into a
// sheet with errors raised. The game's loader goes through the resource
// lookup of the game folder and the run-time package; tests hand in
// pictures made in code.
#include <concepts>
#include <filesystem>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>

namespace vsk {

class IResourceLocator;
class TKivrelBitmap;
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

// The decoded picture files most recently loaded, up to a budget of bytes,
// so that holders taking turns on one sheet (a battle's animations, an
// actor's weapons) do not read and decode the same file at every turn. A
// file is taken again from the cache only while its size and time of change
// are those it was read with. A picture larger than the whole budget is
// never kept.
class TPictureFileCache {
 public:
  explicit TPictureFileCache(size_t budgetBytes = kDefaultBudget);
  ~TPictureFileCache();
  TPictureFileCache(const TPictureFileCache&) = delete;
  TPictureFileCache& operator=(const TPictureFileCache&) = delete;

  // The sheet as LoadFromFile(file, 0, 0, true) leaves it.
  void Load(const std::filesystem::path& file, TKivrelSheet& sheet);
  // Files decoded since the cache was made (a hit decodes nothing).
  int64_t Decodes() const { return decodes_; }
  size_t Bytes() const { return bytes_; }

  static constexpr size_t kDefaultBudget = size_t(2) << 20;

 private:
  struct TEntry {
    std::filesystem::path file;
    uintmax_t size = 0;
    std::filesystem::file_time_type changed;
    std::shared_ptr<const TKivrelBitmap> bitmap;
    size_t bytes = 0;
  };
  std::list<TEntry> recent_;  // the most recent first
  size_t budget_;
  size_t bytes_ = 0;
  int64_t decodes_ = 0;
};

// LoadSheet through a cache of decoded files (none: straight from the file).
void LoadSheet(const IResourceLocator& locator, const std::string& folder, const std::string& name,
               TKivrelSheet& sheet, TPictureFileCache* cache);

// For owners with no resource lookup at all (tests, fuzzers, a runtime
// made without a game folder): every picture is absent, so every sheet is
// left empty and draws nothing.
TSheetLoader NoPictures();

// The sheet of a picture that is not there draws nothing and leaves
// whatever lies below it untouched.
void ClearMissingSheet(TKivrelSheet& sheet);

}  // namespace vsk
