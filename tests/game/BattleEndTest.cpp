// The battle scene as the game wires it, on a database made in code: how a
// battle ends.
#include <gtest/gtest.h>

#include "battle/LGD_Monster.h"
#include "battle/LS_Battle.h"
#include "battle/PartyFixture.h"
#include "game/BattleSetup.h"
#include "game/GameInterpreters.h"
#include "game/SaveData.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_System.h"

namespace vsk {
namespace {

class NoFrames : public IFrameHost {
 public:
  int Lag() override { return 0; }
  int MaxLag() const override { return 20; }
  void Present() override {}
  void WaitFrame() override {}
  void ResetTiming() override {}
  TKivrelBoard& Board() override { return board; }
  TKivrelBoard board{320, 240};
};

struct BattleRig {
  NoFrames host;
  TGameRuntime rt{TCommandLine(), TGameFacts(), host};
  TLcfSystemGraphic graphic;
  TLcfgSaveData* data = nullptr;
  TLcfBattleScene* battle = nullptr;
  std::vector<int32_t> results;

  BattleRig() {
    rt.DataBase = std::make_unique<TLcfDataBase>();
    rt.Windows.Graphic = &graphic;
    graphic.System().SetSize(160, 80);
    TLcfDataBase& db = *rt.DataBase;
    test::BuildPartyDataBase(db);
    TLcfMonsterItem& slime = *db.monsters.Get(1);
    slime.name = "Slime";
    slime.maxHp = 50;
    slime.attack = 1;
    slime.agility = 1;
    TLcfMonGroupMonsterItem& member = *db.troops.Get(1)->members.Get(1);
    member.monsterId = 1;
    member.x = 100;
    member.y = 100;
    rt.SaveData = std::make_unique<TLcfgSaveData>(rt, [this](TLcfgSaveData& d) { return CreateGameInterpreters(rt, d); });
    data = static_cast<TLcfgSaveData*>(rt.SaveData.get());
    data->InitializeState();
    data->PartyInfo.AddMember(1);
    InstallBattle(rt);
    battle = static_cast<TLcfBattleScene*>(rt.Scenes[kSceneBattle].get());
    rt.BattleTest = TBattleTestSetup();
    rt.BattleTest.troopId = 1;
    rt.BattleTest.canEscape = true;
    rt.BattleTest.result.Write = [this](int32_t r) { results.push_back(r); };
    rt.System.Scene = kSceneBattle;
  }
};

TEST(BattleEnd, EndsOnceWhateverAsksAgain) {
  struct Case {
    const char* name;
    int first, second;  // results: 0 victory, 1 escape, 2 defeat, 3 other
  } cases[] = {
      {"a timer during the victory", 0, 3},
      {"the end command during the escape", 1, 3},
      {"a second victory", 0, 0},
  };
  for (const Case& c : cases) {
    BattleRig rig;
    rig.battle->Update();  // the start sequence
    ASSERT_NE(rig.battle->Troop(), nullptr) << c.name;
    EXPECT_THROW(rig.battle->EndBattle(c.first), ELcfBattleEnd) << c.name;
    const int32_t battles = rig.data->PartyInfo.battleCount;
    EXPECT_NO_THROW(rig.battle->EndBattle(c.second)) << c.name;
    EXPECT_EQ(rig.data->PartyInfo.battleCount, battles) << c.name;
    EXPECT_EQ(rig.results, std::vector<int32_t>{c.first}) << c.name;
    EXPECT_EQ(rig.battle->LastResult(), c.first) << c.name;
  }
}

}  // namespace
}  // namespace vsk
