#pragma once
// Finding files named by game data on a case-sensitive file system.
//
// Games were made where file names ignore case, so data may say "Hero" for
// a file stored as "hero.png". The game's own files (database, maps, ini)
// are found by FindEntryNoCase: the exact spelling first (one stat), then
// one scan of the folder. Resources, named in the game's code page and
// looked up by the thousand, go through a TFolderIndex.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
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

// A UTF-8 name folded the way the editor's file system compares names:
// every letter of ASCII, Latin-1, Latin Extended-A (Central European,
// Baltic, Turkish), Greek, Cyrillic and full-width Latin to its capital,
// one letter for one ("MÜHLE" and "Mühle" fold alike; "ß" stays itself).
// Bytes that are not UTF-8 stand for themselves.
std::string FoldNameUtf8(std::string_view utf8);
bool IsValidUtf8(std::string_view s);

// The listings of resource folders, each read once and kept, by folded
// name. A game looks up thousands of names in folders that do not change
// while it runs; scanning a folder of 3,000 pictures at every lookup costs
// milliseconds. Safe to call from any thread.
class TFolderIndex {
 public:
  // Entry names on disk that are not UTF-8 (folders unpacked without
  // converting their names) are read through `readRaw`, the game's code page,
  // so that they fold and match like the UTF-8 spelling of the same name.
  using TRawReader = std::function<std::string(std::string_view)>;
  explicit TFolderIndex(TRawReader readRaw = {});

  // The entry of `folder` whose name is `utf8Name` ignoring case (the exact
  // spelling preferred), a regular file when `wantFile`, else a folder; empty
  // when there is none.
  std::filesystem::path Find(const std::filesystem::path& folder, const std::string& utf8Name, bool wantFile);
  // Forgets every listing (the raw reader changed, or a test added files).
  void Clear();

 private:
  struct TEntry {
    std::string name;
    bool file = false, folder = false;
  };
  struct TListing {
    std::unordered_map<std::string, std::vector<TEntry>> byKey;
  };
  const TListing& ListingOf(const std::filesystem::path& folder);

  TRawReader readRaw_;
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<TListing>> listings_;
};

}  // namespace vsk
