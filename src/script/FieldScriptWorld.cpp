#include "script/FieldScriptWorld.h"

#include "data/LD_Event.h"
#include "field/LGD_Character.h"
#include "field/LGD_Event.h"
#include "field/LGD_Party.h"
#include "field/LGD_Ship.h"

namespace vsk {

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

std::optional<TStartedEvent> TFieldScriptWorld::TakeStartedEvent() {
  if (!field_.Events) return std::nullopt;
  for (TLcfgEventItem& ev : *field_.Events) {
    if (!ev.Started) continue;
    ev.Started = 0;
    if (!ev.Active || !ev.Page) continue;
    return TStartedEvent{ev.Id, ev.StartedByKey != 0, &ev.Page->script};
  }
  return std::nullopt;
}

bool TFieldScriptWorld::EventActive(int32_t id) {
  if (id == 0) return true;
  const TLcfgEventItem* ev = field_.Events ? field_.Events->Find(id) : nullptr;
  return ev && ev->Active;
}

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

bool TFieldScriptWorld::AnyRouteRunning() {
  auto running = [](const TLcfgCharacter* c) { return c && c->RouteForced && !c->RouteDone; };
  if (running(field_.Party)) return true;
  for (const TLcfgShip* v : field_.Vehicles)
    if (running(v)) return true;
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
void TFieldScriptWorld::GainGold(int32_t n) {
  if (Hooks.GainGold) Hooks.GainGold(n);
}
void TFieldScriptWorld::LoseGold(int32_t n) {
  if (Hooks.LoseGold) Hooks.LoseGold(n);
}
void TFieldScriptWorld::InnRest() {
  if (Hooks.InnRest) Hooks.InnRest();
}

int32_t TFieldScriptWorld::VehicleKind() {
  const TLcfgParty* p = field_.Party;
  return p && p->Aboard ? p->VehicleKind_ : 0;
}

int32_t TFieldScriptWorld::TimerSeconds(int32_t timer) {
  return field_.TimerFrames ? field_.TimerFrames(timer + 1) / 60 : 0;
}
void TFieldScriptWorld::SetTimer(int32_t timer, int32_t seconds) {
  if (Hooks.SetTimer) Hooks.SetTimer(timer, seconds);
}
void TFieldScriptWorld::StartTimer(int32_t timer, bool shown, bool inBattle) {
  if (Hooks.StartTimer) Hooks.StartTimer(timer, shown, inBattle);
}
void TFieldScriptWorld::StopTimer(int32_t timer) {
  if (Hooks.StopTimer) Hooks.StopTimer(timer);
}
int32_t TFieldScriptWorld::ItemCount(int32_t item) { return field_.ItemCount ? field_.ItemCount(item) : 0; }
int32_t TFieldScriptWorld::ActorValue(int32_t actor, int32_t by) {
  return Hooks.ActorValue ? Hooks.ActorValue(actor, by) : 0;
}
bool TFieldScriptWorld::ActorInParty(int32_t actor) { return field_.ActorInParty && field_.ActorInParty(actor); }
std::string TFieldScriptWorld::ActorName(int32_t actor) { return Hooks.ActorName ? Hooks.ActorName(actor) : std::string(); }
bool TFieldScriptWorld::ActorKnowsSkill(int32_t actor, int32_t skill) {
  return Hooks.ActorKnowsSkill && Hooks.ActorKnowsSkill(actor, skill);
}
bool TFieldScriptWorld::ActorEquips(int32_t actor, int32_t item) {
  return Hooks.ActorEquips && Hooks.ActorEquips(actor, item);
}
bool TFieldScriptWorld::ActorHasState(int32_t actor, int32_t state) {
  return Hooks.ActorHasState && Hooks.ActorHasState(actor, state);
}

}  // namespace vsk
