/*
 * Finds files whose names differ in case from what was asked for. One route compares ASCII case
 * only and reads the folder at each inexact lookup, following a path one component at a time. The
 * other folds whole UTF-8 names to capitals and keeps each folder's listing in memory, keyed by
 * folded name. Both sides of a comparison go through the same folding, so the folded text serves
 * only as a key, and the paths returned carry the spelling on disk.
 */
#include "platform/FileLookup.h"

#include <algorithm>

namespace vsk {

namespace fs = std::filesystem;

std::string FoldCase(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// When several entries differ only in case and none is exact, the first one the file system lists
// wins. A folder that cannot be read gives an empty path, the same as no match.
fs::path FindEntryNoCase(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  fs::path exact = folder / name;
  if (fs::exists(exact, ec)) return exact;
  const std::string want = FoldCase(name);
  fs::directory_iterator it(folder, ec), end;
  if (ec) return {};
  for (; it != end; it.increment(ec)) {
    if (ec) return {};
    const std::string entry = it->path().filename().string();
    if (entry.size() == want.size() && FoldCase(entry) == want) return it->path();
  }
  return {};
}

fs::path FindFileNoCase(const fs::path& folder, const std::vector<std::string>& components) {
  if (components.empty()) return {};
  fs::path at = folder;
  for (const auto& c : components) {
    // Each match becomes the folder for the next step, so the path is built from the names found
    // on disk.
    at = FindEntryNoCase(at, c);
    if (at.empty()) return {};
  }
  std::error_code ec;
  return fs::is_regular_file(at, ec) ? at : fs::path();
}

namespace {

// One code point from UTF-8 at s[pos], or none (the byte is not UTF-8).
bool DecodeUtf8(std::string_view s, size_t& pos, char32_t& out) {
  const auto b = static_cast<unsigned char>(s[pos]);
  size_t n = 0;
  char32_t c = 0;
  if (b < 0x80) {
    out = b;
    ++pos;
    return true;
  }
  // 0xC0 and 0xC1 are left out because they could only begin over-long forms of ASCII.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 1;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 2;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 3;
    c = b & 0x07;
  } else {
    return false;
  }
  for (size_t i = 1; i <= n; ++i) {
    // On failure pos is left untouched, so the caller decides how to go on after a bad or cut-off
    // sequence.
    if (pos + i >= s.size()) return false;
    const auto t = static_cast<unsigned char>(s[pos + i]);
    if ((t & 0xC0) != 0x80) return false;
    c = (c << 6) | (t & 0x3F);
  }
  // Over-long forms and surrogates are not UTF-8.
  if ((n == 2 && c < 0x800) || (n == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF)) return false;
  out = c;
  pos += n + 1;
  return true;
}

void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The capital of a letter, one for one, as the file system's table has it.
// The Turkish dotted and dotless i keep their own forms, as there.
char32_t Capital(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0xE0) return c;
  if (c <= 0xFE) return c == 0xF7 ? c : c - 32;
  if (c == 0xFF) return 0x178;
  if (c <= 0x17F) {
    // Without these exceptions the pair rule below would turn 0x131 into 0x130, 0x149 into 0x148
    // and 0x17F into 0x17E, which are different letters.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x178 || c == 0x17F) return c;
    // Capitals and small letters alternate here, but in these two runs the capital is the odd one:
    // 0x13A becomes 0x139, while elsewhere 0x101 becomes 0x100.
    const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddCapital) return (c & 1) ? c : c - 1;
    return (c & 1) ? c - 1 : c;
  }
  if (c >= 0x3AC && c <= 0x3CE) {
    if (c == 0x3AC) return 0x386;
    if (c <= 0x3AF) return c - 0x25;
    if (c == 0x3B0) return c;
    // Final sigma folds to the same capital as ordinary sigma, which reaches 0x3A3 through the
    // subtraction below.
    if (c == 0x3C2) return 0x3A3;
    if (c <= 0x3CB) return c - 0x20;
    if (c == 0x3CC) return 0x38C;
    return c - 0x3F;
  }
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (c >= 0x490 && c <= 0x4BF) return (c & 1) ? c - 1 : c;
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
  return c;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  char32_t c;
  for (size_t pos = 0; pos < s.size();)
    if (!DecodeUtf8(s, pos, c)) return false;
  return true;
}

std::string FoldNameUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    char32_t c;
    if (DecodeUtf8(s, pos, c)) {
      Append(out, Capital(c));
    } else {
      // Copy one bad byte and try again at the next, so valid text after it is still folded.
      out += s[pos];
      ++pos;
    }
  }
  return out;
}

TFolderIndex::TFolderIndex(TRawReader readRaw) : readRaw_(std::move(readRaw)) {}

void TFolderIndex::Clear() {
  std::lock_guard lock(mutex_);
  listings_.clear();
}

// The caller must hold mutex_. A folder that cannot be read gets an empty listing, which is kept
// like any other until Clear. Listings are keyed by the path as spelled, so two spellings of one
// folder are read separately.
const TFolderIndex::TListing& TFolderIndex::ListingOf(const fs::path& folder) {
  auto& slot = listings_[folder.string()];
  if (slot) return *slot;
  slot = std::make_unique<TListing>();
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    TEntry e;
    e.name = it->path().filename().string();
    std::error_code typeEc;
    e.file = it->is_regular_file(typeEc);
    e.folder = !e.file && it->is_directory(typeEc);
    // The raw reader is used only for names that are not valid UTF-8; without a reader those bytes
    // go into the key as they are.
    const std::string key = FoldNameUtf8(IsValidUtf8(e.name) || !readRaw_ ? e.name : readRaw_(e.name));
    slot->byKey[key].push_back(std::move(e));
  }
  // The same answer whatever order the file system lists in.
  for (auto& [key, entries] : slot->byKey)
    std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.name < b.name; });
  return *slot;
}

fs::path TFolderIndex::Find(const fs::path& folder, const std::string& utf8Name, bool wantFile) {
  // The lock covers the whole search, because Clear on another thread would destroy the listing
  // being read.
  std::lock_guard lock(mutex_);
  const TListing& listing = ListingOf(folder);
  const auto it = listing.byKey.find(FoldNameUtf8(utf8Name));
  if (it == listing.byKey.end()) return {};
  const TEntry* best = nullptr;
  for (const TEntry& e : it->second) {
    if (wantFile ? !e.file : !e.folder) continue;
    if (e.name == utf8Name) return folder / e.name;
    // Without an exact match the first entry of the wanted kind in byte order wins: "hero" finds
    // "HERO" before "Hero".
    if (!best) best = &e;
  }
  return best ? folder / best->name : fs::path();
}

}  // namespace vsk
