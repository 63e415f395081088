#pragma once
// The battle scene as the game wires it (its interpreter, its services, the
// save data's party), on the party fixture's database with one troop of one
// slime, and no input: in the traditional layout an actor's command window
// waits for ever, so only actors on auto act, and a won or lost battle
// waits for ever on its message: keep the slime alive (a high defense) and
// the party too. Keys can be tapped (UseKeys): the command windows then take
// input, and every frame, nested ones too, can be watched (EachFrame).
// Pictures are absent unless a test writes them (WritePicture) into a game
// folder of the rig's own.
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/LGD_Monster.h"
#include "battle/LS_Battle.h"
#include "game/BattleSetup.h"
#include "game/GameInterpreters.h"
#include "game/SaveData.h"
#include "graphics/GR_System.h"
#include "graphics/ImageFile.h"
#include "graphics/KivrelPng.h"
#include "graphics/NoFrameHost.h"
#include "input/HeldKeys.h"
#include "input/MultiInput.h"
#include "platform/Clock.h"
#include "party/PartyFixture.h"
#include "shell/RuntimeData.h"

namespace vsk::test {

// Key codes of the decision key and the arrows.
constexpr int kVkDown = 40, kVkUp = 38, kVkZ = 90;

struct TBattleRig {
  TNoFrameHost host;
  THeldKeys keys;  // outlive the runtime's input
  TSimulatedClock clock;
  TGameRuntime rt{TCommandLine(), TGameFacts(), host};
  TLcfSystemGraphic graphic;
  TLcfgSaveData* data = nullptr;
  TLcfBattleScene* battle = nullptr;
  std::vector<int32_t> results;
  // Called after every frame: each nested frame and each main-loop one.
  std::function<void()> EachFrame;

  // `adjust` changes the database before the save data is built on it.
  explicit TBattleRig(const std::function<void(TLcfDataBase&)>& adjust = {}) {
    rt.DataBase = std::make_unique<TLcfDataBase>();
    rt.Windows.Graphic = &graphic;
    graphic.System().SetSize(160, 80);
    TLcfDataBase& db = *rt.DataBase;
    BuildPartyDataBase(db);
    TLcfMonsterItem& slime = *db.monsters.Get(1);
    slime.name = "Slime";
    slime.maxHp = 50;
    slime.attack = 1;
    slime.agility = 1;
    TLcfMonGroupMonsterItem& member = *db.troops.Get(1)->members.Get(1);
    member.monsterId = 1;
    member.x = 100;
    member.y = 100;
    // No pictures: the rig has no game folder to load them from.
    for (size_t i = 0; i < db.actors.Count(); ++i) {
      db.actors.Items(i)->charSetName.clear();
      db.actors.Items(i)->faceName.clear();
    }
    if (adjust) adjust(db);
    GameRandom().Seed(1);
    rt.SaveData = std::make_unique<TLcfgSaveData>(rt, [this](TLcfgSaveData& d) { return CreateGameInterpreters(rt, d); });
    data = static_cast<TLcfgSaveData*>(rt.SaveData.get());
    data->InitializeState();
    // The party is the hero alone.
    while (data->PartyInfo.MemberCount() > 0) data->PartyInfo.RemoveMember(data->PartyInfo.MemberId(0));
    data->PartyInfo.AddMember(1);
    InstallBattle(rt);
    battle = static_cast<TLcfBattleScene*>(rt.Scenes[kSceneBattle].get());
    rt.BattleTest = TBattleTestSetup();
    rt.BattleTest.troopId = 1;
    rt.BattleTest.canEscape = true;
    rt.BattleTest.result.Write = [this](int32_t r) { results.push_back(r); };
    rt.System.Scene = kSceneBattle;
    host.OnWait = [this] {
      if (rt.Input) rt.Input->Sample();
      if (EachFrame) EachFrame();
    };
  }

  ~TBattleRig() {
    std::error_code ec;
    if (!gameFolder_.empty()) std::filesystem::remove_all(gameFolder_, ec);
  }
  TBattleRig(const TBattleRig&) = delete;
  TBattleRig& operator=(const TBattleRig&) = delete;

  // A picture of one colour, width by height, as `folder`/`name`.png of the
  // rig's game folder, which from now on is where pictures are looked up
  // (before the battle starts for the troop's pictures).
  void WritePicture(const std::string& folder, const std::string& name, int width, int height) {
    namespace fs = std::filesystem;
    if (gameFolder_.empty()) {
      char pattern[] = "/tmp/vsk_battle_rig_XXXXXX";
      if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
      gameFolder_ = pattern;
      TRuntimeDataOptions options;
      options.gameFolder = gameFolder_;
      options.noRtp = true;
      rt.Resources = std::make_unique<TRuntimeData>(options);
    }
    fs::create_directories(gameFolder_ / folder);
    TKivrelBitmap picture;
    picture.SetFormat(8, width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) picture.ScanLine(y)[x] = 1;
    picture.Palette[1] = {200, 80, 40, 0};
    TMemoryStream png;
    WritePng(picture, png);
    png.SaveToFile(gameFolder_ / folder / (name + ".png"));
  }

  void UseKeys() {
    rt.Input = std::make_unique<TMultiInput>(keys, clock, false);
    TMultiInput* input = rt.Input.get();
    rt.Windows.Repeated = [input] { return input->Repeated(); };
    rt.Windows.Triggered = [input] { return input->Triggered(); };
    rt.Windows.Held = [input] { return input->Held(); };
  }
  // The key is down for the next main-loop frame and the frames nested in it.
  void Tap(int vk) { keys.down[size_t(vk)] = true; }

  TLcfgPlayerItem& Actor(int32_t id) { return data->Actors.Lookup(id); }
  TLcfgMonsterItem& Monster(int position) { return battle->Troop()->At(position); }
  bool MainEventsAllowed() {
    auto* interpreters = dynamic_cast<TGameInterpreters*>(data->Interpreters.get());
    return interpreters && interpreters->Main.EventsAllowed;
  }
  // Runs main-loop frames until `done` holds or the battle is over; false
  // when `frames` ran out first.
  bool RunUntil(const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      if (rt.System.Scene != kSceneBattle) return done();
      if (rt.Input) {
        rt.Input->Sample();
        rt.Input->Update();
      }
      battle->Update();
      keys.down.reset();
      if (EachFrame) EachFrame();
    }
    return done();
  }

 private:
  std::filesystem::path gameFolder_;
};

// A page of troop 1: its condition bits and its script.
inline TLcfBattleEventPageItem& AddTroopPage(TLcfDataBase& db, uint16_t flags, TLcfEventScriptList script) {
  TLcfMonGroupItem& troop = *db.troops.Get(1);
  TLcfBattleEventPageItem& page = *troop.battleEventPages.Get(int32_t(troop.battleEventPages.Count()) + 1);
  page.trigger.flags = flags;
  page.script = std::move(script);
  return page;
}

}  // namespace vsk::test
