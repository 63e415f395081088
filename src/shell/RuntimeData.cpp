#include "shell/RuntimeData.h"

#include <fstream>
#include <iostream>

#include "platform/FileLookup.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

namespace vsk {

namespace fs = std::filesystem;

namespace {
// Longer names than any file system here accepts are not worth a lookup.
constexpr size_t kMaxNameLength = 1024;
constexpr size_t kMaxComponentLength = 250;  // leaves room for ".ext"

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

std::optional<std::vector<std::string>> SafeNameComponents(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return std::nullopt;
  if (name.find('\0') != std::string::npos) return std::nullopt;
  if (name[0] == '/' || name[0] == '\\') return std::nullopt;
  if (name.size() >= 2 && name[1] == ':' && IsAsciiLetter(name[0])) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = name.find_first_of("\\/", start);
    std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == ".." || part.size() > kMaxComponentLength) return std::nullopt;
    parts.push_back(std::move(part));
    if (end == std::string::npos) break;
    start = end + 1;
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

TRuntimeData::TRuntimeData(TRuntimeDataOptions options) : options_(std::move(options)) {}

fs::path TRuntimeData::SettingsFile() const {
  return options_.settingsFile.empty() ? SettingsFilePath() : options_.settingsFile;
}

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
  return options_.noRtp || IsFullPackage() || !RuntimePackageFolder().empty();
}

fs::path TRuntimeData::PersonalFolder() const {
  return options_.documentsFolder.empty() ? DocumentsFolder() : options_.documentsFolder;
}

fs::path TRuntimeData::FindInFolder(const fs::path& root, const std::string& name, const std::string& subFolder,
                                    const TExtensionList& extensions) const {
  if (root.empty()) return {};
  auto parts = SafeNameComponents(name);
  if (!parts) return {};
  // The folder part resolves once; then each extension is tried exactly
  // before one scan of the folder catches a spelling that differs in case.
  fs::path dir = root;
  std::vector<std::string> folders;
  if (!subFolder.empty()) {
    auto sub = SafeNameComponents(subFolder);
    if (!sub) return {};
    folders = *sub;
  }
  folders.insert(folders.end(), parts->begin(), parts->end() - 1);
  for (const auto& f : folders) {
    dir = FindEntryNoCase(dir, f);
    if (dir.empty()) return {};
  }
  std::error_code ec;
  const std::string& base = parts->back();
  for (const auto& ext : extensions) {
    fs::path p = dir / (base + "." + ext);
    if (fs::is_regular_file(p, ec)) return p;
  }
  std::vector<std::string> wanted;
  for (const auto& ext : extensions) wanted.push_back(FoldCase(base + "." + ext));
  fs::path best;
  size_t bestRank = wanted.size();
  fs::directory_iterator it(dir, ec), end;
  if (ec) return {};
  for (; it != end; it.increment(ec)) {
    if (ec) return {};
    const std::string folded = FoldCase(it->path().filename().string());
    for (size_t i = 0; i < bestRank; ++i) {
      if (folded != wanted[i]) continue;
      if (fs::is_regular_file(it->path(), ec)) {
        best = it->path();
        bestRank = i;
      }
      break;
    }
  }
  return best;
}

TResourceFile TRuntimeData::FindResourceFile(const std::string& name, const std::string& subFolder,
                                             const TExtensionList& extensions) const {
  TResourceFile r;
  r.name = name;
  if (name.empty()) return r;
  if (!SafeNameComponents(name)) {
    r.refused = true;
    return r;
  }
  r.path = FindInFolder(options_.gameFolder, name, subFolder, extensions);
  if (r.Found()) return r;
  r.path = FindInFolder(RuntimePackageFolder(), name, subFolder, extensions);
  return r;
}

namespace {
// A name as it may be shown on a terminal: control and non-ASCII bytes as
// \xNN, at most 120 bytes.
std::string Printable(const std::string& name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < name.size() && i < 120; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += char(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (name.size() > 120) out += "...";
  return out;
}
}  // namespace

void TRuntimeData::ReportOnce(const std::string& subFolder, const std::string& name, const char* what,
                              const char* why) const {
  if (!reported_.insert(subFolder + "/" + name).second) return;
  std::ostream& out = options_.report ? *options_.report : std::cerr;
  out << "vsk_rt: " << what << " \"" << Printable(name) << "\" in " << subFolder << " " << why << "\n";
}

void TRuntimeData::ReportMissing(const std::string& subFolder, const std::string& name) const {
  ReportOnce(subFolder, name, "missing resource", "(replaced: no run-time package)");
}

void TRuntimeData::ReportRefused(const std::string& subFolder, const std::string& name) const {
  ReportOnce(subFolder, name, "resource name", "is not looked up (it would leave the game's folders)");
}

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
  if (!in.read(magic, 4)) return false;
  return magic[0] == 'R' && magic[1] == 'I' && magic[2] == 'F' && magic[3] == 'F';
}

}  // namespace vsk
