/*
 * Recognises the battle commands among event lines and turns their parameters into calls on the
 * battle. The battle branch is dealt with first, because it must choose a side even when there is
 * no battle. The other commands are then consumed without effect if the battle is null. The result
 * says only whether the line was a battle command, not whether it changed anything.
 */
#include "script/BattleCommands.h"

#include "script/EventCode.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommands.h"
#include "shell/GameRuntime.h"

namespace vsk {

bool RunBattleCommand(TLcfgBaseScripter& s, IBattleCommands* b, const TLcfEventScriptLine& l) {
  using C = TScriptCommands;
  switch (l.code) {
    case ecFlee:
    case ecCombo:
    case ecMonsterHP:
    case ecMonsterSP:
    case ecMonsterState:
    case ecShowMonster:
    case ecBattleBackground:
    case ecBattleAnimation:
    case ecEndBattle: break;
    case ecBattleConditional: break;
    default: return false;
  }
  if (l.code == ecBattleConditional) {
    // Outside a battle the branch does not hold.
    bool holds = false;
    TLcfgSystem& sys = s.Host().Runtime->System;
    switch (l.Param(0)) {
      // Parameter 2 is 0 to ask for a switch that is on. With the switch on, 0 holds (true ==
      // true) and 1 does not (true == false).
      case 0: holds = (sys.GetSwitch(l.Param(1)) != 0) == (l.Param(2) == 0); break;
      case 1: {
        const int32_t other = l.Param(2) == 0 ? l.Param(3) : sys.GetVariable(l.Param(3));
        holds = CompareByOperator(l.Param(4), sys.GetVariable(l.Param(1)), other);
        break;
      }
      case 2:
      case 3:
      case 4:
      case 5: holds = b && b->Condition(l.Param(0), l.Param(1), l.Param(2)); break;
      default: break;
    }
    C::Branch(s, l, holds);
    return true;
  }
  // Still true, so the caller takes the line as handled.
  if (!b) return true;
  switch (l.code) {
    case ecFlee: b->Flee(l.Param(0), l.Param(1), l.paramCount() > 2 && l.Param(2) != 0); break;
    case ecCombo:
      // Actor ids below 1 name nobody.
      if (l.Param(0) >= 1) b->SetCombo(l.Param(0), l.Param(1), l.Param(2));
      break;
    case ecMonsterHP: {
      int32_t value = l.Param(3);
      // Only a variable is resolved here. A percentage passes through as it is, because it depends
      // on the monster's current HP, which the battle knows.
      if (l.Param(2) == 1) value = s.Host().Runtime->System.GetVariable(l.Param(3));
      b->ChangeMonsterHP(l.Param(0), l.Param(1) == 1, l.Param(2), value, l.Param(4) != 0);
      break;
    }
    case ecMonsterSP:
      b->ChangeMonsterMP(l.Param(0), l.Param(1) == 1, C::Operand(s, l.Param(2), l.Param(3)));
      break;
    case ecMonsterState: b->ChangeMonsterState(l.Param(0), l.Param(1) == 1, l.Param(2)); break;
    case ecShowMonster: b->ShowMonster(l.Param(0)); break;
    case ecBattleBackground: b->SetBackdrop(l.text); break;
    case ecBattleAnimation: {
      // A line with four parameters or fewer targets the monsters, whatever parameter 3 holds.
      const bool onActors = l.paramCount() > 4 && l.Param(3) == 1;
      const int32_t frames = b->PlayAnimation(l.Param(0), l.Param(1), onActors);
      // The script waits only if the line asks for it and something plays; the -1 for no animation
      // never becomes a wait.
      if (l.Param(2) != 0 && frames > 0) s.WaitFrames = frames;
      break;
    }
    case ecEndBattle: b->EndBattle(); break;
    default: break;
  }
  return true;
}

}  // namespace vsk
