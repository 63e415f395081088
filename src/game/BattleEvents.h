#pragma once
// The troop's battle pages and the battle-only commands, between the
// battle scene and the event interpreter: which page starts (its
// conditions read the battle), the battle interpreter's frames, and the
// commands the interpreter hands to the battle.
#include <memory>
#include <vector>

#include "battle/BattleRules.h"
#include "battle/LS_Battle.h"
#include "script/BattleCommands.h"
#include "script/LGD_Scripter.h"

namespace vsk {

class TGameRuntime;
class TLcfgPartyInfo;
class TLcfgPlayer;

class TBattleEvents : public IBattleEvents, public IBattlePageWorld, public IBattleCommands {
 public:
  TBattleEvents(TGameRuntime& rt, TLcfBattleScene& scene, TLcfgPartyInfo& party, TLcfgPlayer& actors,
                IScriptWorld* world);

  TLcfgBattleScripter& Scripter() { return scripter_; }
  // The main interpreter's flag that lets it run: the party fleeing by
  // command clears it, and every reset of the battle sets it again.
  bool* MainEventsAllowed = nullptr;

  // IBattleEvents
  void Reset() override;
  void ClearPageFlags() override;
  bool StartNextPage(int kind, const TLcfgUnitItem* acting) override;
  bool Running() const override { return scripter_.IsRunning(); }
  void RunFrame() override;
  void StopPage() override { scripter_.Clear(); }
  void BattleOver() override;

  // IBattlePageWorld
  bool SwitchOn(int32_t id) const override;
  int32_t Variable(int32_t id) const override;
  int64_t PartyTurns() const override;
  int32_t FatiguePercent() const override;
  bool HasActingBattler() const override { return acting_ != nullptr; }
  bool ActingIsMonster(int32_t index) const override;
  bool ActingIsActor(int32_t id) const override;
  bool MonsterHp(int32_t index, int64_t& hp, int64_t& maxHp) const override;
  bool ActorHp(int32_t id, int64_t& hp, int64_t& maxHp) const override;
  bool MonsterTurns(int32_t index, int64_t& turns) const override;
  bool ActorTurns(int32_t id, int64_t& turns) const override;
  bool ActorLastCommand(int32_t id, int32_t& command) const override;

  // IBattleCommands
  void Flee(int32_t who, int32_t position, bool keepSurrounded) override;
  void SetCombo(int32_t actorId, int32_t command, int32_t count) override;
  void ChangeMonsterHP(int32_t position, bool decrease, int32_t operand, int32_t value, bool mayKill) override;
  void ChangeMonsterMP(int32_t position, bool decrease, int32_t value) override;
  void ChangeMonsterState(int32_t position, bool remove, int32_t stateId) override;
  void ShowMonster(int32_t position) override;
  void SetBackdrop(const std::string& name) override;
  int32_t PlayAnimation(int32_t animationId, int32_t target, bool onActors) override;
  bool Condition(int32_t kind, int32_t a, int32_t b) override;
  void EndBattle() override;
  int32_t MonsterValue(int32_t position, int32_t what) const override;
  void PartyChanged() override;

 private:
  TGameRuntime& rt_;
  TLcfBattleScene& scene_;
  TLcfgPartyInfo& party_;
  TLcfgPlayer& actors_;
  TScriptHost host_;
  TLcfgBattleScripter scripter_;
  // One flag per page of the troop, however many pages it has.
  std::vector<uint8_t> pageDone_;
  const TLcfgUnitItem* acting_ = nullptr;
};

}  // namespace vsk
