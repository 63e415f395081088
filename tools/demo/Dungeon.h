#pragma once
// The Hollow: a cave under the northern hills whose tunnels are laid out
// anew each time the party climbs down, by the player's map generator. Its
// tiles, their passage, the map and its place in the map tree live here.
#include "Canvas.h"
#include "MapPlans.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace demo {

inline constexpr int kMapHollow = 8;
inline constexpr int kHollowWidth = 40, kHollowHeight = 30;
// Where the party comes down, and the rope back up.
inline constexpr int kHollowArrivalX = 20, kHollowArrivalY = 15;

// Lower tiles 100..106 (tile id 5000 + k) and upper tile 100.
enum TDungeonTile : int {
  kCaveRock = 100,      // solid rock, seen from above
  kCaveFace = 101,      // the rock face just above a floor
  kCaveFaceHigh = 102,  // the face's upper half, with tall walls
  kCaveFloor = 103,
  kCaveFloorPebbles = 104,
  kCaveFloorPuddle = 105,
  kCaveMouth = 106,  // the way in, cut into a hillside of the fields
  kCaveRope = 100,   // upper: the rope back up to daylight
};

// Draws the tiles above into the tileset picture.
void DrawDungeonTiles(TCanvas& chipSet);
// Rock and faces block, floors let everyone pass; the rope is walked onto.
void SetDungeonPassage(vsk::TLcfChipSetItem& chipSet, int wallTerrain, int floorTerrain);
// Adds the Hollow's plan (its stored layers are only solid rock: the game
// builds them) and cuts its mouth into the hills of the fields.
void AddHollow(TWorldPlan& world);
// The generator settings of the Hollow's map record (other maps are left
// alone), and its place under the fields in the map tree.
void FinishHollow(vsk::TLcfMap& map);
void FinishHollow(vsk::TLcfMapTree& tree);

}  // namespace demo
