// The battle scene as the game wires it, on a database made in code: how a
// battle ends.
#include <gtest/gtest.h>

#include "battle/BattleSceneRig.h"

namespace vsk {
namespace {

using test::TBattleRig;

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
    TBattleRig rig;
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
