// Fuzz target: --check and --dump on a small game folder one of whose files
// (database, map tree, map, save slot 1 or the game's ini; the first byte
// chooses) is the input. Both load what they can, choose the code page from
// the game's text and follow the scripts; neither may end in anything but
// their report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SaveGame.h"
#include "common/VskError.h"
#include "game/SaveTools.h"
#include "script/KnownEventCodes.h"
#include "shell/DataCheck.h"
#include "shell/DataDump.h"

namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"VSK_RT.ldb", "VSK_RT.lmt", "Map0001.lmu", "Save01.lsd", "VSK_RT.ini"};

struct TFolder {
  TFolder() : dir(vsk::fuzz::WriteSmallGame()) {
    // The player's settings stay inside the folder, never the user's.
    ::setenv("VSK_RT_CONFIG_DIR", dir.c_str(), 1);
    for (const char* name : kFiles) {
      std::ifstream in(dir / name, std::ios::binary);
      original.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
  }
  ~TFolder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Put(size_t file, const uint8_t* data, size_t size) const {
    std::ofstream(dir / kFiles[file], std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  fs::path dir;
  std::vector<std::vector<uint8_t>> original;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TFolder folder;
  if (size == 0) return 0;
  const size_t file = data[0] % std::size(kFiles);
  folder.Put(file, data + 1, size - 1);
  vsk::TCommandLine cl;
  cl.noRtp = true;
  std::ostringstream out, err;
  try {
    vsk::RunCheck(vsk::RuntimeDataOptionsFor(cl, folder.dir), out, "", vsk::IsKnownEventCode,
                  [&cl] { return vsk::CheckSaves(cl, folder.dir); });
    const auto saves = [&cl](const fs::path& game, int32_t slot) { return vsk::DumpSave(cl, game, slot); };
    vsk::RunDump(folder.dir, "database", 0, out, err, "", saves);
    vsk::RunDump(folder.dir, "maptree", 0, out, err, "", saves);
    vsk::RunDump(folder.dir, "map", 1, out, err, "", saves);
    vsk::RunDump(folder.dir, "save", 1, out, err, "", saves);
  } catch (const vsk::EVskError&) {
    // Both report a damaged file themselves; an error that still comes
    // through is a clear end all the same.
  }
  // The next input starts from the small game again.
  if (file == 3) {
    std::error_code ec;
    fs::remove(folder.dir / kFiles[file], ec);
  } else {
    folder.Put(file, folder.original[file].data(), folder.original[file].size());
  }
  return 0;
}
