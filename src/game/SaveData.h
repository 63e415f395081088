#pragma once
// The owner of the runtime state of a game: the screen effects, the
// pictures, the party leader, the vehicles, the teleport targets, the map
// state with its events, the panorama, the interpreters and the common
// events. It lives above the field, the scripts and the battle, wires them
// to each other and to the runtime, and starts a new game.
#include <array>
#include <functional>
#include <memory>

#include "field/LGD_Character.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Party.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Ship.h"
#include "field/LGD_Teleport.h"
#include "battle/LGD_PartyInfo.h"
#include "battle/LGD_Player.h"
#include "battle/PartyServices.h"
#include "script/LGD_CmnEvent.h"
#include "shell/GameRuntime.h"

namespace vsk {

class TLcfFieldScene;

class TLcfgSaveData final : public ISaveData, private IFieldWorld {
 public:
  // Builds the interpreters once the objects they work on exist; may be
  // empty (the field then runs without scripts).
  using TInterpreterFactory = std::function<std::unique_ptr<IFieldInterpreters>(TLcfgSaveData&)>;
  // The runtime's database must exist.
  TLcfgSaveData(TGameRuntime& runtime, TInterpreterFactory interpreters);
  ~TLcfgSaveData() override;

  void InitializeState() override;
  void StartNewGame() override;

  // Wires the field scene to the objects here.
  void ConnectFieldScene(TLcfFieldScene& scene);
  TLcfFieldScene* FieldScene() const { return field_; }

  TFieldContext& Context() { return context_; }
  // The party's view of the rest of the game; filled before the actors and
  // the party are built.
  TPartyServices PartyServices;
  TLcfgScreen Screen;
  TLcfgPicture Pictures;
  TLcfgParty Party;
  TLcfgShip Boat;
  TLcfgShip Ship;
  TLcfgShip Airship;
  TLcfgPlayer Actors;
  TLcfgPartyInfo PartyInfo;
  TLcfgTeleport Teleports;
  TLcfgMap Map;
  TLcfgPanorama Panorama;
  std::unique_ptr<IFieldInterpreters> Interpreters;
  TLcfgCommonEvent CommonEvents;
  TLcfgEvent Events;

 private:
  // IFieldWorld, for the screen effects.
  const TLcfAnimationItem& AnimationRecord(int32_t id) override;
  IMapCharacter* FindCharacter(int32_t ref) override;
  void PlaySound(const TLcfSound& sound) override;

  static TPartyServices ServicesFor(TGameRuntime& rt, TLcfgSaveData& data);

  TGameRuntime& rt_;
  TFieldContext context_;
  TFieldPartyView partyView_;
  TLcfFieldScene* field_ = nullptr;
};

}  // namespace vsk
