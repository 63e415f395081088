#pragma once
// What event scripts need of the map, its characters and the party. The
// field and the party implement it; every operation has a harmless default
// so that scripts run (and tests build) before a piece is wired in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vsk {

class IMapCharacter;
class TLcfEventScriptList;
class TLcfgPartyInfo;
class TLcfgPicture;
class TLcfgTeleport;
struct TFieldContext;

// A map event that asked to start, as the main interpreter takes it.
struct TStartedEvent {
  int32_t Id = 0;
  bool ByKey = false;
  // The event's current page script; valid until the next call into the world.
  const TLcfEventScriptList* Commands = nullptr;
};

class IScriptWorld {
 public:
  virtual ~IScriptWorld() = default;

  // ---- map events
  // Every map event selects its page again.
  virtual void RefreshPages() {}
  // The first started, active map event in list order; every started event
  // met on the way has its flag cleared. None when no event started.
  virtual std::optional<TStartedEvent> TakeStartedEvent() { return std::nullopt; }
  // A map event that is not erased (true for id 0: common events).
  virtual bool EventActive(int32_t) { return true; }
  // Erase an event until its map is entered again.
  virtual void EraseEvent(int32_t) {}
  // The event that ran the main script turns back and may move again.
  virtual void EndEventRun(int32_t) {}
  // The character a reference names (10001..10004 or a map event id); none
  // when it is not on the map.
  virtual IMapCharacter* Character(int32_t) { return nullptr; }
  // Facing 0 up, 1 right, 2 down, 3 left, and the map the character is on.
  virtual int32_t Facing(int32_t) { return 2; }
  virtual int32_t CharacterMapId(int32_t) { return 0; }
  // A forced route of some character runs and is not done yet.
  virtual bool AnyRouteRunning() { return false; }
  // The party leader boards or leaves a vehicle, or the airship rises or lands.
  virtual bool PartyInTransit() { return false; }
  // The party leader's forced route ends (the test play's abort key).
  virtual void EndLeaderRoute() {}

  // ---- the field's objects; none until the field is wired in
  virtual TFieldContext* Field() { return nullptr; }
  virtual TLcfgPicture* Pictures() { return nullptr; }
  virtual TLcfgTeleport* Teleports() { return nullptr; }
  // The party and its actors; none until the party is wired in.
  virtual TLcfgPartyInfo* PartyInfo() { return nullptr; }
  // A teleport for the end of the frame (direction 0 keeps, 1..4 up, right,
  // down, left); TeleportNow carries a pending one out at once and answers
  // whether the map changed.
  virtual void RequestTeleport(int32_t /*map*/, int32_t /*x*/, int32_t /*y*/, int32_t /*direction*/) {}
  virtual bool TeleportNow() { return false; }
  // The field scene's screen transitions (the type already resolved).
  virtual void EraseScreen(int32_t) {}
  virtual void ShowScreen(int32_t) {}
  // The movie in the "Movie" folder, played to its end.
  virtual void PlayMovie(const std::string&, int32_t, int32_t, int32_t, int32_t) {}
  // Scene requests, stored for the scene that answers them.
  virtual void RequestShop(int32_t /*kind*/, int32_t /*message set*/, const std::vector<int32_t>& /*goods*/) {}
  virtual void RequestNameInput(int32_t /*actor*/, int32_t /*character set*/, bool /*show name*/) {}
  virtual void RequestSaveScreen() {}
  // Puts the save/load scene in load mode, returning to the map on cancel;
  // false where no load screen can open.
  virtual bool RequestLoadScreen() { return false; }

  // ---- party and actors
  virtual int32_t Gold() { return 0; }
  virtual void GainGold(int32_t) {}
  virtual void LoseGold(int32_t) {}
  // The inn's rest: the field fades, heals the party and plays the inn music.
  virtual void InnRest() {}
  virtual int32_t PartySize() { return 0; }
  // 0 none, 1 boat, 2 ship, 3 airship.
  virtual int32_t VehicleKind() { return 0; }
  // Timers 0 and 1 (the first and the second).
  virtual int32_t TimerSeconds(int32_t) { return 0; }
  virtual void SetTimer(int32_t, int32_t /*seconds*/) {}
  virtual void StartTimer(int32_t, bool /*shown*/, bool /*in battle*/) {}
  virtual void StopTimer(int32_t) {}
  // by: 0 battles, 1 victories, 2 defeats, 3 escapes.
  virtual int32_t BattleCount(int32_t) { return 0; }
  virtual int32_t ItemCount(int32_t) { return 0; }
  virtual int32_t EquippedCount(int32_t) { return 0; }
  // by: 0 level, 1 experience, 2 HP, 3 SP, 4 max HP, 5 max SP, 6 attack,
  // 7 defense, 8 spirit, 9 agility, 10..14 equipment slots. Raises the
  // missing-actor error for an actor that does not exist.
  virtual int32_t ActorValue(int32_t, int32_t) { return 0; }
  virtual bool ActorInParty(int32_t) { return false; }
  virtual std::string ActorName(int32_t) { return {}; }
  virtual bool ActorKnowsSkill(int32_t, int32_t) { return false; }
  virtual bool ActorEquips(int32_t, int32_t) { return false; }
  virtual bool ActorHasState(int32_t, int32_t) { return false; }
};

}  // namespace vsk
