/*
 * Answers what the event interpreters ask of the game world. Questions about characters, events
 * and routes go to the field's objects, found by a reference number. Questions about gold, timers,
 * counters and actors go to the party when it is set, otherwise to a hook or a function of the
 * field context, and in the end to a neutral value such as 0, false or an empty text. Requests for
 * screens, shops and teleports go out through hooks.
 */
#include "script/FieldScriptWorld.h"

#include "data/LD_Event.h"
#include "field/LGD_Character.h"
#include "field/LGD_Event.h"
#include "field/LGD_Party.h"
#include "field/LGD_Ship.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace vsk {

// The leader and the three vehicles have fixed reference numbers; any other number is looked up as
// a map event id. The result is null when the object is missing, so callers must check it.
TLcfgCharacter* TFieldScriptWorld::CharacterOf(int32_t ref) {
  switch (ref) {
    case kRefPartyLeader: return field_.Party;
    case kRefBoat: return field_.Vehicles[0];
    case kRefShip: return field_.Vehicles[1];
    case kRefAirship: return field_.Vehicles[2];
    default: return field_.Events ? field_.Events->Find(ref) : nullptr;
  }
}

void TFieldScriptWorld::RefreshPages() {
  if (field_.Events) field_.Events->RefreshPages();
}

// Hands out at most one started event per call, in list order; those behind it keep their flags
// for a later call. Started is cleared before the checks, so an event that is inactive or has no
// page loses its start instead of keeping it for later.
std::optional<TStartedEvent> TFieldScriptWorld::TakeStartedEvent() {
  if (!field_.Events) return std::nullopt;
  for (TLcfgEventItem& ev : *field_.Events) {
    if (!ev.Started) continue;
    ev.Started = 0;
    if (!ev.Active || !ev.Page) continue;
    // Only the address of the page's script is returned; StartNext puts the commands into a frame
    // of its own at once.
    return TStartedEvent{ev.Id, ev.StartedByKey != 0, &ev.Page->script};
  }
  return std::nullopt;
}

bool TFieldScriptWorld::EventActive(int32_t id) {
  // StartNext pushes common events with id 0. They have no map event that could be erased, so they
  // count as active; otherwise RunParallel would stop such a script after each line.
  if (id == 0) return true;
  const TLcfgEventItem* ev = field_.Events ? field_.Events->Find(id) : nullptr;
  return ev && ev->Active;
}

// Clearing Active makes EventActive false and lets TakeStartedEvent pass the event over.
void TFieldScriptWorld::EraseEvent(int32_t id) {
  if (TLcfgEventItem* ev = field_.Events ? field_.Events->Find(id) : nullptr) ev->Active = 0;
}

void TFieldScriptWorld::EndEventRun(int32_t id) {
  if (TLcfgEventItem* ev = field_.Events ? field_.Events->Find(id) : nullptr) {
    ev->UpdateFacing();
    ev->Paused = 0;
  }
}

IMapCharacter* TFieldScriptWorld::Character(int32_t ref) { return CharacterOf(ref); }

int32_t TFieldScriptWorld::Facing(int32_t ref) {
  const TLcfgCharacter* c = CharacterOf(ref);
  return c ? c->Facing : 2;
}

int32_t TFieldScriptWorld::CharacterMapId(int32_t ref) {
  const TLcfgCharacter* c = CharacterOf(ref);
  if (!c) return 0;
  // Map events stand on the party's map.
  if (ref >= kRefPartyLeader && ref <= kRefAirship) return c->MapId;
  return field_.Party ? field_.Party->MapId : 0;
}

// ExecuteOne holds a script that waits for movement as long as this is true. Only forced routes
// that are not yet done count, so a character moving by itself does not block the script.
bool TFieldScriptWorld::AnyRouteRunning() {
  auto running = [](const TLcfgCharacter* c) { return c && c->RouteForced && !c->RouteDone; };
  if (running(field_.Party)) return true;
  // A vehicle on another map does not update, so its route would never end.
  const int32_t map = field_.Party ? field_.Party->MapId : 0;
  for (const TLcfgShip* v : field_.Vehicles)
    if (v && v->MapId == map && running(v)) return true;
  if (field_.Events)
    for (const TLcfgEventItem& ev : *field_.Events)
      if (running(&ev)) return true;
  return false;
}

bool TFieldScriptWorld::PartyInTransit() {
  const TLcfgParty* p = field_.Party;
  return p && (p->Boarding || p->Leaving || p->AltitudeChanging());
}

void TFieldScriptWorld::EndLeaderRoute() {
  if (field_.Party) field_.Party->EndForcedRoute();
}

void TFieldScriptWorld::RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) {
  if (Hooks.RequestTeleport) Hooks.RequestTeleport(map, x, y, direction);
}
void TFieldScriptWorld::EraseScreen(int32_t type) {
  if (Hooks.EraseScreen) Hooks.EraseScreen(type);
}
void TFieldScriptWorld::ShowScreen(int32_t type) {
  if (Hooks.ShowScreen) Hooks.ShowScreen(type);
}
void TFieldScriptWorld::PlayMovie(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (Hooks.PlayMovie) Hooks.PlayMovie(name, x, y, w, h);
}
void TFieldScriptWorld::RequestShop(int32_t kind, int32_t set, const std::vector<int32_t>& goods) {
  if (Hooks.RequestShop) Hooks.RequestShop(kind, set, goods);
}
void TFieldScriptWorld::RequestNameInput(int32_t actor, int32_t set, bool show) {
  if (Hooks.RequestNameInput) Hooks.RequestNameInput(actor, set, show);
}
void TFieldScriptWorld::RequestSaveScreen() {
  if (Hooks.RequestSaveScreen) Hooks.RequestSaveScreen();
}
int32_t TFieldScriptWorld::Gold() {
  if (Party) return Party->gold;
  return Hooks.Gold ? Hooks.Gold() : 0;
}
void TFieldScriptWorld::GainGold(int32_t n) {
  if (Party)
    Party->GainGold(n);
  else if (Hooks.GainGold)
    Hooks.GainGold(n);
}
void TFieldScriptWorld::LoseGold(int32_t n) {
  if (Party)
    Party->LoseGold(n);
  else if (Hooks.LoseGold)
    Hooks.LoseGold(n);
}
void TFieldScriptWorld::InnRest() {
  if (Hooks.InnRest) Hooks.InnRest();
}
int32_t TFieldScriptWorld::PartySize() {
  if (Party) return Party->MemberCount();
  return Hooks.PartySize ? Hooks.PartySize() : 0;
}

int32_t TFieldScriptWorld::VehicleKind() {
  const TLcfgParty* p = field_.Party;
  // Gives 0 unless the party is aboard, whatever kind the party object still holds.
  return p && p->Aboard ? p->VehicleKind_ : 0;
}

int32_t TFieldScriptWorld::TimerSeconds(int32_t timer) {
  if (Party) return Party->TimerSeconds(timer);
  // The field numbers its timers from 1 and counts frames, 60 to the second: timer 0 asks for
  // TimerFrames(1), and 150 frames give 2 seconds, the rest being dropped.
  return field_.TimerFrames ? field_.TimerFrames(timer + 1) / 60 : 0;
}
void TFieldScriptWorld::SetTimer(int32_t timer, int32_t seconds) {
  if (Party)
    Party->SetTimer(timer, seconds);
  else if (Hooks.SetTimer)
    Hooks.SetTimer(timer, seconds);
}
void TFieldScriptWorld::StartTimer(int32_t timer, bool shown, bool inBattle) {
  if (Party)
    Party->StartTimer(timer, shown, inBattle);
  else if (Hooks.StartTimer)
    Hooks.StartTimer(timer, shown, inBattle);
}
void TFieldScriptWorld::StopTimer(int32_t timer) {
  if (Party)
    Party->StopTimer(timer);
  else if (Hooks.StopTimer)
    Hooks.StopTimer(timer);
}
int32_t TFieldScriptWorld::BattleCount(int32_t by) {
  // With a party, a code outside 0 to 3 gives 0; without one the hook gets the code unchecked.
  if (Party) {
    switch (by) {
      case 0: return Party->battleCount;
      case 1: return Party->victoryCount;
      case 2: return Party->defeatCount;
      case 3: return Party->escapeCount;
      default: return 0;
    }
  }
  return Hooks.BattleCount ? Hooks.BattleCount(by) : 0;
}
int32_t TFieldScriptWorld::ItemCount(int32_t item) {
  if (Party) return Party->ItemCount(item);
  return field_.ItemCount ? field_.ItemCount(item) : 0;
}
int32_t TFieldScriptWorld::EquippedCount(int32_t item) {
  if (Party) return Party->EquippedCount(item);
  return Hooks.EquippedCount ? Hooks.EquippedCount(item) : 0;
}

int32_t TFieldScriptWorld::ActorValue(int32_t actor, int32_t by) {
  if (!Party) return Hooks.ActorValue ? Hooks.ActorValue(actor, by) : 0;
  const TLcfgPlayerItem& a = Party->Actors().Lookup(actor);
  switch (by) {
    case 0: return a.level;
    case 1: return a.exp;
    case 2: return a.HP;
    case 3: return a.MP;
    case 4: return a.MaxHP();
    case 5: return a.MaxMP();
    case 6: return a.Attack();
    case 7: return a.Defense();
    case 8: return a.Spirit();
    case 9: return a.Agility();
    // Codes 10 to 14 are the equipment places 0 to 4, so code 12 reads EquipmentAt(2).
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: return a.EquipmentAt(by - 10);
    default: return 0;
  }
}
bool TFieldScriptWorld::ActorInParty(int32_t actor) {
  if (Party) return Party->IsMember(actor);
  // This fallback sits in the field context and not in Hooks, as do those for the item count and
  // the timer's frames.
  return field_.ActorInParty && field_.ActorInParty(actor);
}
std::string TFieldScriptWorld::ActorName(int32_t actor) {
  if (!Party) return Hooks.ActorName ? Hooks.ActorName(actor) : std::string();
  // 0 names the party leader; an empty party has none.
  if (actor == 0 && Party->MemberCount() > 0) actor = Party->MemberId(0);
  return Party->Actors().Lookup(actor).GetName();
}
bool TFieldScriptWorld::ActorKnowsSkill(int32_t actor, int32_t skill) {
  if (Party) return Party->Actors().Lookup(actor).KnowsSkill(skill);
  return Hooks.ActorKnowsSkill && Hooks.ActorKnowsSkill(actor, skill);
}
bool TFieldScriptWorld::ActorEquips(int32_t actor, int32_t item) {
  if (Party) return Party->Actors().Lookup(actor).IsEquipped(item);
  return Hooks.ActorEquips && Hooks.ActorEquips(actor, item);
}
bool TFieldScriptWorld::ActorHasState(int32_t actor, int32_t state) {
  if (Party) return Party->Actors().Lookup(actor).HasState(state);
  return Hooks.ActorHasState && Hooks.ActorHasState(actor, state);
}

}  // namespace vsk
