/*
 * Finds the files a game names, first in the game's folder and then in the run-time package, and
 * reports the names it cannot serve. A name is split into checked components in the game's code
 * page, converted to UTF-8, and followed folder by folder through a folder index.
 * ResolveGameResource ties this together: it picks the extensions, asks for the file, and reports
 * a refusal or a miss. Codec and index belong together, so a change of code page has to renew
 * both.
 */
#include "shell/RuntimeData.h"

#include "common/Translate.h"

#include <fstream>
#include <iostream>

#include "platform/FileLookup.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"

namespace vsk {

namespace fs = std::filesystem;

namespace {
// Longer names than any file system here accepts are not worth a lookup.
constexpr size_t kMaxNameLength = 1024;
constexpr size_t kMaxComponentLength = 250;  // leaves room for ".ext"

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

std::optional<std::vector<std::string>> SafeNameComponents(const std::string& name) {
  return SafeNameComponents(name, CodePageRules(1252));
}

// Gives the parts of a relative name, or nothing if it could lead elsewhere. "a/b" gives "a" and
// "b"; "a//b", "a/" and "../a" are refused for an empty or dotted part, and "C:a" for its drive
// letter.
std::optional<std::vector<std::string>> SafeNameComponents(const std::string& name, const TCodePageRules& rules) {
  if (name.empty() || name.size() > kMaxNameLength) return std::nullopt;
  if (name.find('\0') != std::string::npos) return std::nullopt;
  if (name[0] == '/' || name[0] == '\\') return std::nullopt;
  if (name.size() >= 2 && name[1] == ':' && IsAsciiLetter(name[0])) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  // "/" is never the second byte of a character in any page; "\\" may be.
  for (size_t pos = 0;; pos += pos + 1 < name.size() && name[pos + 1] == '/' ? 1 : rules.CharLength(name, pos)) {
    if (pos < name.size() && name[pos] != '\\' && name[pos] != '/') continue;
    std::string part = name.substr(start, pos - start);
    if (part.empty() || part == "." || part == ".." || part.size() > kMaxComponentLength) return std::nullopt;
    parts.push_back(std::move(part));
    if (pos >= name.size()) break;
    start = pos + 1;
  }
  return parts;
}

TRuntimeDataOptions RuntimeDataOptionsFor(const TCommandLine& options, const fs::path& gameFolder) {
  TRuntimeDataOptions o;
  o.gameFolder = gameFolder;
  o.rtpOverride = options.rtp;
  o.noRtp = options.noRtp;
  return o;
}

std::string NoPackageHint(const fs::path& settingsFile) {
  return "vsk_rt: " + Tr("--no-rtp plays the game without the run-time package; --rtp DIR names one, or the "
                         "setting %1 in section [%2] of %3",
                         {kRuntimePackageValue, kRuntimePackageKey, settingsFile.string()});
}

std::optional<std::string> NoGameInFolder(const fs::path& folder) {
  if (!FindEntryNoCase(folder, "VSK_RT.ldb").empty()) return std::nullopt;
  return Tr("no game in %1: VSK_RT.ldb not found", {folder.string()});
}

// The index's converter goes through codec_ at each call, so it follows SetCodePage. It also
// captures this, which ties the index to this object's address.
TRuntimeData::TRuntimeData(TRuntimeDataOptions options)
    : options_(std::move(options)),
      codec_(std::make_unique<TTextCodec>(1252)),
      index_(std::make_unique<TFolderIndex>([this](std::string_view raw) { return codec_->ToUtf8(raw); })) {}

TRuntimeData::~TRuntimeData() = default;

void TRuntimeData::SetCodePage(const std::string& page) {
  codec_ = std::make_unique<TTextCodec>(page);
  // Names on disk that are not UTF-8 were read in the old page.
  index_->Clear();
}

fs::path TRuntimeData::SettingsFile() const {
  return options_.settingsFile.empty() ? SettingsFilePath() : options_.settingsFile;
}

// The first source that applies wins: --no-rtp, the override, the setting, then a folder "RTP"
// inside the game's folder. Finding that last one writes it to the settings file, so this const
// method can change a file and a later call takes the setting's path.
fs::path TRuntimeData::RuntimePackageFolder() const {
  if (options_.noRtp) return {};
  if (!options_.rtpOverride.empty()) return options_.rtpOverride;
  TSettingsStore store;
  store.LoadFromFile(SettingsFile());
  const std::string value = store.Get(kRuntimePackageKey, kRuntimePackageValue, "");
  if (!value.empty()) return value;
  if (options_.gameFolder.empty()) return {};
  const fs::path rtp = FindEntryNoCase(options_.gameFolder, "RTP");
  std::error_code ec;
  if (rtp.empty() || !fs::is_directory(rtp, ec)) return {};
  // Stored as an absolute path so the memo still holds when the program is started from another
  // working folder; if that fails, the path is kept as found.
  const fs::path absolute = fs::absolute(rtp, ec);
  const fs::path result = ec ? rtp : absolute;
  store.Set(kRuntimePackageKey, kRuntimePackageValue, result.string());
  store.SaveToFile(SettingsFile());  // a settings file we cannot write only costs the memo
  return result;
}

bool TRuntimeData::IsFullPackage() const {
  const fs::path ini = FindEntryNoCase(options_.gameFolder, "VSK_RT.ini");
  if (ini.empty()) return false;
  TSettingsStore store;
  if (!store.LoadFromFile(ini)) return false;
  return store.GetInt("VSK_RT", "FullPackageFlag", 0) != 0;
}

bool TRuntimeData::CanStart() const {
  // The package search stands last because it can write the settings file; the two cheaper answers
  // spare it.
  return options_.noRtp || IsFullPackage() || !RuntimePackageFolder().empty();
}

fs::path TRuntimeData::PersonalFolder() const {
  return options_.documentsFolder.empty() ? DocumentsFolder() : options_.documentsFolder;
}

// Keeps each part both as the game's bytes and as UTF-8, because FindPart may need either
// spelling. No value means the name is refused, which FindResourceFile tells apart from a file
// that is not there.
std::optional<std::vector<TRuntimeData::TNamePart>> TRuntimeData::NameParts(const std::string& name) const {
  auto raw = SafeNameComponents(name, codec_->Rules());
  if (!raw) return std::nullopt;
  std::vector<TNamePart> parts;
  for (std::string& r : *raw) {
    std::string utf8 = codec_->ToUtf8(r);
    // The same rules for what the name becomes on this file system.
    if (utf8.empty() || utf8 == "." || utf8 == ".." || utf8.find_first_of(std::string("\\/\0", 3)) != std::string::npos)
      return std::nullopt;
    parts.push_back({std::move(r), std::move(utf8)});
  }
  return parts;
}

fs::path TRuntimeData::FindPart(const fs::path& dir, const TNamePart& part, const std::string& suffix,
                                bool wantFile) const {
  fs::path p = index_->Find(dir, part.utf8 + suffix, wantFile);
  // Falls back to the game's own bytes, for an entry that the index knows under that spelling.
  if (p.empty() && part.raw != part.utf8) p = index_->Find(dir, part.raw + suffix, wantFile);
  return p;
}

// For the name "a/b" in "Sound" it walks root, "Sound" and "a", then tries "b" with each
// extension. An empty root, such as an absent package, simply finds nothing.
fs::path TRuntimeData::FindInFolder(const fs::path& root, const std::string& name, const std::string& subFolder,
                                    const TExtensionList& extensions) const {
  if (root.empty()) return {};
  auto parts = NameParts(name);
  if (!parts) return {};
  std::vector<TNamePart> folders;
  if (!subFolder.empty()) {
    auto sub = NameParts(subFolder);
    if (!sub) return {};
    folders = *sub;
  }
  // Taking end() - 1 is valid because a name that was accepted has at least one part.
  folders.insert(folders.end(), parts->begin(), parts->end() - 1);
  fs::path dir = root;
  for (const auto& f : folders) {
    dir = FindPart(dir, f, "", false);
    if (dir.empty()) return {};
  }
  // The first extension of the list that is there wins.
  for (const auto& ext : extensions)
    if (fs::path p = FindPart(dir, parts->back(), "." + ext, true); !p.empty()) return p;
  return {};
}

// The game's folder goes first, so its own file replaces one of the same name in the package, and
// the package folder is worked out just when needed. An empty name comes back neither found nor
// refused.
TResourceFile TRuntimeData::FindResourceFile(const std::string& name, const std::string& subFolder,
                                             const TExtensionList& extensions) const {
  TResourceFile r;
  r.name = name;
  if (name.empty()) return r;
  if (!NameParts(name)) {
    r.refused = true;
    return r;
  }
  r.path = FindInFolder(options_.gameFolder, name, subFolder, extensions);
  if (r.Found()) return r;
  r.path = FindInFolder(RuntimePackageFolder(), name, subFolder, extensions);
  return r;
}

namespace {
// A name as it may be shown on a terminal: UTF-8 (the name read in the
// game's page) with control bytes and backslashes as \xNN, at most about
// 120 bytes.
std::string Printable(const std::string& utf8) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  size_t i = 0;
  for (; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // Counts input bytes and stops at the start of a character, so none is cut in half: a
    // three-byte character beginning at byte 119 is still copied whole.
    if (i >= 120 && (c & 0xC0) != 0x80) break;
    if (c >= 0x20 && c != 0x7F && c != '\\') {
      out += char(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (i < utf8.size()) out += "...";
  return out;
}
}  // namespace

std::string TRuntimeData::ShownName(const std::string& name) const { return Printable(codec_->ToUtf8(name)); }

void TRuntimeData::ReportOnce(const std::string& subFolder, const std::string& name, const char* what,
                              const char* why) const {
  // The key leaves out the kind of trouble, so a name already reported as missing is not reported
  // again as unusable. The same name in another folder counts separately.
  if (!reported_.insert(subFolder + "/" + name).second) return;
  std::ostream& out = options_.report ? *options_.report : std::cerr;
  out << "vsk_rt: " << what << " \"" << ShownName(name) << "\" in " << subFolder << " " << why << "\n";
}

void TRuntimeData::ReportMissing(const std::string& subFolder, const std::string& name) const {
  // Only --no-rtp stands something in for a missing file; otherwise the
  // sound or movie is just not played, and the author should look for it in
  // the game's folder or the package, not blame a package that is set.
  ReportOnce(subFolder, name, "missing resource",
             options_.noRtp ? "(replaced: no run-time package)"
                            : "(not played: neither the game's folder nor the run-time package holds it)");
}

void TRuntimeData::ReportUnusable(const std::string& subFolder, const std::string& name, const std::string& why) const {
  const std::string because = "cannot be used (" + Printable(why) + ")";
  ReportOnce(subFolder, name, "resource", because.c_str());
}

void TRuntimeData::ReportRefused(const std::string& subFolder, const std::string& name) const {
  ReportOnce(subFolder, name, "resource name", "is not looked up (it would leave the game's folders)");
}

// Folder names are compared exactly, and one that is not listed gets the picture extensions. An
// empty name is not refused, so it ends up reported as missing.
std::optional<fs::path> ResolveGameResource(const IResourceLocator& locator, const std::string& folder,
                                            const std::string& name) {
  const TExtensionList& ext = folder == "Sound"   ? kSoundExtensions
                              : folder == "Music" ? kMusicExtensions
                              : folder == "Movie" ? kMovieExtensions
                                                  : kPictureExtensions;
  const TResourceFile f = locator.FindResourceFile(name, folder, ext);
  if (f.refused) {
    locator.ReportRefused(folder, name);
    return std::nullopt;
  }
  if (!f.Found()) {
    locator.ReportMissing(folder, name);
    return std::nullopt;
  }
  return f.path;
}

bool IsRiffFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  // A file that cannot be opened or is shorter than four bytes fails here and counts as not RIFF.
  if (!in.read(magic, 4)) return false;
  return magic[0] == 'R' && magic[1] == 'I' && magic[2] == 'F' && magic[3] == 'F';
}

}  // namespace vsk
