#include "game/StandIns.h"

#include <iostream>

#include "data/LD_Event.h"
#include "field/LS_Field.h"
#include "game/SaveData.h"
#include "shell/GameRuntime.h"

namespace vsk {

namespace {

// Stores nothing: a save keeps no parallel script state until the
// interpreter exists.
class TEmptyRecord final : public TCatalogBaseItem {
 public:
  void DescribeChunk(int, TCatalogVarData&, bool) override {}
};

class TStandInParallel final : public IParallelScripter {
 public:
  bool IsRunning() const override { return running_; }
  void Begin(int32_t, const TLcfEventScriptList&) override { running_ = true; }
  void RunParallel() override {}
  void Clear() override { running_ = false; }
  TCatalogBaseItem& Record() override { return record_; }

 private:
  bool running_ = false;
  TEmptyRecord record_;
};

class TStandInInterpreters final : public IFieldInterpreters {
 public:
  explicit TStandInInterpreters(TLcfgSaveData& data) : data_(data) {}

  bool IsRunning() const override { return false; }

  void RunMain() override {
    if (TLcfgCommonEventItem* common = data_.CommonEvents.FirstAutostartReady())
      std::cerr << "vsk_rt: common event " << common->Id << " starts (autostart)\n";
    for (TLcfgEventItem& e : data_.Events) {
      if (!e.Started) continue;
      e.Started = 0;
      if (!e.Active) continue;
      std::cerr << "vsk_rt: event " << e.Id << " starts (trigger " << e.Trigger()
                << (e.StartedByKey ? ", by key" : "") << ")\n";
      Teleports(e);
      // The event ends at once: it turns back and moves on by itself.
      e.UpdateFacing();
      e.Paused = 0;
      break;
    }
  }

  std::unique_ptr<IParallelScripter> CreateParallel() override { return std::make_unique<TStandInParallel>(); }
  void UpdateCommonEvents() override { data_.CommonEvents.UpdateParallel(); }
  bool CommonEventReady() const override { return data_.CommonEvents.FirstAutostartReady() != nullptr; }

 private:
  // Doors keep working until the interpreter comes: the teleports of the
  // page are carried out, everything else is skipped.
  void Teleports(const TLcfgEventItem& e) {
    TLcfFieldScene* field = data_.FieldScene();
    if (!field || !e.Page) return;
    for (const TLcfEventScriptLine& line : e.Page->script.Lines())
      if (line.code == kTeleportCommand) {
        std::cerr << "vsk_rt: teleport to map " << line.Param(0) << " (" << line.Param(1) << ", " << line.Param(2)
                  << ")\n";
        field->RequestTeleport(line.Param(0), line.Param(1), line.Param(2), line.Param(3));
      }
  }

  static constexpr int32_t kTeleportCommand = 10810;
  TLcfgSaveData& data_;
};

// Goes back to the field at once.
class TStandInScene : public TLcfScene {
 public:
  using TLcfScene::TLcfScene;
  void Update() override { Runtime.System.Scene = kSceneField; }
};

class TStandInBattle final : public TLcfScene {
 public:
  using TLcfScene::TLcfScene;
  void Update() override {
    TBattleTestSetup& b = Runtime.BattleTest;
    std::cerr << "vsk_rt: battle with troop " << b.troopId << "\n";
    b.result(0);
    b.result = {};
    TLcfgSystem& system = Runtime.System;
    system.Scene = kSceneField;
    system.PlayMusic(system.beforeBattleMusic);
    if (Runtime.Facts.IsBattleTest) return;
    if (!b.screenWasBlack)
      if (TLcfScene* field = Runtime.Scene(kSceneField)) field->ShowTransition(system.Transition(tkBattleEndShow));
  }
};

class TStandInShop final : public TLcfScene {
 public:
  using TLcfScene::TLcfScene;
  void Update() override {
    Runtime.ShopResult(1);
    Runtime.ShopResult = {};
    Runtime.System.Scene = kSceneField;
  }
};

// The save screen; opened from the title to load, it goes back there.
class TStandInSaveScreen final : public TLcfScene {
 public:
  using TLcfScene::TLcfScene;
  void Update() override {
    Runtime.System.Scene = loading ? kSceneTitle : kSceneField;
    loading = false;
  }
  bool loading = false;
};

}  // namespace

std::unique_ptr<IFieldInterpreters> CreateStandInInterpreters(TLcfgSaveData& saveData) {
  return std::make_unique<TStandInInterpreters>(saveData);
}

void InstallStandInScenes(TGameRuntime& rt) {
  auto fill = [&rt](int id, std::unique_ptr<TLcfScene> scene) {
    if (!rt.Scenes[size_t(id)]) rt.Scenes[size_t(id)] = std::move(scene);
  };
  fill(kSceneMenu, std::make_unique<TStandInScene>(rt));
  fill(kSceneBattle, std::make_unique<TStandInBattle>(rt));
  fill(kSceneShop, std::make_unique<TStandInShop>(rt));
  fill(kSceneName, std::make_unique<TStandInScene>(rt));
  if (!rt.Scenes[kSceneSaveFile]) {
    auto save = std::make_unique<TStandInSaveScreen>(rt);
    TStandInSaveScreen* s = save.get();
    rt.OpenLoadScreen = [s] { s->loading = true; };
    rt.Scenes[kSceneSaveFile] = std::move(save);
  }
}

}  // namespace vsk
