// The battle-only commands as the interpreter hands them to the battle, and
// what they do with no battle at all.
#include <gtest/gtest.h>

#include "ScriptRig.h"
#include "script/EventCode.h"

namespace vsk {
namespace {

// Operand kind 8 takes a position and a number for the value to read: in the fake battle, position
// 1 with 7 gives 800. A position that is not there and a missing battle both give 0 instead of an
// error.
TEST(BattleCommands, MonsterOperandReadsTheBattleAndZeroWithoutOne) {
  struct Case {
    const char* name;
    bool inBattle;
    int32_t position, what, expected;
  } cases[] = {
      {"HP of the second monster", true, 1, 0, 100},
      {"its agility", true, 1, 7, 800},
      {"a position the battle does not have", true, 5, 0, 0},
      {"no battle", false, 1, 0, 0},
  };
  for (const Case& c : cases) {
    TScriptRig rig;
    TFakeBattle battle;
    if (c.inBattle) rig.host.Battle = &battle;
    // Starting from 7 shows that an expected 0 was really written and not just left over.
    rig.rt.System.SetVariable(3, 7);
    rig.main.Push(Script({Line(ecControlVariables, 0, {0, 3, 0, 0, 8, c.position, c.what})}));
    rig.main.RunMain();
    EXPECT_EQ(rig.rt.System.GetVariable(3), c.expected) << c.name;
  }
}

// Runs each command with a battle and without one. With a battle the log must hold exactly the
// listed call, and without one nothing. Either way the script has to reach its next line, so a
// battle command outside a battle is skipped and does not stop the event.
TEST(BattleCommands, ReachTheBattleOnlyWhenThereIsOne) {
  struct Case {
    const char* name;
    TLcfEventScriptLine line;
    const char* call;  // empty: the battle is not asked
  } cases[] = {
      {"the party flees", Line(ecFlee, 0, {0, 0}), "flee 0 0"},
      {"one monster flees, kept in a surround", Line(ecFlee, 0, {2, 1, 1}), "flee 2 1 keep"},
      {"a combo", Line(ecCombo, 0, {2, 1, 3}), "combo 2 1 3"},
      {"a combo for actor 0 names nobody", Line(ecCombo, 0, {0, 1, 3}), ""},
      {"a combo for a negative actor", Line(ecCombo, 0, {-4, 1, 3}), ""},
      {"the battle ends", Line(ecEndBattle), "end"},
      {"a monster's HP", Line(ecMonsterHP, 0, {0, 1, 0, 5, 1}), "hp"},
      {"a monster's SP", Line(ecMonsterSP, 0, {0, 1, 0, 5}), "mp"},
      {"a monster's state", Line(ecMonsterState, 0, {0, 0, 2}), "state"},
      {"a hidden monster shows", Line(ecShowMonster, 0, {1}), "show"},
      {"the background", Line(ecBattleBackground, 0, {}, "Cave"), "backdrop"},
      {"an animation in battle", Line(ecBattleAnimation, 0, {1, -1, 1}), "animation"},
  };
  for (const Case& c : cases) {
    for (bool inBattle : {true, false}) {
      TScriptRig rig;
      TFakeBattle battle;
      if (inBattle) rig.host.Battle = &battle;
      rig.main.Push(Script({c.line, Tag("after")}));
      rig.main.RunMain();
      // The log stays empty for two reasons: no battle is attached, or the command is dropped
      // before it gets there, as a combo for actor 0 or -4 is.
      const std::vector<std::string> expected =
          inBattle && *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
      EXPECT_EQ(battle.calls, expected) << c.name << (inBattle ? " in battle" : " outside");
      EXPECT_EQ(rig.trace, std::vector<std::string>{"after"}) << c.name;
    }
  }
}

TEST(BattleCommands, BattleBranchAsksTheBattleOnlyInOne) {
  // Kinds 2 to 5 read the battle; without one they do not hold. Switches
  // and variables hold anywhere.
  struct Case {
    const char* name;
    std::vector<int32_t> params;
    bool asks;
  } cases[] = {
      {"an actor acting normally", {2, 1}, true},
      {"a monster acting normally", {3, 0}, true},
      {"the last target", {4, 0}, true},
      {"the last command", {5, 1, 1}, true},
  };
  for (const Case& c : cases) {
    for (bool inBattle : {true, false}) {
      TScriptRig rig;
      TFakeBattle battle;
      if (inBattle) rig.host.Battle = &battle;
      // Each branch has its own tag, so the trace tells which one ran. The fake battle lets every
      // condition it is asked about hold, so "then" runs in battle and "else" outside.
      rig.main.Push(Script({Line(ecBattleConditional, 0, c.params), Tag("then", 1), Line(ecBattleElse), Tag("else", 1),
                            Line(ecBlockEnd), Tag("after")}));
      rig.main.RunMain();
      // The battle logs the kind it was asked about, which is the first parameter: {5, 1, 1} gives
      // "condition 5".
      const std::vector<std::string> calls =
          inBattle ? std::vector<std::string>{"condition " + std::to_string(c.params[0])} : std::vector<std::string>{};
      EXPECT_EQ(battle.calls, calls) << c.name;
      const std::vector<std::string> trace{inBattle ? "then" : "else", "after"};
      EXPECT_EQ(rig.trace, trace) << c.name << (inBattle ? " in battle" : " outside");
    }
  }
}

}  // namespace
}  // namespace vsk
