/*
 * Reads save files without showing a game, either to check every slot or to turn one into JSON.
 * Both ways build a TOfflineGame, whose host never presents or waits, and load through the same
 * TLcfgSaveData as play does. CheckSaves notes a failing slot and goes on to the next; DumpSave
 * lets the error reach its caller.
 */
#include "game/SaveTools.h"

#include <memory>
#include <sstream>

#include "common/Translate.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/GameFolder.h"
#include "game/GameSession.h"
#include "game/SaveData.h"
#include "graphics/FrameHost.h"
#include "platform/FileLookup.h"
#include "platform/Paths.h"
#include "shell/GameRuntime.h"
#include "shell/RuntimeData.h"
#include "shell/SystemDefaults.h"

namespace vsk {

namespace fs = std::filesystem;

namespace {

// Frames are never shown: the board is only there to be drawn on.
class TOfflineHost final : public IFrameHost {
 public:
  TOfflineHost() : board_(320, 240) {}
  int Lag() override { return 0; }
  int MaxLag() const override { return 20; }
  void Present() override {}
  void WaitFrame() override {}
  void ResetTiming() override {}
  TKivrelBoard& Board() override { return board_; }

 private:
  TKivrelBoard board_;
};

// The runtime of the game with its database, map tree and save data.
struct TOfflineGame {
  TOfflineGame(const TCommandLine& options, const fs::path& folder) {
    TGameFacts facts;
    ApplyGameFolder(folder, facts);
    rt = std::make_unique<TGameRuntime>(options, facts, host);
    TRuntimeDataOptions ro = RuntimeDataOptionsFor(options, folder);
    // Nothing is shown: a picture the game lacks is left empty, never an
    // error of the save.
    ro.noRtp = true;
    ro.report = &quiet;
    rt->Resources = std::make_unique<TRuntimeData>(ro);
    rt->MapTree = std::make_unique<TLcfMapTree>();
    fs::path tree = FindEntryNoCase(folder, kMapTreeFileName);
    rt->MapTree->LoadFromFile(tree.empty() ? folder / kMapTreeFileName : tree);
    // The save data takes the addresses of the map, the map tree and the database when it is
    // built, so all three must be in place before InstallField.
    rt->Map = std::make_unique<TLcfMap>(0);
    rt->DataBase = std::make_unique<TLcfDataBase>();
    rt->DataBase->LoadFromFile(folder);
    rt->SystemDefaults = std::make_unique<TDataBaseSystemDefaults>(rt->DataBase->system);
    rt->System.SetDefaults(rt->SystemDefaults.get());
    InstallField(*rt);
    save = static_cast<TLcfgSaveData*>(rt->SaveData.get());
  }
  // Declared before rt, as is host: members are destroyed in reverse, so the runtime goes first
  // while what it refers to still exists.
  std::ostringstream quiet;
  TOfflineHost host;
  std::unique_ptr<TGameRuntime> rt;
  TLcfgSaveData* save = nullptr;
};

const char* SectionName(int id) {
  // In the order of the section ids: 100 gives "header" and 112 gives "panorama".
  static const char* const kNames[] = {"header",   "system",     "screen", "pictures",    "partyLeader",
                                       "boat",     "ship",       "airship", "actors",     "party",
                                       "teleports", "map",       "panorama", "interpreter", "commonEvents"};
  return id >= kFirstSaveSection && id <= kLastSaveSection ? kNames[id - kFirstSaveSection] : "unknown";
}

}  // namespace

std::vector<TCheckProblem> CheckSaves(const TCommandLine& options, const fs::path& gameFolder) {
  std::vector<TCheckProblem> problems;
  std::unique_ptr<TOfflineGame> game;
  try {
    game = std::make_unique<TOfflineGame>(options, gameFolder);
  } catch (const EVskError&) {
    // An empty list therefore also stands for a game whose own data could not be loaded.
    return problems;
  }
  // One game serves all slots, because each load resets the state before it reads.
  for (int slot = 1; slot <= kSaveSlotCount; ++slot) {
    const fs::path path = game->save->SlotPath(slot);
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) continue;
    try {
      game->save->LoadFile(path);
    } catch (const EVskError& e) {
      problems.push_back({path.filename().string(), "save slot " + std::to_string(slot),
                          e.Context().empty() ? Tr("cannot be read") : e.Context(), e.what()});
    } catch (const std::bad_alloc&) {
      problems.push_back({path.filename().string(), "save slot " + std::to_string(slot), Tr("cannot be read"),
                          Tr("out of memory")});
    }
  }
  return problems;
}

TJson DumpSave(const TCommandLine& options, const fs::path& gameFolder, int32_t slot) {
  TOfflineGame game(options, gameFolder);
  // The path is empty for a number outside the slots, so slot 0 ends in the same error as an
  // unused slot.
  const fs::path path = game.save->SlotPath(slot);
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec))
    throw EVskError("vsk_rt: save slot " + std::to_string(slot) + " holds no save");
  game.save->LoadFile(path);
  TJson sections = TJson::array();
  for (int id = kFirstSaveSection; id <= kLastSaveSection; ++id) {
    TCatalogBaseItem& record = game.save->SectionRecord(id);
    // Pictures, actors, teleports and common events come wrapped as catalogs and are written
    // through the catalog inside. The others are single records; section 112 is the empty one.
    const auto* catalog = dynamic_cast<const TCatalogSection*>(&record);
    sections.push_back({{"id", id},
                        {"object", SectionName(id)},
                        {"record", catalog ? CatalogToJson(catalog->Catalog()) : RecordToJson(record)}});
  }
  return {{"file", path.filename().string()}, {"sections", std::move(sections)}};
}

}  // namespace vsk
