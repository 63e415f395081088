/*
 * Joins the script interface to three sources: the field context, the party pointer and a set of
 * callbacks. The world is built from the field, the pictures and the teleport list, and Party may
 * be set later. From then on the party answers directly, and the hooks for gold, timers, counters
 * and actors are no longer asked. The hooks for screens, teleports, shops and the inn stay in use
 * either way.
 */
#pragma once
// The script world over the field's objects: map events, the party leader,
// the vehicles, the map, the screen, the pictures and the teleport list.
// What belongs to the field scene, the party or the other scenes comes
// through hooks that the composition root fills; an empty hook does nothing.
#include <functional>
#include <string>
#include <vector>

#include "script/ScriptWorld.h"

namespace vsk {

struct TFieldContext;
class TLcfgCharacter;

// The world tests each callback before calling it. With an empty one a question is answered with
// 0, false or an empty text.
struct TFieldScriptHooks {
  std::function<void(int32_t map, int32_t x, int32_t y, int32_t direction)> RequestTeleport;
  // The result goes back to the caller unchanged, and an empty hook counts as false;
  // RequestLoadScreen works the same way.
  std::function<bool()> TeleportNow;
  std::function<void(int32_t type)> EraseScreen;
  std::function<void(int32_t type)> ShowScreen;
  std::function<void()> InnRest;
  std::function<void(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h)> PlayMovie;
  std::function<void(int32_t kind, int32_t set, const std::vector<int32_t>& goods)> RequestShop;
  std::function<void(int32_t actor, int32_t set, bool show)> RequestNameInput;
  std::function<void()> RequestSaveScreen;
  std::function<bool()> RequestLoadScreen;
  // The party's side (gold, timers, counters, actors).
  std::function<int32_t()> Gold;
  // Called only while Party is null, like the other hooks from Gold down to ActorHasState.
  std::function<void(int32_t)> GainGold;
  std::function<void(int32_t)> LoseGold;
  std::function<int32_t()> PartySize;
  std::function<int32_t(int32_t item)> EquippedCount;
  // On the party's side the code picks 0 battles, 1 victories, 2 defeats or 3 escapes; a hook
  // should use the same codes.
  std::function<int32_t(int32_t by)> BattleCount;
  std::function<void(int32_t timer, int32_t seconds)> SetTimer;
  std::function<void(int32_t timer, bool shown, bool inBattle)> StartTimer;
  std::function<void(int32_t timer)> StopTimer;
  // The codes are those of TFieldScriptWorld::ActorValue: 0 to 9 for level, experience, HP, MP,
  // the two maximums and the four parameters, 10 to 14 for equipment.
  std::function<int32_t(int32_t actor, int32_t by)> ActorValue;
  // Actor 0 arrives here unchanged; only the party's branch of ActorName turns it into the
  // leader's id.
  std::function<std::string(int32_t actor)> ActorName;
  std::function<bool(int32_t actor, int32_t skill)> ActorKnowsSkill;
  std::function<bool(int32_t actor, int32_t item)> ActorEquips;
  std::function<bool(int32_t actor, int32_t state)> ActorHasState;
};

class TFieldScriptWorld : public IScriptWorld {
 public:
  // Nothing is owned: the field, the pictures and the teleport list must outlive this object. The
  // last two are only handed on to callers.
  TFieldScriptWorld(TFieldContext& field, TLcfgPicture* pictures, TLcfgTeleport* teleports)
      : field_(field), pictures_(pictures), teleports_(teleports) {}
  TFieldScriptHooks Hooks;
  // The party and its actors, once the save data holds them; the hooks
  // answer for the party until then.
  TLcfgPartyInfo* Party = nullptr;
  // Null until Party is set, so callers must check it.
  TLcfgPartyInfo* PartyInfo() override { return Party; }

  void RefreshPages() override;
  std::optional<TStartedEvent> TakeStartedEvent() override;
  bool EventActive(int32_t id) override;
  void EraseEvent(int32_t id) override;
  void EndEventRun(int32_t id) override;
  IMapCharacter* Character(int32_t ref) override;
  int32_t Facing(int32_t ref) override;
  int32_t CharacterMapId(int32_t ref) override;
  bool AnyRouteRunning() override;
  bool PartyInTransit() override;
  void EndLeaderRoute() override;

  TFieldContext* Field() override { return &field_; }
  TLcfgPicture* Pictures() override { return pictures_; }
  TLcfgTeleport* Teleports() override { return teleports_; }
  void RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) override;
  bool TeleportNow() override { return Hooks.TeleportNow && Hooks.TeleportNow(); }
  void EraseScreen(int32_t type) override;
  void ShowScreen(int32_t type) override;
  void PlayMovie(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) override;
  void RequestShop(int32_t kind, int32_t set, const std::vector<int32_t>& goods) override;
  void RequestNameInput(int32_t actor, int32_t set, bool show) override;
  void RequestSaveScreen() override;
  bool RequestLoadScreen() override { return Hooks.RequestLoadScreen && Hooks.RequestLoadScreen(); }

  int32_t Gold() override;
  void GainGold(int32_t n) override;
  void LoseGold(int32_t n) override;
  void InnRest() override;
  int32_t PartySize() override;
  int32_t VehicleKind() override;
  int32_t TimerSeconds(int32_t timer) override;
  void SetTimer(int32_t timer, int32_t seconds) override;
  void StartTimer(int32_t timer, bool shown, bool inBattle) override;
  void StopTimer(int32_t timer) override;
  int32_t BattleCount(int32_t by) override;
  int32_t ItemCount(int32_t item) override;
  int32_t EquippedCount(int32_t item) override;
  int32_t ActorValue(int32_t actor, int32_t by) override;
  bool ActorInParty(int32_t actor) override;
  std::string ActorName(int32_t actor) override;
  bool ActorKnowsSkill(int32_t actor, int32_t skill) override;
  bool ActorEquips(int32_t actor, int32_t item) override;
  bool ActorHasState(int32_t actor, int32_t state) override;

 private:
  // Shared by Character, Facing and CharacterMapId, and may return null. CharacterRef in the
  // interpreter turns that null into an error.
  TLcfgCharacter* CharacterOf(int32_t ref);
  TFieldContext& field_;
  TLcfgPicture* pictures_;
  TLcfgTeleport* teleports_;
};

}  // namespace vsk
