/*
 * Writes a game folder through the same data classes that read it back, then builds a runtime on
 * it and starts a new game. WriteSmallGame comes first and returns the folder; TSmallGame takes
 * that path, loads the map tree and database from it, and deletes the folder when destroyed. A
 * second TSmallGame therefore needs the folder written again.
 */
#pragma once
// A small game written to a temporary folder (two actors, a tileset, one
// map of 20 by 15 with an event), with a runtime on it as the player builds
// one, headless and without scenes to show: what the save target loads
// into, and what its seeds are saved from.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/GameSession.h"
#include "game/SaveData.h"
#include "graphics/FrameHost.h"
#include "shell/GameRuntime.h"
#include "shell/RuntimeData.h"
#include "shell/SystemDefaults.h"

namespace vsk::fuzz {

// Reports no lag and returns at once from each wait, so frames run as fast as the caller asks.
class TQuietHost final : public IFrameHost {
 public:
  TQuietHost() : board(320, 240) {}
  int Lag() override { return 0; }
  int MaxLag() const override { return 20; }
  void Present() override {}
  void WaitFrame() override {}
  void ResetTiming() override {}
  TKivrelBoard& Board() override { return board; }
  TKivrelBoard board;
};

inline std::filesystem::path WriteSmallGame() {
  namespace fs = std::filesystem;
  // The process id keeps targets running side by side out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("vsk_fuzz_save_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  TLcfDataBase db;
  for (int id = 1; id <= 2; ++id) {
    TLcfPlayerItem* a = db.actors.Get(id);
    a->name = "Actor" + std::to_string(id);
    a->charSetName = "Hero";
    a->faceName = "Faces";
    a->faceIndex = id;
  }
  db.system.party = {1, 2};
  db.system.partySize = 2;
  db.chipSets.Get(1)->name = "Tiles";
  db.animations.Get(1)->name = "Flash";
  db.commonEvents.Get(1)->name = "Clock";
  db.SaveToFile(dir);
  TLcfMapTree tree;
  // The result is dropped: the call is there to give the tree an entry 0 beside the map's entry 1.
  tree.Get(0);
  TLcfMapTreeItem* m = tree.Get(1);
  m->name = "Field";
  m->nodeType = TLcfMapTreeItem::kMap;
  tree.startPosition.partyMapId = 1;
  tree.startPosition.partyX = 4;
  tree.startPosition.partyY = 5;
  TMemoryStream(tree.SaveFile()).SaveToFile(dir / "VSK_RT.lmt");
  TLcfMap map(1);
  TLcfEventItem* e = map.events.Get(1);
  e->x = 8;
  e->y = 6;
  e->pages.Get(1)->graphicName = "People";
  // The number in the file name is the map's id, 1, as in the tree and the start position.
  TMemoryStream(map.SaveFile()).SaveToFile(dir / "Map0001.lmu");
  std::ofstream(dir / "VSK_RT.ini") << "[VSK_RT]\nFullPackageFlag=1\n";
  return dir;
}

struct TSmallGame {
  explicit TSmallGame(const std::filesystem::path& dir) : folder(dir) {
    TGameFacts facts;
    facts.GameFolder = dir;
    facts.GameFolderName = dir.filename().string();
    rt = std::make_unique<TGameRuntime>(TCommandLine(), facts, host);
    TRuntimeDataOptions options;
    options.gameFolder = dir;
    options.noRtp = true;
    options.settingsFile = dir / "settings.ini";
    options.documentsFolder = dir;
    // Points into this object, as the runtime's host does; both stay valid because the unique_ptr
    // member and the declared destructor leave the struct neither copyable nor movable.
    options.report = &quiet;
    rt->Resources = std::make_unique<TRuntimeData>(options);
    rt->MapTree = std::make_unique<TLcfMapTree>();
    rt->MapTree->LoadFromFile(dir / "VSK_RT.lmt");
    rt->Map = std::make_unique<TLcfMap>(0);
    rt->DataBase = std::make_unique<TLcfDataBase>();
    rt->DataBase->LoadFromFile(dir);
    // Comes after LoadFromFile, since it is built on the loaded system section.
    rt->SystemDefaults = std::make_unique<TDataBaseSystemDefaults>(rt->DataBase->system);
    rt->System.SetDefaults(rt->SystemDefaults.get());
    TRuntimeData* resources = rt->Resources.get();
    // The lambda holds a plain pointer, so replacing rt->Resources later means setting Resolve
    // again.
    rt->System.Services().Resolve = [resources](const std::string& folder, const std::string& name) {
      return ResolveGameResource(*resources, folder, name);
    };
    InstallField(*rt);
    // An unchecked cast, made after InstallField: SaveData must hold a TLcfgSaveData by now. The
    // runtime keeps ownership, so save is dead once rt is reset.
    save = static_cast<TLcfgSaveData*>(rt->SaveData.get());
    save->StartNewGame();
  }
  ~TSmallGame() {
    // The runtime goes before its folder does. The error_code form keeps a failed removal from
    // throwing out of the destructor.
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder;
  std::ostringstream quiet;
  TQuietHost host;
  std::unique_ptr<TGameRuntime> rt;
  TLcfgSaveData* save = nullptr;
};

}  // namespace vsk::fuzz
