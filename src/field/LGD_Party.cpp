/*
 * Drives the party on the map: walking, the camera, starting events, random encounters and
 * vehicles. DecideMove turns routes and input into moves in a fixed order of priority, Step
 * scrolls the map along and starts events on arrival, and Update finishes boarding and leaving and
 * moves the camera anchor. Riding is described by VehicleKind_ with the flags Boarding, Aboard and
 * Leaving, and SpeedOnFoot keeps the walking speed meanwhile. The anchor is the leader's intended
 * place on the screen; a scroll event shifts it while the map scrolls the opposite way. A change
 * of map goes through SetPosition, which sets up the map again and applies the settings inherited
 * in the map tree.
 */
#include "field/LGD_Party.h"

#include <cmath>
#include <vector>

#include "common/Random.h"
#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Screen.h"
#include "input/MultiInput.h"
#include "shell/LGD_System.h"
#include "shell/LS_Base.h"

namespace vsk {

namespace {

// Map units per call of ScrollAnchor for speeds 1 to 6. At speed 3 a cell of 256 units takes 16
// calls.
constexpr int32_t kScrollSpeeds[6] = {4, 8, 16, 32, 64, 128};

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(Clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// For example 384, one and a half cells, becomes 512, and 640, two and a half, becomes 512 as
// well.
int64_t RoundToCell(int64_t v) {
  const double cells = std::nearbyint(double(v) / 256.0);  // halves to even
  return int64_t(cells) * 256;
}

}  // namespace

TLcfgParty::TLcfgParty(TFieldContext* context) : TLcfgCharacter(0, context) { TLcfgParty::Clear(); }

// Chunks not listed here belong to the base character. The defaults equal the values in Clear and
// must change with them.
void TLcfgParty::DescribeChunk(int id, TCatalogVarData& d, bool reading) {
  switch (id) {
    case 101: DescribeFlag(d, Boarding, 0); break;
    case 102: DescribeFlag(d, Aboard, 0); break;
    case 103: DescribeInteger(d, VehicleKind_, 0); break;
    case 104: DescribeFlag(d, Leaving, 0); break;
    case 105: DescribeInteger(d, SpeedOnFoot, 4); break;
    case 108: DescribeFlag(d, MenuRequested, 0); break;
    case 111: DescribeFlag(d, CameraFollows, 1); break;
    case 112: DescribeInteger(d, AnchorX, kAnchorX); break;
    case 113: DescribeInteger(d, AnchorY, kAnchorY); break;
    case 114: DescribeInteger(d, TargetAnchorX, kAnchorX); break;
    case 115: DescribeInteger(d, TargetAnchorY, kAnchorY); break;
    case 121: DescribeInteger(d, ScrollSpeed, 16); break;
    case 124: DescribeInteger(d, EncounterTotal, 0); break;
    case 125: DescribeFlag(d, EncounterPending, 0); break;
    case 131: DescribeInteger(d, MapSaveCount, 0); break;
    case 132: DescribeInteger(d, DatabaseSaveCount, 0); break;
    default: TLcfgCharacter::DescribeChunk(id, d, reading); break;
  }
}

void TLcfgParty::Clear() {
  TLcfgCharacter::Clear();
  // Set after the base Clear, so that this value stands whatever the base chose.
  MoveSpeed = 4;
  Boarding = Aboard = Leaving = 0;
  VehicleKind_ = 0;
  SpeedOnFoot = 4;
  MenuRequested = 0;
  CameraFollows = 1;
  AnchorX = TargetAnchorX = kAnchorX;
  AnchorY = TargetAnchorY = kAnchorY;
  ScrollSpeed = 16;
  EncounterTotal = 0;
  EncounterPending = 0;
  MapSaveCount = DatabaseSaveCount = 0;
}

void TLcfgParty::LoadFromStream(TMemoryStream& s) {
  // Brings loaded values into the ranges the other methods expect. It also runs when reading fails
  // partway, so a caller that catches the error is not left with an out-of-range vehicle or speed.
  auto sanitize = [this] {
    if (VehicleKind_ < 0 || VehicleKind_ > 3) VehicleKind_ = 0;
    if (ScrollSpeed < 1) ScrollSpeed = 16;
    SpeedOnFoot = Clamp(SpeedOnFoot, 1, 6);
  };
  try {
    TLcfgCharacter::LoadFromStream(s);
  } catch (...) {
    sanitize();
    throw;
  }
  sanitize();
  // This resets the map's overrides, so any set before the party is loaded are lost.
  if (ctx_ && ctx_->Map) ctx_->Map->SetupMap(true);
}

// The save counts are copied from the map file and database just before the base writes the
// chunks, so the stream carries the current ones.
void TLcfgParty::SaveToStream(TMemoryStream& s) const {
  const TLcfMap* file = ctx_ && ctx_->Map ? ctx_->Map->Links().MapFile : nullptr;
  if (file) MapSaveCount = file->saveCount;
  if (ctx_ && ctx_->DataBase) DatabaseSaveCount = ctx_->DataBase->system.saveCount;
  TLcfgCharacter::SaveToStream(s);
}

// Kinds 1 to 3 map to slots 0 to 2. The result is null on foot or when the slot is empty, so
// callers test it even while Aboard is set.
TLcfgShip* TLcfgParty::Vehicle() const {
  if (!ctx_ || VehicleKind_ < 1 || VehicleKind_ > 3) return nullptr;
  return ctx_->Vehicles[size_t(VehicleKind_ - 1)];
}

bool TLcfgParty::AltitudeChanging() const {
  const TLcfgShip* airship = ctx_ ? ctx_->Vehicles[2] : nullptr;
  return airship && (airship->Ascent > 0 || airship->Descent > 0);
}

// Holding Ctrl in test play lets the leader walk through obstacles and also suppresses encounters.
bool TLcfgParty::CtrlWalk() const {
  return ctx_ && ctx_->IsTestPlay && ctx_->Input && ctx_->Input->Held(kBtnCtrl);
}

// The airship does not block the leader, who boards it by standing on its cell.
bool TLcfgParty::Collides(const TLcfgCharacter& other, bool tileEventRule) const {
  if (other.VehicleKind() == TLcfgShip::kAirship) return false;
  return TLcfgCharacter::Collides(other, tileEventRule);
}

// Aboard, the vehicle's own movement rules apply. Note the argument order: the target's y comes
// before its x.
bool TLcfgParty::CanMove(int32_t fx, int32_t fy, int32_t ty, int32_t tx) {
  if (Aboard)
    if (TLcfgShip* v = Vehicle()) return v->CanMove(fx, fy, ty, tx);
  return TLcfgCharacter::CanMove(fx, fy, ty, tx);
}

void TLcfgParty::Move(int32_t direction) {
  const bool wasStanding = RemainingStep == 0;
  TLcfgCharacter::Move(direction);
  // Terrain acts when this call really began a step, not when the way was blocked or a step was
  // already under way.
  if (wasStanding && RemainingStep > 0 && !RidingAirship()) TerrainEffects();
}

void TLcfgParty::TerrainEffects() {
  if (!ctx_ || !ctx_->DataBase) return;
  const TLcfGroundItem* terrain = ctx_->DataBase->terrains.Find(TerrainId());
  if (!terrain) return;
  bool damaged = false;
  if (terrain->damage != 0 && ctx_->TerrainDamage) damaged = ctx_->TerrainDamage(terrain->damage);
  if (damaged && ctx_->Screen) ctx_->Screen->SetFlash(31, 10, 10, 20, 6, 0);
  // A terrain whose footstep sound is tied to damage stays silent unless damage was really dealt.
  if (!terrain->footstepSound.IsOff() && (!terrain->footstepOnDamage || damaged) && ctx_->System)
    ctx_->System->PlaySound(terrain->footstepSound);
}

void TLcfgParty::Step(int32_t amount) {
  // Remembered before the base step, which may end the jump; the last step of a jump still has to
  // scroll as one and then snap.
  const bool jumping = Jumping;
  TLcfgCharacter::Step(amount);
  TLcfgMap* map = ctx_ ? ctx_->Map : nullptr;
  if (CameraFollows && map) {
    // l and o are how far the leader's cell lies right of and below the anchor. They decide
    // whether the camera has to follow.
    int64_t l = int64_t(X) * 256 - map->DisplayX - AnchorX;
    int64_t o = int64_t(Y) * 256 - map->DisplayY - AnchorY;
    if (map->LoopsX() && map->Width() > 0) {
      const int64_t size = int64_t(map->Width()) * 256;
      // Takes the shorter way round on a looping map. At width 20, stepping from column 19 to 0
      // with the display at 2560 gives -4864, which becomes +256: one cell to the right.
      l = FloorMod(l + size / 2, size) - size / 2;
    }
    if (map->LoopsY() && map->Height() > 0) {
      const int64_t size = int64_t(map->Height()) * 256;
      o = FloorMod(o + size / 2, size) - size / 2;
    }
    const int64_t a = amount;
    // A jump scrolls by the number of cells it covers: 3 cells to the right with an amount of 32
    // scroll 96.
    if (jumping) {
      if (o > 0 && Y > JumpBeginY) map->ScrollDown(Clamp32(a * (Y - JumpBeginY)));
      if (l < 0 && X < JumpBeginX) map->ScrollLeft(Clamp32(a * (JumpBeginX - X)));
      if (l > 0 && X > JumpBeginX) map->ScrollRight(Clamp32(a * (X - JumpBeginX)));
      if (o < 0 && Y < JumpBeginY) map->ScrollUp(Clamp32(a * (JumpBeginY - Y)));
      if (!Jumping) {
        // On landing the display snaps to whole cells, for instance from 1270 to 1280.
        map->SetDisplayX(RoundToCell(map->DisplayX));
        map->SetDisplayY(RoundToCell(map->DisplayY));
      }
    } else {
      // Directions 0 to 3 are up, right, down and left; 4 to 7 are the diagonals, clockwise from
      // up-right. The sign test holds the camera still until the leader passes the anchor, as when
      // walking back from a map edge.
      const int d = Direction;
      if ((d == 1 || d == 4 || d == 5) && l > 0) map->ScrollRight(amount);
      if ((d == 3 || d == 6 || d == 7) && l < 0) map->ScrollLeft(amount);
      if ((d == 0 || d == 4 || d == 7) && o < 0) map->ScrollUp(amount);
      if ((d == 2 || d == 5 || d == 6) && o > 0) map->ScrollDown(amount);
    }
  }
  // Arriving on a cell starts its touch events, except on a forced route.
  if (!RouteForced && RemainingStep == 0) {
    TouchOnCell(kTriggerHeroTouch, false);
    TouchOnCell(kTriggerEventTouch, false);
  }
}

// Returns true while the airship climbs or sinks, and DecideMove then does nothing else. At 8 per
// call, the 256 set at take-off or landing last 32 calls.
bool TLcfgParty::UpdateAltitude() {
  TLcfgShip* airship = ctx_ ? ctx_->Vehicles[2] : nullptr;
  if (!airship || !Flying) return false;
  if (airship->Ascent >= 1) {
    airship->Ascent = std::max(0, airship->Ascent - 8);
    return true;
  }
  if (airship->Descent >= 1) {
    airship->Descent = std::max(0, airship->Descent - 8);
    if (airship->Descent == 0) {
      // The ground is tested when the descent ends, not when it begins. If landing is impossible
      // the airship climbs again and the party stays aboard.
      if (airship->CanLand()) {
        Aboard = 0;
        Facing = 2;
        VehicleKind_ = 0;
        MoveSpeed = SpeedOnFoot;
        Flying = airship->Flying = 0;
        airship->ResetDirection();
        PlayVehicleMusicAgain();
      } else {
        airship->Ascent = 256;
      }
    }
    return true;
  }
  return false;
}

// Despite its name, vehicleMusic holds what is to play after the ride: the track stored on
// boarding, or the music of a map entered meanwhile. The copy drops the fade without altering the
// stored track.
void TLcfgParty::PlayVehicleMusicAgain() {
  if (!ctx_ || !ctx_->System) return;
  TLcfMusic music = ctx_->System->vehicleMusic;
  music.fadeIn = 0;
  ctx_->System->PlayMusic(music);
}

// The order sets the priorities: altitude, forced route, running events, encounter, menu, touch
// events, then the player's input. An earlier case that applies usually ends the call.
void TLcfgParty::DecideMove() {
  if (!ctx_) return;
  if (UpdateAltitude()) return;
  RunRoute(ForcedRoute, RouteIndex, true);
  if (ctx_->MainRunning()) {
    MenuRequested = 0;
    return;
  }
  if (Paused || RouteForced || (ctx_->MessageShown && ctx_->MessageShown())) return;
  TLcfgSystem* system = ctx_->System;
  // A pending encounter outranks the menu request. If no battle begins, for example because no
  // troop fits, the call goes on to normal input.
  if (EncounterPending) {
    MenuRequested = 0;
    StartEncounter();
    if (system && system->Scene == kSceneBattle) return;
  }
  if (MenuRequested) {
    MenuRequested = 0;
    if (system) {
      system->Scene = kSceneMenu;
      ResetAnimation();
      system->PlaySound(skDecision);
    }
    return;
  }
  TouchOnCell(kTriggerEventTouch, false);
  if (ctx_->Interpreters && ctx_->Interpreters->CommonEventReady()) return;
  if (ctx_->Events && ctx_->Events->AnyStarted()) return;
  const int input = ctx_->Input ? ctx_->Input->Direction() : 0;
  // Walking through obstacles with Ctrl holds for this one move; the route's own setting is
  // restored right after it.
  Through = RouteThrough || CtrlWalk();
  // The input is numbered like a numeric keypad: 2 down, 4 left, 6 right, 8 up.
  switch (input) {
    case 2: Move(2); break;
    case 4: Move(3); break;
    case 6: Move(1); break;
    case 8: Move(0); break;
    default: break;
  }
  Through = RouteThrough;
  if (RemainingStep > 0) {
    if (ctx_->PartyStepTaken) ctx_->PartyStepTaken();
    CheckEncounter();
    return;
  }
  // A direction was pressed but no step began, so the leader pushes against whatever is ahead.
  if (input != 0) {
    TouchAhead(kTriggerHeroTouch, false);
    TouchAhead(kTriggerEventTouch, false);
  }
  // Boarding or leaving a vehicle uses up the key press; otherwise it goes to the events underfoot
  // and ahead.
  if (ctx_->Input && ctx_->Input->Triggered(kBtnDecision) && !TryBoardOrLeave()) {
    TouchAhead(kTriggerHeroTouch, true);
    TouchAhead(kTriggerEventTouch, true);
    TouchOnCell(kTriggerActionKey, true);
    TouchAhead(kTriggerActionKey, true);
  }
}

// Handles events that lie below or above the leader; those on the same layer are left to
// TouchAhead. Starting an event cancels a pending encounter, so the event wins.
void TLcfgParty::TouchOnCell(int32_t trigger, bool byKey) {
  if (RidingAirship() || !ctx_ || !ctx_->Events) return;
  for (TLcfgEventItem& e : *ctx_->Events) {
    if (!e.Active || !e.Page || e.X != X || e.Y != Y || e.Layer() == kLayerSame || e.Trigger() != trigger) continue;
    EncounterPending = 0;
    e.Start();
    e.StartedByKey = byKey;
  }
}

// Looks one cell ahead, but the action key reaches across counter tiles. With a counter directly
// ahead the event behind it starts; three counters in a row still reach the fourth cell, the
// limit.
void TLcfgParty::TouchAhead(int32_t trigger, bool byKey) {
  if (RidingAirship() || !ctx_ || !ctx_->Events || !ctx_->Map) return;
  int32_t cx = X, cy = Y;
  for (int n = 0; n < 4; ++n) {
    cx = WrapX(cx + DirectionDx(Direction));
    cy = WrapY(cy + DirectionDy(Direction));
    bool started = false;
    for (TLcfgEventItem& e : *ctx_->Events) {
      if (!e.Active || !e.Page || e.X != cx || e.Y != cy || e.Layer() != kLayerSame || e.Trigger() != trigger)
        continue;
      EncounterPending = 0;
      e.Start();
      e.StartedByKey = byKey;
      started = started || e.Started;
    }
    if (started || trigger != kTriggerActionKey) return;
    const TLcfChipSetItem* chips = ctx_->Map->ChipSet();
    if (!chips || !(chips->UpperFlagsOf(ctx_->Map->UpperTile(cx, cy)) & pfCounter)) return;
  }
}

// The chance grows with the terrain rates summed since the last encounter, compared with multiples
// of the map's step count n.
void TLcfgParty::CheckEncounter() {
  if (!ctx_ || !ctx_->Map || !ctx_->DataBase || CtrlWalk() || Flying) return;
  const int64_t n = ctx_->Map->EncounterSteps();
  if (n <= 0) return;
  const TLcfGroundItem* terrain = ctx_->DataBase->terrains.Find(TerrainId());
  const int32_t rate = terrain ? terrain->encounterRate : 0;
  EncounterTotal = Clamp32(int64_t(EncounterTotal) + rate);
  const int64_t t = EncounterTotal;
  double f;
  if (t < 20 * n) f = 1.0 / 16;
  else if (t < 40 * n) f = 1.0 / 8;
  else if (t < 60 * n) f = 1.0 / 4;
  else if (t < 100 * n) f = 1.0 / 2;
  else if (t < 140 * n) f = 2;
  else if (t < 160 * n) f = 4;
  else if (t < 180 * n) f = 8;
  else f = 16;
  // With n 25 and rate 100, the first step has a total of 100, below 500, so f is 1/16 and p is
  // 0.0025. Once the total reaches 2500, f is 2 and p is 0.08. A rate of 0 gives p 0, which cannot
  // win the strict comparison.
  const double p = rate * (f / double(n)) / 100.0;
  if (p * 65536.0 > GameRandom().Range(0, 65535)) {
    // The battle itself waits for DecideMove, so an event started on arrival can still cancel it.
    EncounterTotal = 0;
    EncounterPending = 1;
  }
}

void TLcfgParty::StartEncounter() {
  EncounterPending = 0;
  if (!ctx_ || !ctx_->MapTree || !ctx_->DataBase) return;
  const int32_t terrainId = TerrainId();
  // Collects troops from the map itself and from its areas that contain the leader's cell.
  // Duplicates stay in, so a troop listed twice is twice as likely.
  std::vector<int32_t> candidates;
  for (const TLcfMapTreeItem& item : *ctx_->MapTree) {
    const bool counts = item.Id == MapId || (item.IsArea() && item.parentId == MapId && item.AreaContains(X, Y));
    if (!counts) continue;
    for (const TLcfEncountItem& e : item.encounters) {
      const TLcfMonGroupItem* troop = ctx_->DataBase->troops.Find(e.troopId);
      if (troop && troop->AllowsTerrain(terrainId)) candidates.push_back(e.troopId);
    }
  }
  if (candidates.empty()) return;
  const int32_t troopId = candidates[size_t(GameRandom().Below(int32_t(candidates.size())))];
  std::string backdrop;
  int32_t battleTerrain = terrainId;
  // An overriding backdrop brings its own terrain along, so the two are not mixed with those of
  // the cell.
  if (ctx_->System && !ctx_->System->battleBackdropOverride.empty()) {
    backdrop = ctx_->System->battleBackdropOverride;
    battleTerrain = ctx_->System->battleTerrainOverride;
  } else if (const TLcfGroundItem* terrain = ctx_->DataBase->terrains.Find(terrainId)) {
    backdrop = terrain->backdropName;
  }
  const bool firstStrike = GameRandom().Below(32) == 0;
  // The battle's details are passed on before the battle is started.
  if (ctx_->RequestEncounter) ctx_->RequestEncounter(troopId, backdrop, battleTerrain, firstStrike);
  if (ctx_->StartBattle) ctx_->StartBattle();
}

// Returns true when the key press was used up, which keeps DecideMove from starting events with
// it.
bool TLcfgParty::TryBoardOrLeave() {
  if (!ctx_ || !ctx_->Map || !ctx_->System) return false;
  TLcfgMap& map = *ctx_->Map;
  TLcfgSystem& system = *ctx_->System;
  if (Aboard) {
    TLcfgShip* v = Vehicle();
    if (!v) return false;
    if (v->Kind == TLcfgShip::kAirship) {
      // While the airship is climbing or sinking the key does not start a landing.
      if (v->Ascent > 0 || v->Descent > 0) return false;
      Facing = 3;
      // This begins the descent; UpdateAltitude finishes the landing or sends the airship up
      // again.
      v->Descent = 256;
      return true;
    }
    // Boarding and leaving work along straight lines, so a diagonal direction gives way to the
    // facing.
    if (Direction > 3) Direction = Facing;
    const int32_t tx = WrapX(X + DirectionDx(Direction)), ty = WrapY(Y + DirectionDy(Direction));
    // Only the shore cell is tested, from the side the leader enters, because the boat's own cell
    // need not be walkable.
    if (!map.IsValid(tx, ty) || !map.IsPassable(tx, ty, 0, DirectionBit(tx, ty, Y, X))) return false;
    if (ctx_->Events)
      for (const TLcfgEventItem& e : *ctx_->Events)
        if (e.Active && e.Page && e.X == tx && e.Y == ty && e.Layer() == kLayerSame) return false;
    v->ResetDirection();
    // Aboard is cleared before Move, or CanMove would ask the vehicle whether the leader may step
    // ashore.
    Aboard = 0;
    Leaving = 1;
    MoveSpeed = SpeedOnFoot;
    Through = 1;
    Move(Direction);
    Through = RouteThrough;
    VehicleKind_ = 0;
    PlayVehicleMusicAgain();
    return true;
  }
  TLcfgShip* airship = ctx_->Vehicles[2];
  if (airship && airship->MapId == MapId && SameCellStanding(*airship)) {
    VehicleKind_ = TLcfgShip::kAirship;
    Aboard = 1;
    Facing = 3;
    airship->Ascent = 256;
    Flying = airship->Flying = 1;
    // The walking speed has to be saved before the airship's speed replaces it.
    SpeedOnFoot = MoveSpeed;
    MoveSpeed = airship->MoveSpeed;
    system.vehicleMusic = system.currentMusic;
    system.PlayMusic(system.Music(mkAirship));
    return true;
  }
  if (Direction > 3) Direction = Facing;
  // Tests whether the leader's own cell lets him out; the cell ahead is usually water and is not
  // tested.
  if (!map.IsPassable(WrapX(X), WrapY(Y), 0, DirectionBit(X, Y, Y + DirectionDy(Direction), X + DirectionDx(Direction))))
    return false;
  const int32_t tx = WrapX(X + DirectionDx(Direction)), ty = WrapY(Y + DirectionDy(Direction));
  TLcfgShip* chosen = nullptr;
  for (int k = 1; k >= 0; --k) {  // the ship wins when both stand there
    TLcfgShip* v = ctx_->Vehicles[size_t(k)];
    if (v && v->MapId == MapId && v->X == tx && v->Y == ty) {
      chosen = v;
      break;
    }
  }
  if (!chosen) return false;
  VehicleKind_ = chosen->Kind;
  Through = 1;
  Move(Direction);
  Through = Hidden || RouteThrough;
  // The leader is still walking onto the vehicle; Update sets Aboard once the step has ended.
  Boarding = 1;
  SpeedOnFoot = MoveSpeed;
  system.vehicleMusic = system.currentMusic;
  system.PlayMusic(system.Music(chosen->Kind == TLcfgShip::kBoat ? mkBoat : mkShip));
  return true;
}

// Ends the ride on the spot, without a step ashore or a test of the ground. The vehicle must be
// fetched before VehicleKind_ is cleared, since Vehicle depends on it.
void TLcfgParty::LeaveVehicle() {
  if (!Aboard) return;
  if (TLcfgShip* airship = ctx_ ? ctx_->Vehicles[2] : nullptr) {
    airship->Descent = 0;
    airship->Flying = 0;
  }
  if (TLcfgShip* v = Vehicle()) v->ResetDirection();
  Aboard = 0;
  VehicleKind_ = 0;
  MoveSpeed = SpeedOnFoot;
  Flying = 0;
  PlayVehicleMusicAgain();
}

// Aboard, a graphic change goes to the vehicle. RefreshGraphic calls the base version directly and
// so changes the leader even then.
void TLcfgParty::SetGraphic(const std::string& name, int32_t index) {
  if (Aboard)
    if (TLcfgShip* v = Vehicle()) {
      v->SetGraphic(name, index);
      return;
    }
  TLcfgCharacter::SetGraphic(name, index);
}

void TLcfgParty::RefreshGraphic() {
  std::string name;
  int32_t index = 0, transparency = 0;
  if (ctx_ && ctx_->LeaderGraphic && ctx_->LeaderGraphic(name, index, transparency)) {
    TLcfgCharacter::SetGraphic(name, index);
    Transparency = Clamp(transparency, 0, 7);
  } else {
    graphicName_.clear();
    GraphicIndex = 0;
    Transparency = 0;
  }
}

void TLcfgParty::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  // Read before the base call overwrites MapId; it decides between moving the display and setting
  // up a new map.
  const int32_t oldMap = MapId;
  TLcfgCharacter::SetPosition(mapId, x, y);
  EncounterTotal = 0;
  MenuRequested = 0;
  if (Aboard)
    if (TLcfgShip* v = Vehicle()) v->SetPosition(mapId, x, y);
  TLcfgMap* map = ctx_ ? ctx_->Map : nullptr;
  if (!map) return;
  // On the same map the overrides and events stay as they are, and the display jumps so that the
  // leader sits at the current anchor.
  if (mapId == oldMap) {
    map->SetDisplayX(int64_t(X) * 256 - AnchorX);
    map->SetDisplayY(int64_t(Y) * 256 - AnchorY);
    if (TLcfgPanorama* pan = map->Links().Panorama) {
      pan->SetOffsetX(map->DisplayX);
      pan->SetOffsetY(map->DisplayY);
      pan->FollowMapPosition();
    }
  } else {
    ResetAnimation();
    map->SetupMap(true);
    ApplyInheritedSettings();
  }
  RefreshGraphic();
}

// Relies on ctx_ being set, which SetPosition has established by then.
void TLcfgParty::ApplyInheritedSettings() {
  const TLcfMapTree* tree = ctx_->MapTree;
  TLcfgSystem* system = ctx_->System;
  if (!tree || !system) return;
  if (const TLcfMapTreeItem* item = tree->InheritedFrom(MapId, TMapSetting::Music)) {
    if (item->musicType == 2) {
      // While riding, the new map's music is kept for later and starts when the party leaves the
      // vehicle.
      if (Aboard)
        system->vehicleMusic = item->music;
      else
        system->PlayMusic(item->music);
    }
  }
  system->teleportAllowed = tree->Inherited(MapId, TMapSetting::Teleport) == 1;
  system->escapeAllowed = tree->Inherited(MapId, TMapSetting::Escape) == 1;
  system->saveAllowed = tree->Inherited(MapId, TMapSetting::Save) == 1;
  // Cleared first, so a backdrop from the previous map does not stay when the new one specifies
  // none.
  system->battleBackdropOverride.clear();
  system->battleTerrainOverride = 0;
  if (const TLcfMapTreeItem* item = tree->InheritedFrom(MapId, TMapSetting::Backdrop)) {
    if (item->backdropType == 2) {
      system->battleBackdropOverride = item->backdropName;
      system->battleTerrainOverride = item->terrainId;
    }
  }
}

// Moves the anchor towards its target while the map scrolls the other way by the same amount, so
// the leader stays on his cell. At a map edge ScrollRight and the others return false and the
// anchor waits too.
void TLcfgParty::ScrollAnchor() {
  TLcfgMap* map = ctx_ ? ctx_->Map : nullptr;
  if (!map) return;
  const int32_t speed = std::max(1, ScrollSpeed);
  if (TargetAnchorX < AnchorX) {
    const int32_t next = std::max<int64_t>(int64_t(AnchorX) - speed, TargetAnchorX);
    if (map->ScrollRight(AnchorX - next)) AnchorX = next;
  } else if (AnchorX < TargetAnchorX) {
    const int32_t next = std::min<int64_t>(int64_t(AnchorX) + speed, TargetAnchorX);
    if (map->ScrollLeft(next - AnchorX)) AnchorX = next;
  }
  if (TargetAnchorY < AnchorY) {
    const int32_t next = std::max<int64_t>(int64_t(AnchorY) - speed, TargetAnchorY);
    if (map->ScrollDown(AnchorY - next)) AnchorY = next;
  } else if (AnchorY < TargetAnchorY) {
    const int32_t next = std::min<int64_t>(int64_t(AnchorY) + speed, TargetAnchorY);
    if (map->ScrollUp(next - AnchorY)) AnchorY = next;
  }
}

void TLcfgParty::Update() {
  // Read before the base update, so the vehicle and camera work below is done only on the first
  // call while Processed is clear.
  const bool first = Active && !Processed;
  TLcfgCharacter::Update();
  if (!first) return;
  if (Boarding && RemainingStep == 0) {
    Boarding = 0;
    Aboard = 1;
    Facing = 3;
    if (TLcfgShip* v = Vehicle()) MoveSpeed = v->MoveSpeed;
  }
  if (Leaving && RemainingStep == 0) Leaving = 0;
  // The vehicle is brought along after the party's own update, so it takes the party's new
  // position.
  if (Aboard)
    if (TLcfgShip* v = Vehicle()) v->FollowParty();
  ScrollAnchor();
  if (ctx_ && ctx_->Input && ctx_->Input->Triggered(kBtnCancel) && ctx_->System && ctx_->System->menuAllowed &&
      !(ctx_->MessageShown && ctx_->MessageShown()) && !ctx_->MainRunning())
    MenuRequested = 1;
}

void TLcfgParty::Draw(TKivrelBoard& board) {
  if (Aboard || Hidden) return;
  TLcfgCharacter::Draw(board);
}

// The anchor moves against the scroll: direction 0 looks up by moving it down. Targets add up, so
// a second scroll extends one still running. Three cells at speed 3 are 768 units, or 48 calls at
// 16.
void TLcfgParty::ScrollScreen(int32_t direction, int32_t cells, int32_t speed) {
  const int64_t d = int64_t(cells) * 256;
  switch (direction) {
    case 0: TargetAnchorY = Clamp32(TargetAnchorY + d); break;
    case 1: TargetAnchorX = Clamp32(TargetAnchorX - d); break;
    case 2: TargetAnchorY = Clamp32(TargetAnchorY - d); break;
    case 3: TargetAnchorX = Clamp32(TargetAnchorX + d); break;
    default: break;
  }
  ScrollSpeed = kScrollSpeeds[size_t(Clamp(speed, 1, 6) - 1)];
}

void TLcfgParty::ReturnScroll(int32_t speed) {
  TargetAnchorX = kAnchorX;
  TargetAnchorY = kAnchorY;
  ScrollSpeed = kScrollSpeeds[size_t(Clamp(speed, 1, 6) - 1)];
}

// Both axes move at once, so the longer one counts, rounded up. Distances of 768 and 100 at speed
// 64 need 12 and 2 calls, giving 12.
int32_t TLcfgParty::ScrollFramesLeft() const {
  const int64_t speed = std::max(1, ScrollSpeed);
  const int64_t dx = std::llabs(int64_t(TargetAnchorX) - AnchorX), dy = std::llabs(int64_t(TargetAnchorY) - AnchorY);
  return Clamp32(std::max((dx + speed - 1) / speed, (dy + speed - 1) / speed));
}

// Setting the target as well ends any scroll in progress on this axis. The display itself is not
// moved.
void TLcfgParty::SetAnchorX(int64_t x) { AnchorX = TargetAnchorX = Clamp32(x); }
void TLcfgParty::SetAnchorY(int64_t y) { AnchorY = TargetAnchorY = Clamp32(y); }

}  // namespace vsk
