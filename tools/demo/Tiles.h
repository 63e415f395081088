#pragma once
// The tiles of the demo's one tileset, by name: the art draws them at these
// places, the database gives them passage and terrain, the maps place them.
#include <cstdint>

namespace demo {

// Terrain autotile blocks, 0..11 (tile id 4000 + 50 * block + shape).
enum TAutoBlock : int {
  kAutoTallGrass = 0,
  kAutoPath = 1,
  kAutoSand = 2,
  kAutoForest = 3,
  kAutoHills = 4,
  kAutoCobble = 5,
  kAutoFlowers = 6,
  kAutoSwamp = 7,
  kAutoCarpet = 8,
  kAutoCrops = 9,
  kAutoSnow = 10,
  kAutoPlaza = 11,
};

// Lower-layer tiles, 0..143 (tile id 5000 + k).
enum TLowerTile : int {
  kGrass = 0,
  kGrassFlowers = 1,
  kGrassTufts = 2,
  kDirt = 3,
  kPaving = 4,
  kWoodFloor = 5,
  kStoneFloor = 6,
  kSkyVoid = 7,  // left empty: the panorama shows through
  kVoid = 8,     // black, outside a room
  kCliffTop = 9,
  kCliffFace = 10,
  kCliffFoot = 11,
  kRoomWallTop = 12,
  kRoomWall = 13,
  kRoomWallBase = 14,
  kRoofRidgeL = 15,
  kRoofRidge = 16,
  kRoofRidgeR = 17,
  kRoofL = 18,
  kRoof = 19,
  kRoofR = 20,
  kHouseWall = 21,
  kHouseWindow = 22,
  kHouseDoor = 23,
  kBridgeH = 24,
  kBridgeV = 25,
  kCounter = 26,
  kDoormat = 27,
  kTownMarker = 28,  // a little town on the field map
  kRoofChimney = 29,
  kHouseWallL = 30,
  kHouseWallR = 31,
  kStairsDown = 32,
  kLowerCount = 33,
};

// Upper-layer tiles, 0..143 (tile id 10000 + k); 0 is the empty tile.
enum TUpperTile : int {
  kNone = 0,
  kTreeTop = 1,
  kTreeTrunk = 2,
  kPineTop = 3,
  kPineTrunk = 4,
  kBush = 5,
  kFlowerBed = 6,
  kFenceH = 7,
  kFencePost = 8,
  kSign = 9,
  kBarrel = 10,
  kCrate = 11,
  kWell = 12,
  kLampTop = 13,
  kLampPost = 14,
  kRock = 15,
  kTable = 16,
  kChair = 17,
  kBedHead = 18,
  kBedFoot = 19,
  kShelfTop = 20,
  kShelfBottom = 21,
  kJar = 22,
  kWallWindow = 23,
  kClock = 24,
  kPlant = 25,
  kStool = 26,
  kTuft = 27,
  kStall = 28,
  kBramble = 29,
  kUpperCount = 30,
};

// Animated tiles 0..2 (tile id 3000 + 50 * n).
enum TAnimTile : int { kAnimFoam = 0, kAnimFire = 1, kAnimFountain = 2 };

constexpr int16_t LowerId(int k) { return static_cast<int16_t>(5000 + k); }
constexpr int16_t UpperId(int k) { return static_cast<int16_t>(10000 + k); }
constexpr int16_t AutoId(int block, int shape) { return static_cast<int16_t>(4000 + 50 * block + shape); }
constexpr int16_t AnimId(int n) { return static_cast<int16_t>(3000 + 50 * n); }
// Water kinds 0 (sea), 1 (pond), 2 (deep sea).
constexpr int16_t WaterId(int kind, int cornerFlags, int shape) {
  return static_cast<int16_t>(1000 * kind + 50 * cornerFlags + shape);
}

// Pixel position of lower tile k and upper tile k in the tileset picture.
inline void LowerTilePos(int k, int& x, int& y) {
  x = 192 + 96 * (k / 96) + 16 * (k % 6);
  y = 16 * ((k % 96) / 6);
}
inline void UpperTilePos(int k, int& x, int& y) {
  int j = k + 48;
  x = 288 + 96 * (j / 96) + 16 * (k % 6);
  y = 16 * ((j % 96) / 6);
}
inline void AutoBlockPos(int block, int& x, int& y) {
  static const int pos[12][2] = {{0, 128},  {48, 128}, {0, 192},  {48, 192},  {96, 0},    {144, 0},
                                 {96, 64},  {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};
  x = pos[block][0];
  y = pos[block][1];
}

// The autotile shape (0..46) of a cell from which of its eight neighbours
// belong to the same area.
int AutotileShape(bool up, bool down, bool left, bool right, bool upLeft, bool upRight, bool downLeft,
                  bool downRight);

}  // namespace demo
