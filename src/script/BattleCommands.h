#pragma once
// The battle-only event commands (making battlers flee, combos, monster HP,
// MP, states and appearance, the background, animations, the battle
// branch, ending the battle). The battle scene answers them through
// IBattleCommands; without one, outside a battle, they do nothing.
#include <cstdint>
#include <string>

#include "data/LD_Event.h"

namespace vsk {

class TLcfgBaseScripter;

class IBattleCommands {
 public:
  virtual ~IBattleCommands() = default;
  // p0 who (0 party, 1 all monsters, 2 one monster), p1 the monster,
  // `keepSurrounded` the third parameter when present.
  virtual void Flee(int32_t who, int32_t position, bool keepSurrounded) = 0;
  virtual void SetCombo(int32_t actorId, int32_t command, int32_t count) = 0;
  // Operand 0 constant, 1 variable (already read), 2 percent of current HP.
  virtual void ChangeMonsterHP(int32_t position, bool decrease, int32_t operand, int32_t value, bool mayKill) = 0;
  virtual void ChangeMonsterMP(int32_t position, bool decrease, int32_t value) = 0;
  virtual void ChangeMonsterState(int32_t position, bool remove, int32_t stateId) = 0;
  virtual void ShowMonster(int32_t position) = 0;
  virtual void SetBackdrop(const std::string& name) = 0;
  // Frames to wait for the animation, or -1 when nothing plays.
  virtual int32_t PlayAnimation(int32_t animationId, int32_t target, bool onActors) = 0;
  // Kinds 2 to 5 of the battle branch.
  virtual bool Condition(int32_t kind, int32_t a, int32_t b) = 0;
  virtual void EndBattle() = 0;
  // A value of the monster at `position` for variable operations: 0 HP,
  // 1 SP, 2 maximum HP, 3 maximum SP, 4 attack, 5 defense, 6 spirit,
  // 7 agility; 0 for a position or a value that is not there.
  virtual int32_t MonsterValue(int32_t position, int32_t what) const = 0;
  // The party's members changed (10330): the battle takes new members in
  // as battlers and lets removed ones go.
  virtual void PartyChanged() {}
};

// Runs a battle-only command; false when `line` is not one.
bool RunBattleCommand(TLcfgBaseScripter& s, IBattleCommands* battle, const TLcfEventScriptLine& line);

}  // namespace vsk
