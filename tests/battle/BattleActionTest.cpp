// What an action does on the battle scene, on a database made in code:
// skills of a skill subset, troop pages after an actor's action, switch
// items, pop-ups, the lines of skills and items, where actors stop, and
// ranged weapons.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/BattleSceneRig.h"
#include "script/EventCode.h"
#include "script/ScriptRig.h"

namespace vsk {
namespace {

using test::AddTroopPage;
using test::TBattleRig;
using A = TLcfgUnitActItem;

constexpr int32_t kBolt = 20;  // a damage skill of the first skill subset

TEST(BattleAction, SkillOfASkillSubsetIsANormalSkill) {
  // A game may put every skill under a subset command of its own: such a
  // skill is chosen, aimed and cast like one of type 0.
  struct Case {
    const char* name;
    bool monsterCasts;  // else the hero on auto
  } cases[] = {
      {"a monster casts it at the hero", true},
      {"the auto-battle chooses it and casts it at the monster", false},
  };
  for (const Case& c : cases) {
    TBattleRig rig([&](TLcfDataBase& db) {
      TLcfSkillItem& bolt = *db.skills.Get(kBolt);
      bolt.name = "Bolt";
      bolt.skillType = 4;
      bolt.scope = 0;
      bolt.affectHp = 1;
      bolt.power = 20;
      bolt.variance = 0;
      bolt.cost = 0;
      TLcfMonsterItem& slime = *db.monsters.Get(1);
      slime.defense = 999;  // a plain attack does nothing
      if (c.monsterCasts) {
        slime.agility = 200;
        TLcfMonsterActItem& cast = *slime.actions.Get(1);
        cast.kind = 1;
        cast.skillId = kBolt;
      } else {
        db.actors.Find(1)->autoBattle = 1;
      }
    });
    TLcfgPlayerItem& hero = rig.Actor(1);
    if (!c.monsterCasts) hero.LearnSkill(kBolt);
    rig.battle->Update();  // the start sequence
    TLcfgUnitItem& target = c.monsterCasts ? static_cast<TLcfgUnitItem&>(hero) : rig.Monster(0);
    const int32_t before = target.HP;
    EXPECT_TRUE(rig.RunUntil([&] { return target.HP < before; }, 600)) << c.name;
  }
}

}  // namespace
}  // namespace vsk
