#include "game/GameFolder.h"

#include "platform/FileLookup.h"

namespace vsk {

namespace fs = std::filesystem;

namespace {

// The folders the build writes its demo games to, beside the program.
constexpr const char* kBuiltDemos[] = {"demo", "demo_de", "demo_ja", "demo_traditional"};

// The demo game as `cmake --install` lays it out beside the player.
fs::path InstalledDemoPath(const fs::path& programFolder) {
#ifdef VSK_INSTALLED_DEMO
  return (programFolder / VSK_INSTALLED_DEMO).lexically_normal();
#else
  (void)programFolder;
  return {};
#endif
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

}  // namespace

std::optional<fs::path> ResolveGameFolder(const TCommandLine& cl) {
  std::error_code ec;
  if (!cl.game.empty()) {
    if (!fs::is_directory(cl.game, ec)) return std::nullopt;
    return fs::absolute(cl.game, ec);
  }
  const fs::path own = ProgramFolder();
  if (!FindEntryNoCase(own, "VSK_RT.ldb").empty()) return own;
  const fs::path demo = own / kBuiltDemos[0];
  if (fs::is_directory(demo, ec)) return demo;
  if (fs::path installed = InstalledDemoPath(own); !FindEntryNoCase(installed, "VSK_RT.ldb").empty())
    return installed;
  return std::nullopt;
}

bool IsBundledDemo(const fs::path& folder, const fs::path& own) {
  for (const char* name : kBuiltDemos)
    if (SameFolder(folder, own / name)) return true;
  return SameFolder(folder, InstalledDemoPath(own));
}

void ApplyGameFolder(const fs::path& folder, TGameFacts& facts, const fs::path& programFolder) {
  facts.GameFolder = folder;
  facts.GameFolderName = folder.filename().empty() ? folder.parent_path().filename().string() : folder.filename().string();
  // Saves go where they can be written: the question is the game folder's,
  // asked once, whatever the program file's own permission.
  facts.ExeReadOnly = !IsWritableFolder(folder);
  facts.SaveFolder.clear();
  if (IsBundledDemo(folder, programFolder)) facts.SaveFolder = DataFolder() / facts.GameFolderName;
}

}  // namespace vsk
