/*
 * Ends a scene in one Update: it reports a result to whoever opened the scene, where one is waited
 * for, and sets System.Scene so that another scene takes over. InstallStandInScenes hands these
 * scenes to the runtime, which owns them from then on. A slot that already holds a scene keeps it.
 */
#include "game/StandIns.h"

#include <iostream>

#include "shell/GameRuntime.h"

namespace vsk {

namespace {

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
    // A battle test has no field to reveal, so it stops once the result is delivered and the scene
    // changed.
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

void InstallStandInScenes(TGameRuntime& rt) {
  auto fill = [&rt](int id, std::unique_ptr<TLcfScene> scene) {
    if (!rt.Scenes[size_t(id)]) rt.Scenes[size_t(id)] = std::move(scene);
  };
  fill(kSceneBattle, std::make_unique<TStandInBattle>(rt));
  fill(kSceneShop, std::make_unique<TStandInShop>(rt));
  fill(kSceneName, std::make_unique<TStandInScene>(rt));
  // Not done through fill: OpenLoadScreen may be replaced only together with the scene. It keeps a
  // bare pointer to it, so the slot must hold this scene as long as the callback can run.
  if (!rt.Scenes[kSceneSaveFile]) {
    auto save = std::make_unique<TStandInSaveScreen>(rt);
    TStandInSaveScreen* s = save.get();
    rt.OpenLoadScreen = [s] { s->loading = true; };
    rt.Scenes[kSceneSaveFile] = std::move(save);
  }
}

}  // namespace vsk
