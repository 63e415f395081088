/*
 * Turns a map character into a boat, ship or airship, with Kind deciding its start cell, speed,
 * default picture and the cells it may enter. When the party rides, the leader makes the move:
 * CanMove judges the cell on the leader's behalf and FollowParty copies the leader's position to
 * the vehicle. Clear, LoadFromStream and SetVehicleGraphic finish with RefreshGraphic, which
 * chooses between the override and the database picture. Map, database and leader are reached
 * through ctx_, which may be null, so methods test what they use.
 */
#include "field/LGD_Ship.h"

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_MapTree.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"

namespace vsk {

TLcfgShip::TLcfgShip(int32_t kind, TFieldContext* context) : TLcfgCharacter(0, context), Kind(kind) {
  // Kind is already set here, which Clear relies on to find the start position.
  TLcfgShip::Clear();
}

void TLcfgShip::DescribeChunk(int id, TCatalogVarData& d, bool reading) {
  switch (id) {
    case 101: DescribeInteger(d, Kind, 0); break;
    case 106: DescribeInteger(d, Ascent, 0); break;
    case 107: DescribeInteger(d, Descent, 0); break;
    case 111: DescribeString(d, GraphicOverride, true); break;
    case 112: DescribeInteger(d, GraphicOverrideIndex, 0); break;
    default: TLcfgCharacter::DescribeChunk(id, d, reading); break;
  }
}

void TLcfgShip::Clear() {
  // Held across the base Clear, so a reset cannot change which vehicle this is.
  const int32_t kind = Kind;
  TLcfgCharacter::Clear();
  Kind = kind;
  if (ctx_ && ctx_->MapTree) {
    const TLcfMapStartPosition& start = ctx_->MapTree->startPosition;
    MapId = start.MapId(Kind);
    X = start.StartX(Kind);
    Y = start.StartY(Kind);
  }
  MoveSpeed = Kind == kAirship ? 5 : 4;
  Direction = Facing = 3;
  Ascent = Descent = 0;
  GraphicOverride.clear();
  GraphicOverrideIndex = 0;
  // Comes last, because the picture depends on Kind and on the override just emptied.
  RefreshGraphic();
}

void TLcfgShip::LoadFromStream(TMemoryStream& s) {
  const int32_t kind = Kind;
  auto sanitize = [this, kind] {
    // The kind is the slot's, whatever the save says.
    Kind = kind;
    // Altitude returns Descent or 256 - Ascent, so these limits keep it between 0 and 256.
    Ascent = Clamp(Ascent, 0, 256);
    Descent = Clamp(Descent, 0, 256);
  };
  try {
    // A failed read may leave some fields already replaced, so they are corrected before the
    // exception goes on to the caller.
    TLcfgCharacter::LoadFromStream(s);
  } catch (...) {
    sanitize();
    throw;
  }
  sanitize();
  RefreshGraphic();
}

// Gives an empty name and index 0 when there is no database or Kind is none of the three.
void TLcfgShip::DefaultGraphic(std::string& name, int32_t& index) const {
  name.clear();
  index = 0;
  if (!ctx_ || !ctx_->DataBase) return;
  const TLcfSystem& s = ctx_->DataBase->system;
  switch (Kind) {
    case kBoat: name = s.boatName; index = s.boatIndex; break;
    case kShip: name = s.shipName; index = s.shipIndex; break;
    case kAirship: name = s.airshipName; index = s.airshipIndex; break;
    default: break;
  }
}

// The drawn name and index are copies, so this must run after a change to the override or to Kind.
void TLcfgShip::RefreshGraphic() {
  std::string name;
  int32_t index = 0;
  if (!GraphicOverride.empty()) {
    name = GraphicOverride;
    index = GraphicOverrideIndex;
  } else {
    DefaultGraphic(name, index);
  }
  graphicName_ = name;
  GraphicIndex = index;
}

void TLcfgShip::SetVehicleGraphic(const std::string& name, int32_t index) {
  std::string defName;
  int32_t defIndex = 0;
  DefaultGraphic(defName, defIndex);
  // Choosing the default picture drops the override, so the vehicle goes back to following the
  // database. An empty name ends the same way, since RefreshGraphic takes it as no override.
  if (name == defName && index == defIndex) {
    GraphicOverride.clear();
    GraphicOverrideIndex = 0;
  } else {
    GraphicOverride = name;
    GraphicOverrideIndex = index;
  }
  RefreshGraphic();
}

void TLcfgShip::FollowParty() {
  const TLcfgCharacter* leader = ctx_ ? ctx_->Leader : nullptr;
  if (!leader) return;
  Processed = 1;
  MapId = leader->MapId;
  X = leader->X;
  Y = leader->Y;
  Direction = leader->Direction;
  Facing = leader->Facing;
  // Sharing the unfinished part of the step keeps vehicle and rider together between cells.
  // UpdateAnimation reads it, so it is copied first.
  RemainingStep = leader->RemainingStep;
  UpdateAnimation();
  EndForcedRoute();
}

bool TLcfgShip::IsNearScreen() const {
  const TLcfgCharacter* leader = ctx_ ? ctx_->Leader : nullptr;
  // Coordinates on different maps cannot be compared, so the map is tested first. Without a leader
  // the answer is false.
  return leader && MapId == leader->MapId && TLcfgCharacter::IsNearScreen();
}

bool TLcfgShip::Collides(const TLcfgCharacter& other, bool tileEventRule) const {
  // The leader never blocks a vehicle, so the two can share a cell.
  if (other.IsPartyLeader()) return false;
  return TLcfgCharacter::Collides(other, tileEventRule);
}

bool TLcfgShip::CanMove(int32_t, int32_t, int32_t ty, int32_t tx) {
  TLcfgMap* map = ctx_ ? ctx_->Map : nullptr;
  if (!map || !map->IsValid(tx, ty)) return false;
  // Through lifts every rule except the edge of the map.
  if (Through) return true;
  // On a looping map a step over the edge has to be compared with the real cell on the far side.
  tx = map->WrapX(tx);
  ty = map->WrapY(ty);
  // Boat and ship meet the characters on the target cell; the airship
  // flies over them. Whoever moves is the party leader riding this vehicle.
  if (Kind != kAirship) {
    const TLcfgCharacter* mover = ctx_->Leader ? ctx_->Leader : this;
    const int32_t n = map->CharacterCount();
    for (int32_t i = 0; i < n; ++i) {
      IMapCharacter* c = map->CharacterAt(i);
      TLcfgCharacter* other = c ? c->AsCharacter() : nullptr;
      if (!other || other == this || other == mover || other->X != tx || other->Y != ty) continue;
      // The other character gets its turn first and may leave the cell, so its position is tested
      // again before it counts as an obstacle.
      other->Update();
      if (other->X == tx && other->Y == ty && mover->Collides(*other, false)) return false;
    }
  }
  const TLcfChipSetItem* chips = map->ChipSet();
  if (!chips || !ctx_->DataBase) return false;
  const TLcfGroundItem* terrain = ctx_->DataBase->terrains.Find(chips->TerrainOf(map->LowerTile(tx, ty)));
  if (!terrain) return false;
  const bool allowed = Kind == kBoat ? terrain->boatPassable : Kind == kShip ? terrain->shipPassable
                                                                             : terrain->airshipPassable;
  if (!allowed) return false;
  if (Kind == kAirship) return true;
  int32_t upper = map->UpperTile(tx, ty);
  const int32_t tileEvent = map->TileEventAt(tx, ty, 0);
  // A tile event stands in for the upper tile unless it carries pfStar itself. Boat and ship then
  // need pfStar on whichever tile counts; the airship returned before this.
  if (tileEvent > 0 && !(chips->UpperFlagsOf(tileEvent) & pfStar)) upper = tileEvent;
  return (chips->UpperFlagsOf(upper) & pfStar) != 0;
}

// Landing needs terrain that permits it, no active event with a page on the cell, and neither of
// the first two vehicles parked there.
bool TLcfgShip::CanLand() const {
  TLcfgMap* map = ctx_ ? ctx_->Map : nullptr;
  if (!map || !ctx_->DataBase) return false;
  const TLcfChipSetItem* chips = map->ChipSet();
  if (!chips) return false;
  const TLcfGroundItem* terrain = ctx_->DataBase->terrains.Find(chips->TerrainOf(map->LowerTile(X, Y)));
  if (!terrain || !terrain->airshipLanding) return false;
  if (ctx_->Events)
    for (const TLcfgEventItem& e : *ctx_->Events)
      if (e.Active && e.Page && e.X == X && e.Y == Y) return false;
  for (int k = 0; k < 2; ++k) {
    const TLcfgShip* v = ctx_->Vehicles[size_t(k)];
    if (v && v->MapId == MapId && v->X == X && v->Y == Y) return false;
  }
  constexpr uint8_t kDirections = pfDown | pfLeft | pfRight | pfUp;
  // One open direction in each layer is enough: a tile with just pfUp passes, a tile with none of
  // the four does not.
  return (chips->UpperFlagsOf(map->UpperTile(X, Y)) & kDirections) &&
         (chips->LowerFlagsOf(map->LowerTile(X, Y)) & kDirections);
}

void TLcfgShip::DecideMove() { RunRoute(ForcedRoute, RouteIndex, true); }

void TLcfgShip::UpdateAnimation() {
  // A jumping vehicle and an airship on the ground hold still on frame 1.
  if (Jumping || (Kind == kAirship && !Flying)) {
    AnimFrame = 1;
    AnimCount = 0;
    return;
  }
  ++AnimCount;
  // The frame changes on every 12th call while moving and every 16th at rest.
  if (AnimCount > (RemainingStep > 0 ? 11 : 15)) {
    AnimFrame = (AnimFrame + 1) % 4;
    AnimCount = 0;
  }
}

void TLcfgShip::Draw(TKivrelBoard& board) {
  if (!Active || !ctx_ || !ctx_->Map) return;
  const TLcfgCharacter* leader = ctx_->Leader;
  // A vehicle on another map is skipped; with no leader to compare with, it is still drawn.
  if (leader && MapId != leader->MapId) return;
  // In flight, the altitude is divided by 16, so the full height of 256 lifts the sprite by 16
  // pixels and a height of 128 by 8.
  if (!IsAirborne()) {
    TLcfgCharacter::Draw(board);
    return;
  }
  // In flight the sprite rises with the climb; the character's own flash
  // does not show on it.
  DrawSprite(board, ScreenX() + ShakeX(), ScreenY() + ShakeY() - JumpHeight() - Altitude() / 16, false);
}

}  // namespace vsk
