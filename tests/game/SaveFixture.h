/*
 * Test support that puts a complete game on disk and then loads it back through the real readers.
 * MakeSaveGame writes the database, map tree, maps and ini file; Build reads them into a fresh
 * TGameRuntime and installs the scenes, and FrameOf then drives one scene frame at a time. Keys go
 * in through `keys`, time through `now`, and played sounds come out in `sounds`, so a test
 * controls and observes the runtime through plain fields.
 */
#pragma once
// A small game written to a folder in code (the party fixture's actors, two
// maps of 20 by 15 with one event each, a start position) and a runtime
// built on it as the player builds one, without a window or sound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/GameSession.h"
#include "game/SaveData.h"
#include "graphics/FrameHost.h"
#include "input/HeldKeys.h"
#include "input/MultiInput.h"
#include "party/PartyFixture.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "scenes/LS_Title.h"
#include "shell/GameRuntime.h"
#include "shell/RuntimeData.h"
#include "shell/SystemDefaults.h"

namespace vsk::test {

namespace fs = std::filesystem;

class TSaveHost : public IFrameHost {
 public:
  TSaveHost() : board(320, 240) {}
  int Lag() override { return 0; }
  int MaxLag() const override { return 20; }
  void Present() override {}
  // Returns at once instead of sleeping. Build points onWait at the input sampler, so code that
  // waits frame by frame still gets its keys sampled on each wait.
  void WaitFrame() override {
    ++waits;
    if (onWait) onWait();
  }
  void ResetTiming() override {}
  TKivrelBoard& Board() override { return board; }
  TKivrelBoard board;
  int waits = 0;
  std::function<void()> onWait;
};


inline void WriteMap(const fs::path& dir, int id, int eventX, int eventY) {
  TLcfMap map(id);
  map.chipSetId = 1;
  TLcfEventItem* e = map.events.Get(1);
  e->name = "Villager";
  e->x = eventX;
  e->y = eventY;
  e->pages.Get(1)->graphicName = "People";
  char name[24];
  // The number is padded to four digits, so id 1 gives Map0001.lmu. The longest result for a
  // 32-bit int takes 19 bytes with its terminator, which fits the 24.
  std::snprintf(name, sizeof name, "Map%.4d.lmu", id);
  TMemoryStream(map.SaveFile()).SaveToFile(dir / name);
}

inline fs::path MakeSaveGame(const std::string& tag) {
  // The process id keeps test processes running side by side out of each other's folders. Within
  // one process the tag has to differ, because a folder left under the same name is wiped first.
  const fs::path dir = fs::temp_directory_path() / ("vsk_save_" + std::to_string(::getpid()) + "_" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  TLcfDataBase db;
  BuildPartyDataBase(db);
  // The member list and its size are separate fields, so a change to one needs the other changed
  // too.
  db.system.party = {1, 2};
  db.system.partySize = 2;
  db.chipSets.Get(1)->name = "Tiles";
  db.animations.Get(1)->name = "Flash";
  db.vocabulary.fileWord = "File";
  db.vocabulary.levelShort = "L";
  db.vocabulary.hpShort = "H";
  db.vocabulary.saveGameMessage = "Save where?";
  db.vocabulary.loadGameMessage = "Load which?";
  // Each sound has its own name, because tests recognise a sound by name alone.
  db.system.decisionSound.name = "decision";
  db.system.buzzerSound.name = "buzzer";
  db.system.cursorSound.name = "cursor";
  db.system.cancelSound.name = "cancel";
  db.SaveToFile(dir);
  TLcfMapTree tree;
  tree.Get(0);
  for (int id = 1; id <= 2; ++id) {
    TLcfMapTreeItem* m = tree.Get(id);
    m->name = "Map" + std::to_string(id);
    m->nodeType = TLcfMapTreeItem::kMap;
  }
  tree.startPosition.partyMapId = 1;
  tree.startPosition.partyX = 3;
  tree.startPosition.partyY = 4;
  TMemoryStream(tree.SaveFile()).SaveToFile(dir / "VSK_RT.lmt");
  WriteMap(dir, 1, 10, 5);
  WriteMap(dir, 2, 2, 2);
  // The stream is a temporary, so the file is flushed and closed by the end of this statement,
  // before a caller reads the folder.
  std::ofstream(dir / "VSK_RT.ini") << "[VSK_RT]\nFullPackageFlag=1\n";
  return dir;
}

// The runtime on the small game, with the save data and the scenes in
// place and a new game started.
struct SaveGameFixture : ::testing::Test {
  fs::path dir;
  TSaveHost host;
  test::THeldKeys keys;
  TSimulatedClock clock;
  // Declared after host, keys and clock, which it is built on, so it is also destroyed before
  // them.
  std::unique_ptr<TGameRuntime> rt;
  // Not owned: it points into rt->SaveData, and each Build sets it anew.
  TLcfgSaveData* save = nullptr;
  std::vector<std::string> sounds;
  // Save stamps come from here, so a test decides which of its saves is the newest.
  double now = 45000.5;
  std::ostringstream reports;

  void SetUp() override { Build(false); }
  void TearDown() override {
    // The runtime goes first, while the fields its callbacks use are still alive and before its
    // folder is deleted.
    rt.reset();
    fs::remove_all(dir);
  }

  // May be called again within a test. The folder is made only the first time, so saves already
  // written there are found by the next runtime.
  void Build(bool readOnlyFolder, const fs::path& saveFolder = {}) {
    if (dir.empty()) dir = MakeSaveGame(::testing::UnitTest::GetInstance()->current_test_info()->name());
    rt.reset();
    TGameFacts facts;
    facts.GameFolder = dir;
    facts.GameFolderName = dir.filename().string();
    facts.ExeReadOnly = readOnlyFolder;
    facts.SaveFolder = saveFolder;
    rt = std::make_unique<TGameRuntime>(TCommandLine(), facts, host);
    TRuntimeDataOptions options;
    options.gameFolder = dir;
    options.noRtp = true;
    options.settingsFile = dir / "settings.ini";
    options.documentsFolder = dir / "documents";
    options.report = &reports;
    rt->Resources = std::make_unique<TRuntimeData>(options);
    rt->Input = std::make_unique<TMultiInput>(keys, clock, false);
    host.onWait = [this] { rt->Input->Sample(); };
    rt->MapTree = std::make_unique<TLcfMapTree>();
    rt->MapTree->LoadFromFile(dir / "VSK_RT.lmt");
    rt->Map = std::make_unique<TLcfMap>(0);
    rt->DataBase = std::make_unique<TLcfDataBase>();
    rt->DataBase->LoadFromFile(dir);
    // Built over the loaded database's system record, so the database must be loaded first. System
    // gets a plain pointer, while rt keeps the ownership.
    rt->SystemDefaults = std::make_unique<TDataBaseSystemDefaults>(rt->DataBase->system);
    rt->System.SetDefaults(rt->SystemDefaults.get());
    TSystemServices& svc = rt->System.Services();
    // Sounds are heard by name, so that a test can tell which played.
    svc.Resolve = [this](const std::string& folder, const std::string& name) -> std::optional<fs::path> {
      // The name itself is returned as the path without a look at the disk, since the small game
      // has no sound files. Other folders go through the real lookup.
      if (folder == "Sound") return fs::path(name);
      return ResolveGameResource(*rt->Resources, folder, name);
    };
    svc.PlaySound = [this](const fs::path&, const TLcfSound& s) { sounds.push_back(s.name); };
    InstallTitleScenes(*rt);
    InstallFaceSheet(*rt);
    InstallField(*rt);
    save = static_cast<TLcfgSaveData*>(rt->SaveData.get());
    save->Now = [this] { return now; };
    save->StartNewGame();
  }

  // One main-loop frame of `scene` with a key going down at its start.
  void FrameOf(TLcfScene& scene, int vk) {
    // A vk of 0 means a frame without a key.
    if (vk) keys.down[size_t(vk)] = true;
    rt->Input->Sample();
    rt->Input->Update();
    scene.Update();
    // The release is sampled as well, so the same key in the next frame counts as a new press.
    keys.down.reset();
    rt->Input->Sample();
  }

  fs::path SlotFile(int slot) const { return dir / SlotFileName(slot); }
  static std::vector<uint8_t> ReadAll(const fs::path& p) {
    // Stream buffer iterators take every byte, whitespace included. A file that can't be opened
    // gives an empty vector.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
    // Truncating matters when the new bytes are fewer than the old ones: no tail of the old file
    // stays behind.
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                std::streamsize(bytes.size()));
  }
};

}  // namespace vsk::test
