/*
 * Chooses the language of the player's own texts from the environment and loads the matching
 * gettext catalogue. UseDesktopLanguage runs the whole path: DesktopLanguages makes an ordered
 * list of names, FindCatalogue tries them in each folder, and LoadFromFile and Parse turn the file
 * into a lookup table. File contents are checked before use, and a damaged file raises EVskError,
 * which FindCatalogue reports before it goes on to the next candidate.
 */
#include "platform/Language.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include "common/VskError.h"
#include "platform/Paths.h"

namespace vsk {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMoMagic = 0x950412de;
// A catalogue of the player's own texts is a few kilobytes; anything far
// larger is no catalogue of ours.
constexpr size_t kMaxCatalogueBytes = 16u << 20;

// Bounds-checked reading of the file's bytes. It only views them, so they must outlive the reader.
struct TMoReader {
  std::string_view bytes;
  bool swap = false;

  uint32_t Word(size_t offset) const {
    // The offset is tested first because the subtraction is unsigned and would wrap. Adding 4 to
    // the offset instead could wrap as well.
    if (offset > bytes.size() || bytes.size() - offset < 4) throw EVskError("the catalogue ends inside its header or tables");
    uint32_t v;
    // Copied rather than read through a pointer, since a file may place its tables at any
    // alignment.
    std::memcpy(&v, bytes.data() + offset, 4);
    return swap ? __builtin_bswap32(v) : v;
  }
  // The string of table entry `index` (length, then offset), which must be
  // followed by its NUL inside the file.
  std::string_view Text(uint32_t table, uint32_t index) const {
    const size_t entry = size_t(table) + size_t(index) * 8;
    const uint32_t length = Word(entry), offset = Word(entry + 4);
    // The "<=" keeps one byte for the NUL. In a file of 100 bytes, a text at 90 may have length 9,
    // with its NUL at 99; length 10 is refused.
    if (offset > bytes.size() || bytes.size() - offset <= length || bytes[size_t(offset) + length] != '\0')
      throw EVskError("a text of the catalogue lies outside the file");
    return bytes.substr(offset, length);
  }
};

bool IsCLocale(const std::string& locale) {
  // The search is pinned to position 0, so it is a prefix test: "C.UTF-8" counts, "cs_CZ" does
  // not.
  return locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
}

// "pt_BR.UTF-8@euro" to "pt_BR", "pt"; Chinese by its script.
void AddWithFallbacks(std::string name, std::vector<std::string>& out) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty()) return;
  const std::string language = name.substr(0, name.find('_'));
  std::vector<std::string> tries;
  if (language == "zh") {
    // Any other Chinese name, plain "zh" or "zh_SG" included, is given the zh_CN catalogue.
    const bool traditional = name == "zh_TW" || name == "zh_HK" || name == "zh_MO";
    tries = {traditional ? "zh_TW" : "zh_CN"};
  } else {
    tries = {name, language};
  }
  // A name already listed keeps its earlier, more wanted place. It also drops the repeat when name
  // and language are the same, as for "de".
  for (const std::string& t : tries)
    if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
}

}  // namespace

std::shared_ptr<TMoCatalogue> TMoCatalogue::Parse(std::string_view bytes) {
  if (bytes.size() > kMaxCatalogueBytes) throw EVskError("the catalogue is too large");
  TMoReader r{bytes};
  const uint32_t magic = r.Word(0);
  // The magic number tells the byte order: if it matches only after swapping, `swap` stays on for
  // every later word.
  if (magic != kMoMagic) {
    r.swap = true;
    if (r.Word(0) != kMoMagic) throw EVskError("not a message catalogue");
  }
  // The upper half of this word is the major revision; 0 and 1 are accepted with any minor one.
  if ((r.Word(4) >> 16) > 1) throw EVskError("a catalogue of an unknown revision");
  // The count is checked by dividing the space left, because multiplying could overflow. A table
  // at 28 in a file of 100 bytes leaves 72, room for 9 entries of 8 bytes.
  const uint32_t count = r.Word(8), originals = r.Word(12), translations = r.Word(16);
  // Both tables must lie within the file before anything is read from them.
  for (uint32_t table : {originals, translations})
    if (table > bytes.size() || (bytes.size() - table) / 8 < count) throw EVskError("a table of the catalogue lies outside the file");
  auto catalogue = std::make_shared<TMoCatalogue>();
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view original = r.Text(originals, i);
    std::string_view translation = r.Text(translations, i);
    // A plural entry holds its forms split by NUL: the first is the one
    // the player uses; the header (the empty original) is no text.
    original = original.substr(0, original.find('\0'));
    translation = translation.substr(0, translation.find('\0'));
    if (!original.empty()) catalogue->texts_.emplace(original, translation);
  }
  return catalogue;
}

std::shared_ptr<TMoCatalogue> TMoCatalogue::LoadFromFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EVskError("cannot open " + file.string());
  std::string bytes;
  char buffer[65536];
  // The last piece usually comes up short and sets the fail state, so gcount decides whether there
  // is still something to keep. Checking the size inside the loop stops an oversized file early.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, size_t(in.gcount()));
    if (bytes.size() > kMaxCatalogueBytes) throw EVskError("the catalogue is too large");
  }
  try {
    return Parse(bytes);
  } catch (EVskError& e) {
    // Parse knows no file name, so the path is added on the way out.
    e.AddContext(file.string());
    throw;
  }
}

// Null means there is no such text. The pointer leads into the catalogue and must not be used
// after it is gone.
const std::string* TMoCatalogue::Find(std::string_view original) const {
  auto it = texts_.find(std::string(original));
  return it == texts_.end() ? nullptr : &it->second;
}

std::vector<std::string> DesktopLanguages(const TEnvironment& env) {
  auto get = [&env](const char* name) -> std::string {
    const char* v = env(name);
    return v ? v : "";
  };
  std::string locale = get("LC_ALL");
  if (locale.empty()) locale = get("LC_MESSAGES");
  if (locale.empty()) locale = get("LANG");
  std::vector<std::string> out;
  // LANGUAGE counts only when a real locale is set; under "C" the list is empty whatever it says.
  if (locale.empty() || IsCLocale(locale)) return out;
  // With LANG "de_AT.UTF-8" and LANGUAGE "fr:de" the result is fr, de, de_AT.
  const std::string list = get("LANGUAGE");
  for (size_t start = 0; start <= list.size();) {
    // Without another colon, find gives npos and min turns it into the end of the list. Empty
    // parts, and an empty list, add nothing.
    const size_t end = std::min(list.find(':', start), list.size());
    AddWithFallbacks(list.substr(start, end - start), out);
    start = end + 1;
  }
  AddWithFallbacks(locale, out);
  return out;
}

std::vector<fs::path> CatalogueFolders() {
  const fs::path own = ProgramFolder();
  std::vector<fs::path> folders{own / "locale"};
#ifdef VSK_INSTALLED_LOCALE
  // The path is taken relative to the program's folder, and ".." parts are folded by text alone,
  // without a look at the disk.
  folders.push_back((own / VSK_INSTALLED_LOCALE).lexically_normal());
#endif
  return folders;
}

std::shared_ptr<TMoCatalogue> FindCatalogue(const std::vector<std::string>& languages,
                                            const std::vector<fs::path>& folders) {
  // Language is the outer loop, so a preferred language in the last folder beats a lesser one in
  // the first.
  for (const std::string& language : languages)
    for (const fs::path& folder : folders) {
      const fs::path file = folder / language / "LC_MESSAGES" / "vsk_rt.mo";
      std::error_code ec;
      // With the error code given, a folder that cannot be read counts as a miss instead of
      // throwing.
      if (!fs::is_regular_file(file, ec)) continue;
      try {
        return TMoCatalogue::LoadFromFile(file);
      } catch (const EVskError& e) {
        std::cerr << "vsk_rt: " << e.what() << (e.Context().empty() ? "" : ": " + e.Context()) << "\n";
      }
    }
  return nullptr;
}

void UseDesktopLanguage() {
  const auto languages = DesktopLanguages([](const char* name) { return std::getenv(name); });
  // When nothing fits, a null catalogue is passed on.
  SetTextCatalogue(FindCatalogue(languages, CatalogueFolders()));
}

}  // namespace vsk
