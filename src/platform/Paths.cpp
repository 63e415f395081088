/*
 * Finds the program's own file and the user's folders from environment variables, each with
 * fallbacks, and answers a few questions about write access. The lookups cache nothing, so a
 * changed variable counts from the next call. They return paths without creating folders, and a
 * returned folder may not exist. Home() is the base of most fallbacks, and FromUserDirs serves
 * both the documents and the pictures lookup.
 */
#include "platform/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace vsk {

namespace fs = std::filesystem;

static fs::path Home() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset, and the working directory then takes its place.
  return home && *home ? fs::path(home) : fs::current_path();
}

fs::path ProgramFile() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() / "vsk_rt" : exe;
}

fs::path ProgramFolder() { return ProgramFile().parent_path(); }

fs::path ConfigFolder() {
  if (const char* dir = std::getenv("VSK_RT_CONFIG_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return fs::path(xdg) / "vsk_rt";
  return Home() / ".config" / "vsk_rt";
}

fs::path DataFolder() {
  // A relative value is no folder of the desktop's and is passed over.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "vsk_rt";
  return Home() / ".local" / "share" / "vsk_rt";
}

// Reads NAME="$HOME/..." from user-dirs.dirs.
static fs::path FromUserDirs(const std::string& name) {
  // Read directly and not through ConfigFolder(), which would lead to this program's own folder
  // instead of the shared one.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const fs::path file = (xdg && *xdg ? fs::path(xdg) : Home() / ".config") / "user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = name + "=\"";
    // The key must start the line, so an entry commented out with '#' does not match. The first
    // match wins.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (!value.empty() && value.back() == '"') value.pop_back();
    // 5 is the length of "$HOME": with HOME=/home/u, "$HOME/Docs" becomes "/home/u/Docs".
    if (value.rfind("$HOME", 0) == 0) value = Home().string() + value.substr(5);
    return value;
  }
  return {};
}

fs::path DocumentsFolder() {
  std::error_code ec;
  if (const char* dir = std::getenv("XDG_DOCUMENTS_DIR"); dir && *dir) return dir;
  if (fs::path p = FromUserDirs("XDG_DOCUMENTS_DIR"); !p.empty() && fs::is_directory(p, ec)) return p;
  if (fs::path p = Home() / "Documents"; fs::is_directory(p, ec)) return p;
  return Home();
}

fs::path PicturesFolder() {
  if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && fs::path(dir).is_absolute()) return dir;
  std::error_code ec;
  if (fs::path p = FromUserDirs("XDG_PICTURES_DIR"); !p.empty() && fs::is_directory(p, ec)) return p;
  return Home() / "Pictures";
}

bool IsWritableFolder(const fs::path& folder) {
  std::error_code ec;
  // Creating an entry in a folder takes search permission (X_OK) as well as write permission.
  return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// access() also fails for a missing file; the second test keeps such a path from counting as
// read-only.
bool IsReadOnlyFile(const fs::path& path) { return ::access(path.c_str(), W_OK) != 0 && fs::exists(path); }

void KeepWrittenFiles() {
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module.keepWrittenFiles) Module.keepWrittenFiles(); });
#endif
}

}  // namespace vsk
