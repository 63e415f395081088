/*
 * Runs event script lines for gold, items, members, levels, equipment and conditions through the
 * main interpreter and compares the party, the variables and the scene afterwards. PartyRig puts a
 * TFieldScriptWorld with the fixture's party in place of the recording fake world, so a command
 * travels from the interpreter through the world to the party. Table rows get a rig of their own,
 * so one row's changes cannot reach the next. Where an exception or a stop in mid-script is
 * expected, the test calls RunMain itself instead of running until idle.
 */
#include <gtest/gtest.h>

#include "common/Messages.h"
#include "common/VskError.h"
#include "field/LGD_Character.h"
#include "party/PartyFixture.h"
#include "script/FieldScriptWorld.h"
#include "ScriptRig.h"

namespace vsk {
namespace {

using namespace vsk::test;

// The script rig with the party fixture behind its world: actors 1 and 2
// in the party, 100 gold.
struct PartyRig : TScriptRig {
  TPartyWorld pw;
  TFieldContext field;
  // Has to stand after field, which its constructor takes: members are initialised in the order
  // they are declared.
  TFieldScriptWorld partyWorld{field, nullptr, nullptr};
  PartyRig() {
    partyWorld.Party = pw.party.get();
    // The base rig has already been built around its fake world, so commands reach the party from
    // here on.
    host.World = &partyWorld;
    pw.party->gold = 100;
  }
  void Run(std::vector<TLcfEventScriptLine> lines) {
    main.Push(Script(std::move(lines)));
    RunUntilIdle();
  }
};

TEST(PartyCommands, GoldItemsAndMembers) {
  PartyRig rig;

  rig.rt.System.SetVariable(1, 30);
  rig.Run({
      Line(ecChangeGold, 0, {1, 1, 1}),           // lose variable 1's amount
      Line(ecChangeItems, 0, {0, 0, kPotion, 0, 3}),
      Line(ecChangeItems, 0, {1, 0, kPotion, 0, 1}),
      Line(ecChangeParty, 0, {0, 0, 3}),
      Line(ecChangeParty, 0, {1, 0, 1}),
  });
  // 100 less the 30 held by variable 1 leaves 70; three potions gained and one lost leave 2.
  EXPECT_EQ(rig.pw.party->gold, 70);
  EXPECT_EQ(rig.pw.party->ItemCount(kPotion), 2);
  EXPECT_FALSE(rig.pw.party->IsMember(1));
  EXPECT_TRUE(rig.pw.party->IsMember(3));
}

TEST(PartyCommands, ActorTargets) {
  struct Case {
    std::vector<int32_t> target;
    std::vector<int32_t> raised;  // actors whose level went up
  } cases[] = {
      {{0, 0}, {1, 2}},  // every member
      {{1, 4}, {4}},     // one actor, in the party or not
      {{2, 5}, {3}},     // the actor in variable 5
  };
  for (const Case& c : cases) {
    PartyRig rig;
    rig.rt.System.SetVariable(5, 3);
    std::vector<int32_t> p = c.target;
    // The 2 is the number of levels, so a chosen actor goes from 1 to 3 while the rest stay at 1.
    p.insert(p.end(), {0, 0, 2, 0});
    rig.Run({Line(ecChangeLevel, 0, p)});
    // Looks at the untargeted actors too, so a level given to the wrong one is noticed.
    for (int32_t id = 1; id <= 5; ++id) {
      const bool raised = std::find(c.raised.begin(), c.raised.end(), id) != c.raised.end();
      EXPECT_EQ(rig.pw.Actor(id).level, raised ? 3 : 1) << "actor " << id;
    }
  }
}

TEST(PartyCommands, AMissingActorRaises) {
  // Four commands that name actor 9 at different places in their parameters must end in the same
  // message.
  for (const TLcfEventScriptLine& line :
       {Line(ecChangeHP, 0, {1, 9, 0, 0, 5}), Line(ecActorName, 0, {9}, "x"),
        Line(ecControlVariables, 0, {0, 1, 0, 0, 5, 9, 0}), Line(ecConditional, 0, {5, 9, 2, 1})}) {
    PartyRig rig;
    rig.main.Push(Script({line}));
    try {
      rig.main.RunMain();
      ADD_FAILURE() << line.code;
    } catch (const EVskError& e) {
      EXPECT_EQ(std::string(e.what()), Message(kMsgActor)) << line.code;
    }
  }
}

TEST(PartyCommands, SimulatedAttack) {
  struct Case {
    int32_t strength, defenseEffect, spiritEffect, variance;
    int32_t damage;
  } cases[] = {
      {100, 1000, 0, 0, 0},   // 100 - 1000 * 40 / 400
      {100, 400, 800, 0, 10},  // 100 - 40 - 50
      {10, 0, 0, 0, 10},
      {5, 1000, 0, 0, 0},     // never below 0
  };
  for (const Case& c : cases) {
    PartyRig rig;
    // Read before the attack, so the loss is measured from the actor's own starting HP.
    const int32_t hp = rig.pw.Actor(1).HP;
    // The closing 1 and 7 store the damage in variable 7. The variance is 0 in the four rows,
    // which keeps the result exact.
    rig.Run({Line(ecSimulatedAttack, 0, {1, 1, c.strength, c.defenseEffect, c.spiritEffect, c.variance, 1, 7})});
    EXPECT_EQ(rig.rt.System.GetVariable(7), c.damage) << c.strength;
    EXPECT_EQ(rig.pw.Actor(1).HP, hp - c.damage) << c.strength;
  }
}

TEST(PartyCommands, ActorValuesAndConditions) {
  PartyRig rig;
  rig.pw.Actor(2).SetName("Bea");
  rig.Run({
      Line(ecControlVariables, 0, {0, 1, 0, 0, 5, 2, 0}),  // level
      Line(ecControlVariables, 0, {0, 2, 0, 0, 5, 2, 4}),  // max HP
      Line(ecControlVariables, 0, {0, 3, 0, 0, 7, 2}),     // party size
      Line(ecConditional, 0, {5, 2, 1}, "Bea"),
      Tag("named", 1),
      Line(ecBlockEnd),
      Line(ecConditional, 0, {5, 4, 0}),
      Tag("in party", 1),
      Line(ecBlockEnd),
      Line(ecConditional, 0, {3, 100, 0}),
      Tag("gold", 1),
      Line(ecBlockEnd),
  });
  EXPECT_EQ(rig.rt.System.GetVariable(1), 1);
  EXPECT_EQ(rig.rt.System.GetVariable(2), rig.pw.Actor(2).MaxHP());
  EXPECT_EQ(rig.rt.System.GetVariable(3), 2);
  // Actor 4 is not in the party, so its branch is skipped. The party has exactly 100 gold and the
  // branch for 100 runs: the bound is included.
  EXPECT_EQ(rig.Trace(), "named gold");
}

TEST(PartyCommands, EquipmentSlotsOutOfRangeDoNothing) {
  PartyRig rig;
  rig.pw.party->GainItem(kSword, 1);
  rig.pw.party->GainItem(kHelm, 1);
  // Puts on a sword and a helm, then tries to take off slots 7 and -1; slots 0 and 3 must still be
  // filled.
  rig.Run({Line(ecChangeEquipment, 0, {1, 1, 0, 0, kSword}), Line(ecChangeEquipment, 0, {1, 1, 0, 0, kHelm}),
           Line(ecChangeEquipment, 0, {1, 1, 1, 7}), Line(ecChangeEquipment, 0, {1, 1, 1, -1})});
  EXPECT_EQ(rig.pw.Actor(1).EquipmentAt(0), kSword);
  EXPECT_EQ(rig.pw.Actor(1).EquipmentAt(3), kHelm);
  // Slot value 5, one past the last index, empties the five slots at once.
  rig.Run({Line(ecChangeEquipment, 0, {1, 1, 1, 5})});
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(rig.pw.Actor(1).EquipmentAt(slot), 0);
}

TEST(PartyCommands, AFallenPartyEndsTheGameOnTheField) {
  PartyRig rig;
  rig.rt.System.Scene = kSceneField;
  rig.main.Push(Script({Line(ecChangeHP, 0, {0, 0, 1, 0, 9999, 1}), Tag("after")}));
  rig.main.RunMain();
  EXPECT_EQ(rig.rt.System.Scene, kSceneGameOver);
  EXPECT_EQ(rig.Trace(), "");  // the scene changed: the script stops for the frame
  PartyRig survive;
  survive.Run({Line(ecChangeHP, 0, {0, 0, 1, 0, 9999, 0})});  // damage that may not kill
  EXPECT_EQ(survive.rt.System.Scene, kSceneField);
  // With the last value 0 the 9999 damage stops at 1 HP.
  EXPECT_EQ(survive.pw.Actor(1).HP, 1);
}

}  // namespace
}  // namespace vsk
