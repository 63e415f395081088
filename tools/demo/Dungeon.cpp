/*
 * Draws the cave's tiles, sets how they are walked on, and links a generated cave map to the
 * fields by a pair of teleport events. AddHollow works on the world plan, so it must run before
 * the map tree and the maps are built from that plan; the two FinishHollow overloads then complete
 * the built results. The texture noise comes from a hash of position and seed, which keeps the
 * output the same on every run.
 */
#include "Dungeon.h"

#include <algorithm>

#include "BattleData.h"
#include "Tiles.h"

namespace demo {

using namespace vsk;

namespace {

// The escape point command, set on the way in.
constexpr int32_t kCmdEscapeTarget = 11830;

const TRgb cCave[5] = {Rgb(64, 56, 60), Rgb(84, 74, 76), Rgb(48, 42, 48), Rgb(32, 28, 34), Rgb(104, 92, 90)};
const TRgb cCaveFloor[4] = {Rgb(120, 100, 80), Rgb(136, 114, 90), Rgb(104, 86, 70), Rgb(152, 132, 104)};
const TRgb kCaveWater = Rgb(72, 112, 160), kCaveShine = Rgb(160, 200, 232), kRope = Rgb(184, 148, 88);

// Unsigned arithmetic wraps, so the result is fixed for given inputs. The shifts fold high bits
// into the low ones, which matters because callers reduce the value with a modulo.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

void Floor(TCanvas& c, int ox, int oy, uint32_t seed) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Of the 23 remainders, 0 gives the lightest shade, 1 to 3 the dark one, 4 to 8 a slightly
      // lighter one, and the other 14 the base colour.
      const uint32_t h = Hash(x, y, seed) % 23;
      c.Plot(ox + x, oy + y, h == 0 ? cCaveFloor[3] : h < 4 ? cCaveFloor[2] : h < 9 ? cCaveFloor[1] : cCaveFloor[0]);
    }
}

// Rock that tiles seamlessly: cracks every few pixels, lit from above.
void Rock(TCanvas& c, int ox, int oy, bool face, bool high) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      TRgb col = cCave[0];
      if (face) {
        // Each five-pixel column shifts the six-row pattern by three rows, which staggers the
        // cracks like brickwork. At x = 7, y = 3 the sum is 3 + 1 * 3 = 6, so band 0, a dark
        // crack.
        const int band = (y + (x / 5) * 3) % 6;
        col = band == 0 ? cCave[3] : band == 1 ? cCave[4] : (x % 5 == 0 ? cCave[2] : cCave[1]);
        if (high && y < 3) col = cCave[2];
        if (!high && y >= 14) col = cCave[3];  // the shadow where it meets the floor
      } else {
        const uint32_t h = Hash(x, y, 11) % 17;
        col = h == 0 ? cCave[4] : h < 5 ? cCave[2] : cCave[0];
      }
      c.Plot(ox + x, oy + y, col);
    }
}

}  // namespace

void DrawDungeonTiles(TCanvas& c) {
  int x, y;
  LowerTilePos(kCaveRock, x, y);
  Rock(c, x, y, false, false);
  LowerTilePos(kCaveFace, x, y);
  Rock(c, x, y, true, false);
  LowerTilePos(kCaveFaceHigh, x, y);
  Rock(c, x, y, true, true);
  LowerTilePos(kCaveFloor, x, y);
  Floor(c, x, y, 1);
  LowerTilePos(kCaveFloorPebbles, x, y);
  Floor(c, x, y, 2);
  for (int i = 0; i < 5; ++i) {
    // With i from 0 to 4 the pebbles land at (2,3), (9,8), (4,3), (11,8) and (6,3) within the
    // tile, far enough from its edges for a radius of one.
    const int px = x + 2 + (i * 7) % 12, py = y + 3 + (i * 5) % 10;
    c.FillEllipse(px, py, 1, 1, cCave[4]);
    c.Plot(px, py + 1, cCave[2]);
  }
  LowerTilePos(kCaveFloorPuddle, x, y);
  Floor(c, x, y, 3);
  c.FillEllipse(x + 8, y + 9, 5, 3, kCaveWater);
  c.HLine(x + 6, x + 9, y + 8, kCaveShine);
  // The mouth: the hills' rock with a dark arch in it.
  LowerTilePos(kCaveMouth, x, y);
  Rock(c, x, y, true, false);
  c.FillEllipse(x + 8, y + 10, 6, 7, cCave[3]);
  c.FillRect(x + 2, y + 10, 13, 6, cCave[3]);
  c.FillEllipse(x + 8, y + 11, 4, 5, Rgb(16, 12, 20));
  // The rope hangs from a shaft of daylight.
  UpperTilePos(kCaveRope, x, y);
  c.Dither(x + 4, y, 8, 16, Rgb(232, 224, 176), Rgb(200, 184, 136), 8);
  c.VLine(x + 7, y, y + 15, kRope);
  c.VLine(x + 8, y, y + 15, Shade(kRope, -30));
  for (int k = 2; k < 16; k += 4) c.HLine(x + 6, x + 9, y + k, Shade(kRope, -45));
}

// Lower tile k sits in slot 18 + k of both lower tables, so kCaveRock is slot 118. The upper table
// is indexed by k itself, so kCaveRope can share the value 100 with kCaveRock without a clash.
void SetDungeonPassage(TLcfChipSetItem& c, int wallTerrain, int floorTerrain) {
  constexpr uint8_t kAll = 15;
  for (int k : {kCaveRock, kCaveFace, kCaveFaceHigh}) {
    c.lowerPassability[18 + k] = 0;
    c.terrainIds[18 + k] = uint16_t(wallTerrain);
  }
  for (int k : {kCaveFloor, kCaveFloorPebbles, kCaveFloorPuddle, kCaveMouth}) {
    c.lowerPassability[18 + k] = kAll;
    c.terrainIds[18 + k] = uint16_t(floorTerrain);
  }
  c.upperPassability[kCaveRope] = kAll;
}

void AddHollow(TWorldPlan& world) {
  // Points into world.maps, so it must not be used after the push_back at the end, which may move
  // the elements.
  TMapPlan* field = nullptr;
  for (auto& m : world.maps)
    if (m.id == kMapField) field = &m;
  if (!field) return;
  // The first hill cell above open grass, searching outward from column 20.
  auto lower = [&](int x, int y) { return field->lower[size_t(y * field->width + x)]; };
  auto hill = [&](int x, int y) {
    return lower(x, y) >= AutoId(kAutoHills, 0) && lower(x, y) < AutoId(kAutoHills + 1, 0);
  };
  auto grass = [&](int x, int y) { return lower(x, y) >= LowerId(kGrass) && lower(x, y) <= LowerId(kGrassTufts); };
  int mouthX = -1, mouthY = -1;
  // Columns are tried as 20, then 19 and 21, then 18 and 22, and within a column the topmost match
  // wins. The outermost columns are skipped. Once mouthX is set, both loops over columns have
  // nothing more to do.
  for (int d = 0; d < field->width && mouthX < 0; ++d)
    for (int x : {20 - d, 20 + d}) {
      if (x < 1 || x >= field->width - 1 || mouthX >= 0) continue;
      // The bound keeps the row below inside the map. That cell must be open grass because the
      // rope and the escape point both put the party there.
      for (int y = 1; y + 1 < field->height; ++y)
        if (hill(x, y) && grass(x, y + 1) && field->upper[size_t((y + 1) * field->width + x)] == UpperId(kNone)) {
          mouthX = x;
          mouthY = y;
          break;
        }
    }
  // Without a place for the mouth the plan stays as it was and no cave is added.
  if (mouthX < 0) return;
  field->lower[size_t(mouthY * field->width + mouthX)] = LowerId(kCaveMouth);

  TEventPlan in;
  in.name = "Into the Hollow";
  in.x = mouthX;
  in.y = mouthY;
  in.trigger = 1;
  in.layer = 0;
  in.teleportMap = kMapHollow;
  in.teleportX = kHollowArrivalX;
  in.teleportY = kHollowArrivalY;
  in.teleportDirection = 2;
  // An escape from the caves comes out where the party went in.
  in.commands.push_back({kCmdEscapeTarget, {kMapField, mouthX, mouthY + 1, 0, 0}});
  field->events.push_back(in);

  TMapPlan m;
  m.id = kMapHollow;
  m.name = "The Hollow";
  m.width = kHollowWidth;
  m.height = kHollowHeight;
  m.lower.assign(size_t(kHollowWidth * kHollowHeight), LowerId(kCaveRock));
  m.upper.assign(size_t(kHollowWidth * kHollowHeight), UpperId(kNone));
  TEventPlan rope;
  rope.name = "Rope to daylight";
  rope.x = kHollowArrivalX;
  // One cell above the arrival point, at (20, 14), so the party does not land on the event that
  // leads out again. The way back likewise ends one cell below the mouth.
  rope.y = kHollowArrivalY - 1;
  rope.charIndex = kCaveRope;
  rope.trigger = 1;
  rope.layer = 0;
  rope.teleportMap = kMapField;
  rope.teleportX = mouthX;
  rope.teleportY = mouthY + 1;
  rope.teleportDirection = 2;
  // Out by the rope, there is nothing left to escape from.
  rope.commands.push_back({kCmdEscapeTarget, {0, 0, 0, 0, 0}});
  m.events.push_back(rope);
  // The wraith's shade walks the caves.
  m.encounters = {kShadeTroop};
  m.encounterSteps = 12;
  world.maps.push_back(std::move(m));
}

void FinishHollow(TLcfMap& map) {
  if (map.Id != kMapHollow) return;
  map.generatorEnabled = 1;
  map.generatorMode = 1;  // rooms joined by corridors
  map.generatorRoomWidth = 6;
  map.generatorRoomHeight = 4;
  map.generatorClosedEdges = 1;
  map.generatorTallWalls = 1;
  map.generatorFloorB = map.generatorFloorC = 1;
  const uint16_t lower[6] = {uint16_t(LowerId(kCaveRock)),         uint16_t(LowerId(kCaveFace)),
                             uint16_t(LowerId(kCaveFaceHigh)),     uint16_t(LowerId(kCaveFloor)),
                             uint16_t(LowerId(kCaveFloorPebbles)), uint16_t(LowerId(kCaveFloorPuddle))};
  // Slots 0 to 5 take the tiles in the order of the array, so reordering it changes which slot a
  // tile gets; the loop fills slots 6 to 17.
  std::copy(std::begin(lower), std::end(lower), std::begin(map.generatorTiles));
  for (int i = 6; i < 18; ++i) map.generatorTiles[i] = uint16_t(UpperId(kRock));
}

void FinishHollow(TLcfMapTree& tree) {
  TLcfMapTreeItem* item = tree.Find(kMapHollow);
  if (!item) return;
  // Parent and depth are set together, as neither is derived from the other here. The check on the
  // order list keeps a second call from listing the map twice.
  item->parentId = kMapField;
  item->depth = 2;
  if (std::find(tree.order.begin(), tree.order.end(), kMapHollow) == tree.order.end()) tree.order.push_back(kMapHollow);
}

}  // namespace demo
