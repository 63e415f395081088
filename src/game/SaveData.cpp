/*
 * Connects the party, the vehicles, the map, the events and the scripts of a game through one
 * shared context, a set of map links and small callbacks, and resets them together. The
 * constructor fills the context, hands out its address and ends with InitializeState, so a new
 * object starts out cleared. StartNewGame repeats that reset and then places the party. The field
 * scene arrives later through ConnectFieldScene, so the callback that starts a battle looks it up
 * only when called.
 */
#include "game/SaveData.h"

#include "common/Messages.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/LS_Field.h"
#include "field/MapGeneration.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_Resource.h"
#include "input/MultiInput.h"
#include "platform/TextCodec.h"
#include "shell/RuntimeData.h"

namespace vsk {

// Members are built in the order of their declaration: PartyServices comes before Actors and
// PartyInfo, which take it. rt_ is declared after all of these and is not bound yet while they are
// built, so their initialisers must use `runtime`.
TLcfgSaveData::TLcfgSaveData(TGameRuntime& runtime, TInterpreterFactory interpreters)
    : PartyServices(ServicesFor(runtime, *this)),
      Screen(runtime.PictureLoader()),
      Pictures(runtime.PictureLoader()),
      Boat(TLcfgShip::kBoat),
      Ship(TLcfgShip::kShip),
      Airship(TLcfgShip::kAirship),
      Actors(*runtime.DataBase, PartyServices),
      PartyInfo(*runtime.DataBase, Actors, PartyServices),
      Map(runtime.PictureLoader()),
      Panorama(runtime.PictureLoader()),
      rt_(runtime),
      partyView_(Party, {&Boat, &Ship, &Airship}) {
  TFieldContext& c = context_;
  c.Map = &Map;
  c.System = &rt_.System;
  c.Events = &Events;
  c.Party = &Party;
  c.Leader = &Party;
  c.Vehicles = {&Boat, &Ship, &Airship};
  // Plain pointers taken once: the database, the map tree and the input must exist by now, and
  // replacing one later would leave the old address here.
  c.DataBase = rt_.DataBase.get();
  c.MapTree = rt_.MapTree.get();
  c.Input = rt_.Input.get();
  c.Screen = &Screen;
  c.IsTestPlay = rt_.Facts.IsTestPlay;
  TGameRuntime* r = &rt_;
  c.FrameCount = [r] { return r->System.FrameCount; };
  TLcfgPartyInfo* party = &PartyInfo;
  c.LeaderGraphic = [party](std::string& name, int32_t& index, int32_t& transparency) {
    const TLcfgPlayerItem* leader = party->Member(0);
    if (!leader) return false;
    name = leader->CharSetName();
    index = leader->CharSetIndex();
    transparency = leader->CharSetTransparency();
    return true;
  };
  // Worn items count too: two in the bag and one equipped give 3.
  c.ItemCount = [party](int32_t itemId) { return party->ItemCount(itemId) + party->EquippedCount(itemId); };
  c.ActorInParty = [party](int32_t actorId) { return party->IsMember(actorId); };
  c.TimerFrames = [party](int timer) { return party->Timer(timer == 2 ? 1 : 0).frames; };
  c.PartyStepTaken = [party] {
    party->CountStep();
    for (int i = 0; i < party->MemberCount(); ++i)
      if (TLcfgPlayerItem* m = party->Member(i)) m->StepEffects();
  };
  // A positive amount hurts each member without terrain protection, a negative one heals: -5 gives
  // each member 5 HP. The result is true only if somebody was hurt, so healing and zero return
  // false.
  c.TerrainDamage = [party](int32_t d) {
    bool damaged = false;
    for (int i = 0; i < party->MemberCount(); ++i) {
      TLcfgPlayerItem* m = party->Member(i);
      if (!m) continue;
      if (d > 0 && !m->NoTerrainDamage()) {
        m->LoseHP(d, true);
        damaged = true;
      } else if (d < 0) {
        m->GainHP(-d);
      }
    }
    return damaged;
  };
  // Only leaves the request in the runtime, replacing the previous setup whole, so fields not set
  // here go back to their defaults. Starting the battle is the separate callback below.
  c.RequestEncounter = [r](int32_t troopId, const std::string& backdrop, int32_t terrainId, bool firstStrike) {
    TBattleTestSetup b;
    b.troopId = troopId;
    b.backdrop = backdrop;
    b.terrainId = terrainId;
    b.canEscape = true;
    b.firstStrike = firstStrike;
    r->BattleTest = std::move(b);
  };
  c.StartBattle = [this] {
    if (field_) field_->StartBattle();
  };
  // The factory gets this object with the context filled except for its own result, and before the
  // characters, the events and the map are linked. Without a factory the pointer stays null.
  if (interpreters) Interpreters = interpreters(*this);
  c.Interpreters = Interpreters.get();

  for (TLcfgCharacter* ch : std::initializer_list<TLcfgCharacter*>{&Party, &Boat, &Ship, &Airship})
    ch->SetContext(&context_);
  Events.SetContext(&context_);
  Teleports.SetContext(&context_);
  CommonEvents.SetLinks(rt_.DataBase ? &rt_.DataBase->commonEvents : nullptr, &rt_.System, Interpreters.get(),
                        [r, this] { return r->DataBase && Party.DatabaseSaveCount == r->DataBase->system.saveCount; });

  TMapLinks links;
  links.MapFile = rt_.Map.get();
  links.ChipSets = rt_.DataBase ? &rt_.DataBase->chipSets : nullptr;
  links.MapTree = rt_.MapTree.get();
  links.Party = &partyView_;
  links.Events = &Events;
  links.Panorama = &Panorama;
  links.Pictures = &Pictures;
  links.Screen = &Screen;
  links.GameFolder = rt_.Facts.GameFolder;
  links.GenerateLayers = LayerGenerator(Map);
  if (rt_.TextCodec) links.TextRules = &rt_.TextCodec->Rules();
  Map.SetLinks(std::move(links));
  Screen.SetWorld(this);
  actorsSection_ = std::make_unique<TCatalogSection>(Actors);
  picturesSection_ = std::make_unique<TCatalogSection>(Pictures);
  teleportsSection_ = std::make_unique<TCatalogSection>(Teleports);
  commonEventsSection_ = std::make_unique<TCatalogSection>(CommonEvents);
  // Must stay last: the reset ends the scripts and rebuilds the common events, which need the
  // links made above.
  InitializeState();
}

TLcfgSaveData::~TLcfgSaveData() = default;

// Runs while the members of `data` are still unbuilt, so it may only store the address; the
// callbacks read through it later.
TPartyServices TLcfgSaveData::ServicesFor(TGameRuntime& rt, TLcfgSaveData& data) {
  TPartyServices s;
  TGameRuntime* r = &rt;
  TLcfgSaveData* d = &data;
  s.SceneId = [r] { return int(r->System.Scene); };
  s.TeleportAllowed = [r] { return r->System.teleportAllowed != 0; };
  s.EscapeAllowed = [r] { return r->System.escapeAllowed != 0; };
  s.TeleportTargetCount = [d] { return int(d->Teleports.Count()); };
  s.EscapePointSet = [d] { return d->Teleports.EscapeTarget().TargetMap != 0; };
  s.InVehicle = [d] { return d->Party.Aboard != 0; };
  s.BattleCondition = [r] { return int(r->BattleTest.condition); };
  s.AddMessageLine = [r](const std::string& line) { r->MessagePool.Add(line); };
  s.FlashScreen = [d](int red, int green, int blue, double level, int frames) {
    d->Screen.SetFlash(red, green, blue, level, frames, 0);
  };
  s.LoadFace = [r](TKivrelSheet& sheet, const std::string& name, int index) {
    if (r->Resources) LoadFace(sheet, *r->Resources, name, index, false);
  };
  s.RefreshMapEvents = [d] { d->Events.RefreshPages(); };
  s.RefreshLeader = [d] { d->Party.RefreshGraphic(); };
  s.PlaySystemSound = [r](int kind) {
    // The range is tested before the cast, so a number outside the known kinds plays nothing.
    if (kind >= 0 && kind < kSoundKinds) r->System.PlaySound(TSoundKind(kind));
  };
  return s;
}

void TLcfgSaveData::InitializeState() {
  // Forgets which slots were found to hold a game. brokenSlots_ is left alone, so a damaged slot
  // stays marked across a reset.
  holdsGame_.fill(-1);
  rt_.System.Clear();
  Screen.Clear();
  // The fifty slots stay; a catalog clear would drop them.
  Pictures.EraseAll();
  Party.Clear();
  Boat.Clear();
  Ship.Clear();
  Airship.Clear();
  Actors.Reset();
  PartyInfo.Reset();
  Teleports.Reset();
  Map.Clear();
  Panorama.Clear();
  Header.Clear();
  // A script cut short by a reset or a game over must not go on in the
  // next game; a load reads the main interpreter back from its section.
  if (Interpreters) Interpreters->EndAll();
  // The qualified name calls the catalog's own Clear, whatever the event class declares under that
  // name.
  Events.TCatalog::Clear();
  CommonEvents.Rebuild();
}

void TLcfgSaveData::StartNewGame() {
  InitializeState();
  const TLcfMapStartPosition* start = rt_.MapTree ? &rt_.MapTree->startPosition : nullptr;
  // Map 0 means that no start is set. The reset has already happened when this raises, and the
  // next line relies on RaiseMessage not returning, since start may be null.
  if (!start || start->partyMapId == 0) RaiseMessage(kMsgNoStartPosition, "map tree start position");
  Party.SetPosition(start->partyMapId, start->partyX, start->partyY);
}

void TLcfgSaveData::ConnectFieldScene(TLcfFieldScene& scene) {
  field_ = &scene;
  TFieldSceneLinks links;
  links.Context = &context_;
  links.Map = &Map;
  links.Events = &Events;
  links.Party = &Party;
  links.Screen = &Screen;
  links.Pictures = &Pictures;
  links.Panorama = &Panorama;
  TLcfgPartyInfo* party = &PartyInfo;
  links.UpdateTimers = [party] { party->UpdateTimers(); };
  links.VisibleTimer = [party](int timer, int32_t& frames) {
    const TLcfgPartyInfo::TTimer& t = party->Timer(timer == 2 ? 1 : 0);
    // Written even when the answer is false, so the caller has to go by the result.
    frames = t.frames;
    return t.running && t.visible;
  };
  links.RecoverParty = [party] {
    for (int i = 0; i < party->MemberCount(); ++i)
      if (TLcfgPlayerItem* m = party->Member(i)) m->FullRecover();
  };
  scene.SetLinks(std::move(links));
}

const TLcfAnimationItem& TLcfgSaveData::AnimationRecord(int32_t id) {
  if (!rt_.DataBase) RaiseMessage(kMsgAnimation, "id " + std::to_string(id));
  return rt_.DataBase->animations.Lookup(id);
}

IMapCharacter* TLcfgSaveData::FindCharacter(int32_t ref) { return Map.FindCharacter(ref); }

void TLcfgSaveData::PlaySound(const TLcfSound& sound) { rt_.System.PlaySound(sound); }

}  // namespace vsk
