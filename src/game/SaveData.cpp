#include "game/SaveData.h"

#include "common/Messages.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/LS_Field.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_Resource.h"
#include "input/MultiInput.h"
#include "shell/RuntimeData.h"

namespace vsk {

TLcfgSaveData::TLcfgSaveData(TGameRuntime& runtime, TInterpreterFactory interpreters)
    : Boat(TLcfgShip::kBoat), Ship(TLcfgShip::kShip), Airship(TLcfgShip::kAirship), rt_(runtime),
      partyView_(Party, {&Boat, &Ship, &Airship}) {
  TFieldContext& c = context_;
  c.Map = &Map;
  c.System = &rt_.System;
  c.Events = &Events;
  c.Party = &Party;
  c.Leader = &Party;
  c.Vehicles = {&Boat, &Ship, &Airship};
  c.DataBase = rt_.DataBase.get();
  c.MapTree = rt_.MapTree.get();
  c.Input = rt_.Input.get();
  c.Screen = &Screen;
  c.IsTestPlay = rt_.Facts.IsTestPlay;
  TGameRuntime* r = &rt_;
  c.FrameCount = [r] { return r->System.FrameCount; };
  // The start party of the database stands in for the party's members
  // until the party's own objects take over.
  c.LeaderGraphic = [r](std::string& name, int32_t& index, int32_t& transparency) {
    if (!r->DataBase) return false;
    const TLcfPlayerItem* actor = r->DataBase->actors.Find(r->DataBase->system.PartyMember(0));
    if (!actor) return false;
    name = actor->charSetName;
    index = actor->charSetIndex;
    transparency = actor->charSetTransparent ? 3 : 0;
    return true;
  };
  c.ActorInParty = [r](int32_t actorId) {
    if (!r->DataBase) return false;
    for (int i = 0; i < 4; ++i)
      if (r->DataBase->system.PartyMember(i) == actorId) return true;
    return false;
  };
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
  if (rt_.Resources) {
    links.Loader = SheetLoaderFrom(*rt_.Resources);
    Pictures.SetLoader(links.Loader);
  }
  Map.SetLinks(std::move(links));
  Screen.SetWorld(this);
  picturesSection_ = std::make_unique<TCatalogSection>(Pictures);
  teleportsSection_ = std::make_unique<TCatalogSection>(Teleports);
  commonEventsSection_ = std::make_unique<TCatalogSection>(CommonEvents);
  InitializeState();
}

TLcfgSaveData::~TLcfgSaveData() = default;

void TLcfgSaveData::InitializeState() {
  rt_.System.Clear();
  Screen.Clear();
  Pictures.Clear();
  Party.Clear();
  Boat.Clear();
  Ship.Clear();
  Airship.Clear();
  Teleports.Reset();
  Map.Clear();
  Panorama.Clear();
  Header.Clear();
  // The main interpreter restarts with the events it would take.
  Events.TCatalog::Clear();
  CommonEvents.Rebuild();
}

void TLcfgSaveData::StartNewGame() {
  InitializeState();
  const TLcfMapStartPosition* start = rt_.MapTree ? &rt_.MapTree->startPosition : nullptr;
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
  scene.SetLinks(std::move(links));
}

const TLcfAnimationItem& TLcfgSaveData::AnimationRecord(int32_t id) {
  if (!rt_.DataBase) RaiseMessage(kMsgAnimation, "id " + std::to_string(id));
  return rt_.DataBase->animations.Lookup(id);
}

IMapCharacter* TLcfgSaveData::FindCharacter(int32_t ref) { return Map.FindCharacter(ref); }

void TLcfgSaveData::PlaySound(const TLcfSound& sound) { rt_.System.PlaySound(sound); }

}  // namespace vsk
