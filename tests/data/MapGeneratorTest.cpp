#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/Random.h"
#include "data/LD_Map.h"
#include "data/LD_MapGenerator.h"
#include "data/LD_MapTree.h"

namespace vsk {
namespace {

// Bits of an autotile mask.
enum : int { UL = 1, UR = 2, DR = 4, DL = 8, L = 16, U = 32, R = 64, D = 128 };

// Tiles whose kinds all differ: a wall and a floor autotile, plain faces and
// variants, twelve distinct obstacle tiles.
constexpr uint16_t kWall = 4000, kFace = 5001, kUpperFace = 5002, kFloor = 4050, kFloorB = 5010, kFloorC = 5011;
constexpr uint16_t kEmpty = 10000;

TMapGeneratorInput Input(int32_t mode) {
  TMapGeneratorInput in;
  in.mapId = 1;
  in.mode = mode;
  in.tiles = {kWall, kFace, kUpperFace, kFloor, kFloorB, kFloorC};
  for (size_t i = 6; i < 18; ++i) in.tiles[i] = uint16_t(10001 + (i - 6));
  return in;
}

bool IsFloorKind(int32_t tile) {
  const int32_t k = TileKind(tile);
  return k == TileKind(kFloor) || k == TileKind(kFloorB) || k == TileKind(kFloorC);
}

// Draws as a test scripts them: the listed answers first, then `rest` (0 by
// default); every n asked for is noted.
struct TScript {
  std::vector<int32_t> answers;
  std::function<int32_t(int32_t n, size_t call)> rest;
  std::vector<int32_t> asked;
  TRandomBelow Source() {
    return [this](int32_t n) {
      const size_t call = asked.size();
      asked.push_back(n);
      if (call < answers.size()) return answers[call];
      return rest ? rest(n, call) : 0;
    };
  }
};

// The answers that put the random points at `cells` (x, y of each, in
// order) and leave the shuffle as it is.
std::vector<int32_t> PointAnswers(const std::vector<TGeneratorCell>& cells, size_t firstRandom) {
  std::vector<int32_t> a;
  for (const auto& c : cells) {
    a.push_back(c.x - 1);
    a.push_back(c.y - 2);
  }
  for (size_t j = 0; j < firstRandom + cells.size(); ++j) a.push_back(int32_t(j));
  return a;
}

TLcfMapLayer Layer(int32_t w, int32_t h, uint16_t fill) {
  TLcfMapLayer layer(fill);
  layer.Resize(w, h);
  return layer;
}

// ---------------------------------------------------------------- shaping

TEST(MapGeneratorShapes, MaskToShapeTable) {
  struct TRow {
    int mask, shape;
  };
  const TRow rows[] = {
      {0, 0},
      {UL, 1},
      {UR, 2},
      {DR, 4},
      {DL, 8},
      {UL | DR, 5},
      {UL | UR | DR | DL, 15},
      {L, 16},
      {L | UR, 17},
      {L | DR, 18},
      {L | UL | DL, 16},  // corners beside a side do not count
      {U, 20},
      {U | DR, 21},
      {U | DL, 22},
      {R, 24},
      {R | DL, 25},
      {R | UL, 26},
      {D, 28},
      {D | UL, 29},
      {D | UR, 30},
      {L | R, 32},
      {U | D, 33},
      {L | U, 34},
      {L | U | DR, 35},
      {U | R, 36},
      {U | R | DL, 37},
      {R | D, 38},
      {R | D | UL, 39},
      {L | D, 40},
      {L | D | UR, 41},
      {L | U | R, 42},
      {L | U | D, 43},
      {L | R | D, 44},
      {U | R | D, 45},
      {L | U | R | D, 46},
      {255, 46},
  };
  for (const auto& r : rows) EXPECT_EQ(ShapeOfMask(r.mask), r.shape) << "mask " << r.mask;
}

TEST(MapGeneratorShapes, CanonicalMasksStandForTheirShapes) {
  EXPECT_EQ(CanonicalMask(16), 25);  // left, with both corners beside it
  EXPECT_EQ(CanonicalMask(0), 0);
  EXPECT_EQ(CanonicalMask(46), 255);
  EXPECT_EQ(CanonicalMask(35), L | U | UL | UR | DL | DR);
  for (int s = 0; s < 47; ++s) EXPECT_EQ(ShapeOfMask(CanonicalMask(s)), s) << "shape " << s;
  for (int s : {47, 48, 49, -1, 50}) EXPECT_EQ(CanonicalMask(s), 0) << "shape " << s;
}

TEST(MapGeneratorShapes, KindsAndBaseIds) {
  struct TRow {
    int32_t id, kind, base;
  };
  const TRow rows[] = {{-1, -1, 0},          {0, 0, 0},        {999, 0, 0},       {1000, 1, 1000},
                       {2999, 2, 2000},      {3000, 3, 3000},  {3049, 3, 3000},   {3050, 4, 3050},
                       {3100, 5, 3100},      {4000, 6, 4000},  {4049, 6, 4000},   {4050, 7, 4050},
                       {4599, 17, 4550},     {5000, 18, 5000}, {5143, 161, 5143}, {10000, 5018, 10000},
                       {65535, 60553, 65535}};
  for (const auto& r : rows) {
    EXPECT_EQ(TileKind(r.id), r.kind) << r.id;
    if (r.kind >= 0) {
      EXPECT_EQ(KindBaseId(r.kind), r.base) << r.id;
    }
  }
}

TEST(MapGeneratorShapes, ShallowWaterAmongDeepWaterShowsFourDeepCorners) {
  TLcfMapLayer layer = Layer(3, 3, 2000);
  layer.PlaceTile(1, 1, 0, kNoAutotileLinks);
  EXPECT_EQ(layer.Tile(1, 1), 750);
}

TEST(MapGeneratorShapes, DeepWaterShowsShallowCornersAndTheMapsOutside) {
  TLcfMapLayer layer = Layer(3, 3, 0);
  layer.PlaceTile(1, 1, 2000, kNoAutotileLinks);
  EXPECT_EQ(layer.Tile(1, 1), 2000 + 50 * 15);
  // Alone on a one-cell layer every neighbour is outside, which counts as
  // shallow.
  TLcfMapLayer one = Layer(1, 1, 5000);
  one.PlaceTile(0, 0, 2000, kNoAutotileLinks);
  EXPECT_EQ(one.Tile(0, 0), 2750);
  // Deep water among deep water has no corners.
  TLcfMapLayer deep = Layer(3, 3, 2000);
  deep.PlaceTile(1, 1, 2000, kNoAutotileLinks);
  EXPECT_EQ(deep.Tile(1, 1), 2000);
}

TEST(MapGeneratorShapes, NeighboursTakeTheEdgeThatFacesTheNewTile) {
  // A field of one terrain autotile; a second one placed in the middle.
  struct TRow {
    int32_t x, y, id;
  };
  const TRow rows[] = {
      {2, 2, 4050 + 46},  // the new tile: an edge on every side
      {1, 1, 4000 + 4},   // up-left neighbour: its down-right corner
      {2, 1, 4000 + 28},  // up: its lower side
      {3, 1, 4000 + 8},   // up-right: its down-left corner
      {1, 2, 4000 + 24},  // left: its right side
      {3, 2, 4000 + 16},  // right: its left side
      {1, 3, 4000 + 2},   // down-left: its up-right corner
      {2, 3, 4000 + 20},  // down: its upper side
      {3, 3, 4000 + 1},   // down-right: its up-left corner
      {0, 0, 4000},       // two cells away: untouched
  };
  TLcfMapLayer layer = Layer(5, 5, 4000);
  layer.PlaceTile(2, 2, 4050, kNoAutotileLinks);
  for (const auto& r : rows) EXPECT_EQ(layer.Tile(r.x, r.y), r.id) << r.x << "," << r.y;
}

TEST(MapGeneratorShapes, NeighboursKeepTheirEdgesOnOtherSides) {
  TLcfMapLayer layer = Layer(5, 5, 4000);
  layer.SetTile(1, 2, 4000 + 16);  // already an edge on its left
  layer.PlaceTile(2, 2, 4050, kNoAutotileLinks);
  EXPECT_EQ(layer.Tile(1, 2), 4000 + 32);  // left and right
}

TEST(MapGeneratorShapes, EdgesFollowKindsAndLinks) {
  struct TRow {
    const char* name;
    uint16_t field, placed;
    int8_t linkOfField;  // the field's kind joins this kind
    int32_t placedId;
  };
  const TRow rows[] = {
      {"same kind: no edge", 4000, 4000, -1, 4000},
      {"two autotiles: edges", 4000, 4050, -1, 4096},
      {"a field linked to the placed kind: no edge", 4000, 4050, 7, 4050},
      {"water beside an animated tile: no edge", 3000, 1000, -1, 1000},
      {"water beside a terrain autotile: edges", 4000, 1000, -1, 1046},
      {"plain tiles take no shape", 4000, 5003, -1, 5003},
      {"an autotile among plain tiles", 5003, 4000, -1, 4046},
  };
  for (const auto& r : rows) {
    TAutotileLinks links = kNoAutotileLinks;
    if (r.linkOfField >= 0) links[size_t(TileKind(r.field))] = r.linkOfField;
    TLcfMapLayer layer = Layer(3, 3, r.field);
    layer.PlaceTile(1, 1, r.placed, links);
    EXPECT_EQ(layer.Tile(1, 1), r.placedId) << r.name;
  }
}

TEST(MapGeneratorShapes, LoopingAxesShapeAcrossTheSeam) {
  TLcfMapLayer layer = Layer(4, 3, 4000);
  layer.loopX = 1;
  layer.PlaceTile(0, 1, 4050, kNoAutotileLinks);
  EXPECT_EQ(layer.Tile(0, 1), 4050 + 46);
  EXPECT_EQ(layer.Tile(3, 1), 4000 + 24);  // its left neighbour across the seam: a right edge
  EXPECT_EQ(layer.Tile(1, 1), 4000 + 16);
  TLcfMapLayer flat = Layer(4, 3, 4000);
  flat.PlaceTile(0, 1, 4050, kNoAutotileLinks);
  EXPECT_EQ(flat.Tile(3, 1), 4000);
  // A place left of a looping layer wraps round: the new tile joins the one
  // across the seam, which opens its left side to it.
  layer.PlaceTile(-1, 1, 4050, kNoAutotileLinks);
  EXPECT_EQ(layer.Tile(3, 1), 4050 + 43);  // left, up, down
  EXPECT_EQ(layer.Tile(0, 1), 4050 + 45);  // up, right, down
  // Left of a flat layer nothing is written, so nothing reacts.
  const std::vector<uint16_t> before(flat.Cells(), flat.Cells() + 12);
  flat.PlaceTile(-1, 1, 4050, kNoAutotileLinks);
  EXPECT_EQ(std::vector<uint16_t>(flat.Cells(), flat.Cells() + 12), before);
  EXPECT_EQ(flat.Tile(0, 1), 4050 + 45);  // the map's outside is no edge
}

// ---------------------------------------------------------------- points and draws

TEST(MapGeneratorPoints, TwentyByFifteenWithoutEventsHasFivePointsDrawnInOrder) {
  TScript script;
  const auto points = GeneratorPoints(Input(0), 20, 15, -1, -1, script.Source());
  EXPECT_EQ(points.size(), 5u);
  const std::vector<int32_t> expected = {18, 12, 18, 12, 18, 12, 18, 12, 18, 12, 5, 5, 5, 5, 5};
  EXPECT_EQ(script.asked, expected);
  // One point per hundred tiles of width plus height.
  EXPECT_EQ(GeneratorPoints(Input(0), 150, 60, -1, -1, script.Source()).size(), 7u);
}

TEST(MapGeneratorPoints, EventsVehiclesAndTheArrivalTakeTheirPlaces) {
  TMapGeneratorInput in = Input(0);
  in.events = {{0, 0}, {19, 14}, {7, 5}, {-40, 900}};
  in.vehicles[0] = TGeneratorCell{3, 3};    // boat
  in.vehicles[2] = TGeneratorCell{-9, 99};  // airship, off the map
  TScript script;
  script.answers = PointAnswers({{4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}}, 4);
  const auto points = GeneratorPoints(in, 20, 15, 0, 14, script.Source());
  const std::vector<TGeneratorCell> expected = {{1, 1},  {18, 13}, {7, 5}, {1, 13},  // events, one cell inside the edge
                                                {0, 14},  // the arrival, unchanged on the border
                                                {3, 3},   // the boat
                                                {6, 6},   // no ship here: a random point
                                                {0, 14},  // the airship, kept on the map
                                                {8, 8}};
  EXPECT_EQ(points, expected);
}

TEST(MapGeneratorPoints, ShuffleSwapsEachPointWithADrawnOne) {
  TScript script;
  script.answers = PointAnswers({{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}, 0);
  for (size_t j = 0; j < 5; ++j) script.answers[10 + j] = 4;
  const auto points = GeneratorPoints(Input(0), 20, 15, -1, -1, script.Source());
  // swap(0,4) swap(1,4) swap(2,4) swap(3,4) swap(4,4)
  const std::vector<TGeneratorCell> expected = {{5, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}};
  EXPECT_EQ(points, expected);
}

TEST(MapGeneratorPoints, UpperLayerDrawsThreeObstaclesPerCellInMode3Only) {
  TScript script;
  TLcfMapLayer layer = Layer(5, 5, kEmpty);
  TMapGeneratorInput in = Input(3);
  in.tallWalls = false;  // rows 1 to 2, columns 1 to 2
  layer.Generate(1, in, -1, -1, script.Source());
  std::vector<int32_t> expected = {3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 5, 5, 5, 5, 5};
  for (int cell = 0; cell < 4; ++cell) expected.insert(expected.end(), {32, 64, 128});
  EXPECT_EQ(script.asked, expected);

  in.obstacleB = false;
  script.asked.clear();
  layer.Generate(1, in, -1, -1, script.Source());
  expected.resize(15);
  for (int cell = 0; cell < 4; ++cell) expected.insert(expected.end(), {32, 128});
  EXPECT_EQ(script.asked, expected);

  script.asked.clear();
  layer.Generate(1, Input(0), -1, -1, script.Source());
  expected.resize(15);
  EXPECT_EQ(script.asked, expected);  // only the points
}

TEST(MapGeneratorPoints, ACorridorCrossingAnotherRegionOpensARoomMidWalk) {
  // Corridors (3,6)-(8,6), (8,6)-(8,2), (8,2)-(5,8): the third one crosses
  // the first at (5,6) and opens a room there before the points' rooms.
  TScript script;
  script.answers = PointAnswers({{3, 6}, {8, 6}, {8, 2}, {5, 8}, {5, 8}}, 0);
  TLcfMapLayer layer = Layer(12, 10, 0);
  layer.Generate(0, Input(1), -1, -1, script.Source());
  std::vector<int32_t> expected = {10, 7, 10, 7, 10, 7, 10, 7, 10, 7, 5, 5, 5, 5, 5};
  expected.insert(expected.end(), 4 + 5 * 4, 2);
  ASSERT_GE(script.asked.size(), expected.size());
  EXPECT_EQ(std::vector<int32_t>(script.asked.begin(), script.asked.begin() + long(expected.size())), expected);
  // Then one draw of 16 per floor cell for the variants, and nothing else.
  for (size_t i = expected.size(); i < script.asked.size(); ++i) EXPECT_EQ(script.asked[i], 16);
  // The crossing's room: five columns around (5, 6) on rows 5 to 7.
  for (int32_t x = 3; x <= 7; ++x) EXPECT_TRUE(IsFloorKind(layer.Tile(x, 7))) << x;
}

// ---------------------------------------------------------------- the Part's edge cases

// Lower layer of a w by h map with the random points at `cells` (the last
// one repeated), the shuffle left alone and every other draw 0.
TLcfMapLayer Lower(const TMapGeneratorInput& in, int32_t w, int32_t h, std::vector<TGeneratorCell> cells,
                   int32_t partyX = -1, int32_t partyY = -1) {
  cells.resize(size_t((w + h) / 100 + 5), cells.empty() ? TGeneratorCell{1, 2} : cells.back());
  TScript script;
  script.answers = PointAnswers(cells, in.events.size());
  TLcfMapLayer layer = Layer(w, h, 0);
  layer.Generate(0, in, partyX, partyY, script.Source());
  return layer;
}

TEST(MapGeneratorEdges, AnArrivalOnTheBorderGetsItsFloorThere) {
  TMapGeneratorInput in = Input(0);
  TLcfMapLayer layer = Lower(in, 20, 15, {{10, 7}, {10, 7}, {10, 7}, {10, 7}}, 0, 5);
  EXPECT_TRUE(IsFloorKind(layer.Tile(0, 5)));
  // Its neighbours on the closed edge stay wall.
  EXPECT_EQ(TileKind(layer.Tile(0, 4)), TileKind(kFace));
  EXPECT_EQ(TileKind(layer.Tile(0, 6)), TileKind(kWall));
}

TEST(MapGeneratorEdges, OpenAreaWithOpenEdgesNeverReachesColumnZeroOrTheTopRows) {
  for (bool tall : {true, false}) {
    TMapGeneratorInput in = Input(3);
    in.closedEdges = false;
    in.tallWalls = tall;
    const int32_t top = tall ? 2 : 1;
    // Every point well inside, so that no point's neighbourhood reaches the
    // left column or the top rows.
    TLcfMapLayer layer = Lower(in, 20, 15, {{8, 8}, {12, 6}, {5, 10}, {15, 12}, {9, 9}});
    for (int32_t y = 0; y < 15; ++y) EXPECT_FALSE(IsFloorKind(layer.Tile(0, y))) << "row " << y;
    for (int32_t y = 0; y < top; ++y)
      for (int32_t x = 0; x < 20; ++x) EXPECT_FALSE(IsFloorKind(layer.Tile(x, y))) << x << "," << y;
    for (int32_t y = top; y < 15; ++y) EXPECT_TRUE(IsFloorKind(layer.Tile(19, y))) << "right edge " << y;
    for (int32_t x = 1; x < 20; ++x) EXPECT_TRUE(IsFloorKind(layer.Tile(x, 14))) << "bottom edge " << x;
    // The rows above the floor are its wall faces.
    EXPECT_EQ(TileKind(layer.Tile(5, top - 1)), TileKind(kFace));
    if (tall) {
      EXPECT_EQ(TileKind(layer.Tile(5, 0)), TileKind(kUpperFace));
    }
  }
}

TEST(MapGeneratorEdges, WidePassagesGrowOnlyLeftAndUp) {
  // All points alternate between (5, 4) and (14, 10): one L-shaped path, a
  // row from x 5 to 14 on row 4, then column 14 down to row 10.
  TMapGeneratorInput in = Input(0);
  in.tallWalls = false;
  in.widePassages = 1;
  const std::vector<TGeneratorCell> ends = {{5, 4}, {14, 10}, {5, 4}, {14, 10}, {5, 4}};
  TLcfMapLayer wide = Lower(in, 20, 15, ends);
  in.widePassages = 0;
  TLcfMapLayer narrow = Lower(in, 20, 15, ends);
  struct TRow {
    int32_t x, y;
    bool wideFloor, narrowFloor;
  };
  const TRow rows[] = {
      {9, 4, true, true},                            // the path's row
      {9, 3, true, false},                           // one row up
      {9, 2, false, false},                          // but only one
      {9, 5, false, false},                          // never down
      {13, 7, true, false},                          // one column left of the column
      {12, 7, false, false}, {15, 7, false, false},  // never right
  };
  for (const auto& r : rows) {
    EXPECT_EQ(IsFloorKind(wide.Tile(r.x, r.y)), r.wideFloor) << r.x << "," << r.y;
    EXPECT_EQ(IsFloorKind(narrow.Tile(r.x, r.y)), r.narrowFloor) << r.x << "," << r.y;
  }
}

TEST(MapGeneratorEdges, TallWallsFillGapsOfOneAndTwoCells) {
  // A mode that carves nothing leaves only the points' three by three
  // blocks: rows 3 to 5, then blocks whose gap above is 1, 2 or 3 rows.
  struct TRow {
    int32_t secondY;  // centre of the lower block
    bool tall;
    std::vector<uint16_t> between;  // kinds' tiles of the rows between the blocks
  };
  const TRow rows[] = {
      {8, true, {kFloor}},                     // one cell: floor
      {9, true, {kFloor, kFloor}},             // two cells: both floor
      {10, true, {kWall, kUpperFace, kFace}},  // three cells: wall, upper face, face
      {8, false, {kFloor}},
      {9, false, {kWall, kFace}},
  };
  for (const auto& r : rows) {
    TMapGeneratorInput in = Input(9);
    in.tallWalls = r.tall;
    in.floorB = in.floorC = false;
    TLcfMapLayer layer = Lower(in, 20, 15, {{5, 4}, {5, r.secondY}, {5, 4}, {5, 4}, {5, 4}});
    for (size_t i = 0; i < r.between.size(); ++i)
      EXPECT_EQ(TileKind(layer.Tile(5, int32_t(6 + i))), TileKind(r.between[i]))
          << "gap below row 5 to " << r.secondY << ", row " << 6 + i << (r.tall ? " tall" : "");
  }
}

TEST(MapGeneratorEdges, BottomMazeWalkersStartOnTheLastRowOfAFourRowGrid) {
  // 20 by 15 with tall walls: vertical steps of 8, yet the up walkers start
  // on row (15 - 2) div 4 x 4 + 1 = 13. Every walker but the first up walker
  // refuses to start; that one climbs column 1 to the barrier.
  TMapGeneratorInput in = Input(2);
  in.floorB = in.floorC = false;
  TScript script;
  script.answers = PointAnswers({{15, 6}, {15, 6}, {15, 6}, {15, 6}, {15, 6}}, 0);
  // Rows 1 and 9: right and left walkers refuse (0 turns them up).
  script.answers.insert(script.answers.end(), {0, 0, 0, 0});
  // Column 1: the down walker refuses (0 is its back, turned right); the up
  // walker starts (0), climbs 8 rows, then again into the barrier.
  script.answers.insert(script.answers.end(), {0, 0, 0});
  // Columns 5, 9, 13, 17: both refuse (the up walker turned right by 1).
  for (int c = 0; c < 4; ++c) script.answers.insert(script.answers.end(), {0, 1});
  TLcfMapLayer layer = Layer(20, 15, 0);
  layer.Generate(0, in, -1, -1, script.Source());
  for (int32_t y = 1; y <= 13; ++y) EXPECT_TRUE(IsFloorKind(layer.Tile(1, y))) << "row " << y;
  for (int32_t y = 1; y <= 13; ++y) EXPECT_FALSE(IsFloorKind(layer.Tile(5, y))) << "row " << y;
  std::vector<int32_t> walkerDraws(script.asked.begin() + 15, script.asked.begin() + 15 + 15);
  EXPECT_EQ(walkerDraws, std::vector<int32_t>(15, 8));
}

TEST(MapGeneratorEdges, AnEmptyGatingTileSkipsItsOccupancyTest) {
  // One event; obstacle A tried at (5, 5) only, with something at each of
  // its three other cells in turn.
  struct TRow {
    TGeneratorCell event;
    size_t gate;  // tile index that gates that cell
  };
  const TRow rows[] = {{{6, 5}, 6}, {{5, 6}, 7}, {{6, 6}, 8}};
  for (const auto& r : rows) {
    for (bool empty : {false, true}) {
      TMapGeneratorInput in = Input(3);
      in.tallWalls = false;
      in.obstacleB = in.obstacleC = false;
      in.events = {r.event};
      if (empty) in.tiles[r.gate] = kEmpty;
      TScript script;
      script.answers = PointAnswers({{15, 12}, {15, 12}, {15, 12}, {15, 12}, {15, 12}}, 1);
      // Attempts run row by row from row 1, columns 1 to 17.
      const size_t target = size_t((5 - 1) * 17 + (5 - 1));
      size_t attempts = 0;
      script.rest = [&](int32_t, size_t) { return attempts++ == target ? 0 : 1; };
      TLcfMapLayer layer = Layer(20, 15, kEmpty);
      layer.Generate(1, in, -1, -1, script.Source());
      const bool placed = layer.Tile(6, 6) == in.tiles[9];
      EXPECT_EQ(placed, empty) << "gate " << r.gate;
    }
  }
}

TEST(MapGeneratorEdges, APendingObstacleCarriesOnToTheNextAttempt) {
  // The only successful draw places an obstacle at the last column of row 1.
  // The flag it set is not cleared by the placement, so the next row's first
  // cell gets one too without a draw; the cell after it is occupied and
  // clears the flag.
  TMapGeneratorInput in = Input(3);
  in.tallWalls = false;
  in.obstacleB = in.obstacleC = false;
  TScript script;
  script.answers = PointAnswers({{15, 12}, {15, 12}, {15, 12}, {15, 12}, {15, 12}}, 0);
  size_t attempts = 0;
  script.rest = [&](int32_t, size_t) { return attempts++ == 16 ? 0 : 1; };
  TLcfMapLayer layer = Layer(20, 15, kEmpty);
  layer.Generate(1, in, -1, -1, script.Source());
  EXPECT_EQ(layer.Tile(17, 1), in.tiles[6]);
  EXPECT_EQ(layer.Tile(18, 2), in.tiles[9]);
  EXPECT_EQ(layer.Tile(1, 2), in.tiles[6]);
  EXPECT_EQ(layer.Tile(2, 3), in.tiles[9]);
  EXPECT_EQ(layer.Tile(3, 2), kEmpty);
  int obstacles = 0;
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 20; ++x) obstacles += layer.Tile(x, y) == in.tiles[6];
  EXPECT_EQ(obstacles, 2);
}

// ---------------------------------------------------------------- both layers of a map

// Map 4, w by h, marked for generation with the test's tiles.
void Dungeon(TLcfMap& map, int32_t mode, int32_t w, int32_t h) {
  map.SetId(4);
  map.width = w;
  map.height = h;
  map.lowerLayer.Resize(w, h);
  map.upperLayer.Resize(w, h);
  map.generatorEnabled = 1;
  map.generatorMode = mode;
  const TMapGeneratorInput in = Input(mode);
  std::copy(in.tiles.begin(), in.tiles.end(), std::begin(map.generatorTiles));
}

TEST(MapGenerator, TheUpperPassKeepsTheArrivalClearOfObstacles) {
  // Every draw of 0 places an obstacle wherever one fits.
  TLcfMap map;
  Dungeon(map, 3, 20, 15);
  map.generatorTallWalls = 0;
  TScript script;
  ASSERT_TRUE(GenerateMapLayers(map, nullptr, kNoAutotileLinks, 4, 3, script.Source()));
  EXPECT_EQ(map.upperLayer.Tile(4, 3), kEmpty);
  int covered = 0;
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 20; ++x) covered += map.upperLayer.Tile(x, y) != kEmpty;
  EXPECT_GT(covered, 100);
}

TEST(MapGenerator, VehiclesOfThisMapBecomePoints) {
  TLcfMapStartPosition starts;
  starts.boatMapId = 4;
  starts.boatX = 6;
  starts.boatY = 9;
  starts.shipMapId = 5;  // another map
  starts.shipX = 2;
  starts.shipY = 2;
  TLcfMap map;
  Dungeon(map, 0, 20, 15);
  const TMapGeneratorInput in = GeneratorInputOf(map, &starts, kNoAutotileLinks);
  ASSERT_TRUE(in.vehicles[0].has_value());
  EXPECT_EQ(*in.vehicles[0], (TGeneratorCell{6, 9}));
  EXPECT_FALSE(in.vehicles[1].has_value());
  EXPECT_FALSE(in.vehicles[2].has_value());
  // A map of id 0 is no map, even though absent vehicles name map 0.
  TLcfMap none;
  Dungeon(none, 0, 20, 15);
  none.SetId(0);
  EXPECT_FALSE(GeneratorInputOf(none, &starts, kNoAutotileLinks).vehicles[2].has_value());
}

TEST(MapGenerator, SizesTheGeneratorCannotTakeKeepTheStoredLayers) {
  struct TRow {
    int32_t w, h;
    bool generated;
  };
  const TRow rows[] = {{2, 15, false}, {20, 3, false}, {0, 0, false}, {1, 1, false}, {3, 4, true}, {8193, 8192, false}};
  for (const auto& r : rows) {
    TLcfMap map;
    Dungeon(map, 0, 1, 1);
    map.width = r.w;
    map.height = r.h;
    // The layers' sizes as read, without cells of their own.
    map.lowerLayer.width = map.upperLayer.width = r.w;
    map.lowerLayer.height = map.upperLayer.height = r.h;
    if (r.w * int64_t(r.h) <= 100) map.lowerLayer.SetTile(0, 0, 77);
    EXPECT_EQ(GenerateMapLayers(map, nullptr, kNoAutotileLinks, 1, 1), r.generated) << r.w << "x" << r.h;
    EXPECT_EQ(GeneratorSizeProblem(r.w, r.h).has_value(), !r.generated);
    if (!r.generated && r.w * int64_t(r.h) <= 100 && r.w > 0) {
      EXPECT_EQ(map.lowerLayer.Tile(0, 0), 77);
    }
    EXPECT_EQ(map.lowerLayer.width, r.w);
  }
}

// Settings whose carving would take minutes (a long, thin map has as many
// points as it has hundreds of rows, each joined across the whole map;
// rooms as large as the map, each filled whole) keep the stored layers.
TEST(MapGenerator, SettingsThatWouldTakeTooLongKeepTheStoredLayers) {
  struct TRow {
    const char* name;
    int32_t mode, w, h;
    int32_t room = 4, events = 0;
    bool generated;
  };
  const TRow rows[] = {
      {"the editor's largest map of rooms as large", 1, 500, 500, 500, 0, true},
      {"a thousand events among small rooms", 1, 500, 500, 9, 1000, true},
      {"the largest map of paths", 0, 8192, 8192, 4, 0, true},
      {"a long, thin map of paths", 0, 20, 434849, 4, 0, false},
      {"a long, thin map of rooms", 1, 2097120, 15, 4, 0, false},
      {"the largest map of rooms as large", 1, 8192, 8192, INT32_MAX, 0, false},
      {"six hundred events among rooms larger than the map", 1, 500, 500, 1000, 600, false},
  };
  for (const auto& r : rows) {
    TMapGeneratorInput in = Input(r.mode);
    in.roomWidth = in.roomHeight = r.room;
    in.events.assign(size_t(r.events), TGeneratorCell{3, 3});
    EXPECT_EQ(GeneratorProblem(in, r.w, r.h).has_value(), !r.generated) << r.name;
  }
  // Refused at once, before any cell is touched.
  TLcfMap map;
  Dungeon(map, 0, 20, 434849);
  map.lowerLayer.SetTile(0, 0, 77);
  EXPECT_FALSE(GenerateMapLayers(map, nullptr, kNoAutotileLinks, 1, 1));
  EXPECT_EQ(map.lowerLayer.Tile(0, 0), 77);
}

// What every generated map must hold, whatever the draws.
struct TSettingsRow {
  std::string name;
  int32_t mode = 0;
  int32_t w = 20, h = 15;
  std::function<void(TLcfMap&)> adjust = {};
  bool looping = false;
  bool edgeEvents = false;
};

std::vector<TSettingsRow> SettingsRows() {
  std::vector<TSettingsRow> rows;
  for (int32_t mode = 0; mode < 4; ++mode) {
    const std::string m = "mode " + std::to_string(mode);
    rows.push_back({m, mode});
    rows.push_back({m + " wide", mode, 20, 15, [](TLcfMap& x) { x.generatorWidePassages = 1; }});
    rows.push_back({m + " open edges", mode, 20, 15, [](TLcfMap& x) { x.generatorClosedEdges = 0; }});
    rows.push_back({m + " short walls", mode, 20, 15, [](TLcfMap& x) { x.generatorTallWalls = 0; }});
    rows.push_back({m + " one floor", mode, 20, 15, [](TLcfMap& x) { x.generatorFloorB = x.generatorFloorC = 0; }});
    rows.push_back(
        {m + " one obstacle", mode, 20, 15, [](TLcfMap& x) { x.generatorObstacleB = x.generatorObstacleC = 0; }});
    rows.push_back({m + " big rooms", mode, 20, 15, [](TLcfMap& x) {
                      x.generatorRoomWidth = 9;
                      x.generatorRoomHeight = 6;
                    }});
    rows.push_back({m + " 21x16", mode, 21, 16});
    rows.push_back({m + " 3x4", mode, 3, 4});
    rows.push_back({m + " 80x60", mode, 80, 60});
    rows.push_back({m + " looping", mode, 20, 15, [](TLcfMap& x) { x.generatorClosedEdges = 0; }, true});
    rows.push_back({m + " events on edges", mode, 20, 15, {}, false, true});
  }
  return rows;
}

// Checks what the table promises.
void CheckDungeon(const TSettingsRow& row, const TLcfMap& map, const std::vector<TGeneratorCell>& points,
                  TGeneratorCell arrival, const std::string& where) {
  const int32_t w = row.w, h = row.h;
  const TLcfMapLayer& lower = map.lowerLayer;
  const TLcfMapLayer& upper = map.upperLayer;
  ASSERT_EQ(lower.width, w) << where;
  ASSERT_EQ(lower.height, h) << where;
  ASSERT_EQ(upper.width, w) << where;
  ASSERT_EQ(upper.height, h) << where;
  const std::set<int32_t> lowerKinds = {TileKind(kWall),  TileKind(kFace),   TileKind(kUpperFace),
                                        TileKind(kFloor), TileKind(kFloorB), TileKind(kFloorC)};
  std::set<int32_t> upperIds = {kEmpty};
  for (size_t i = 6; i < 18; ++i) {
    if (i >= 10 && i < 14 && !map.generatorObstacleB) continue;
    if (i >= 14 && !map.generatorObstacleC) continue;
    if (map.generatorMode == 3) upperIds.insert(map.generatorTiles[i]);
  }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      ASSERT_TRUE(lowerKinds.count(TileKind(lower.Tile(x, y))))
          << where << " lower " << lower.Tile(x, y) << " at " << x << "," << y;
      ASSERT_TRUE(upperIds.count(upper.Tile(x, y)))
          << where << " upper " << upper.Tile(x, y) << " at " << x << "," << y;
      if (!map.generatorFloorB) {
        ASSERT_NE(TileKind(lower.Tile(x, y)), TileKind(kFloorB)) << where;
      }
      if (!map.generatorFloorC) {
        ASSERT_NE(TileKind(lower.Tile(x, y)), TileKind(kFloorC)) << where;
      }
    }
  for (const auto& p : points) {
    EXPECT_TRUE(IsFloorKind(lower.Tile(p.x, p.y))) << where << " point " << p.x << "," << p.y;
    EXPECT_EQ(upper.Tile(p.x, p.y), kEmpty) << where << " point " << p.x << "," << p.y;
  }
  // Every floor reachable from the arrival (the points only, in a maze).
  std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
  std::deque<TGeneratorCell> queue = {arrival};
  seen[size_t(arrival.y) * size_t(w) + size_t(arrival.x)] = 1;
  while (!queue.empty()) {
    const TGeneratorCell c = queue.front();
    queue.pop_front();
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i) {
      const int32_t nx = c.x + dx[i], ny = c.y + dy[i];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      uint8_t& s = seen[size_t(ny) * size_t(w) + size_t(nx)];
      if (s || !IsFloorKind(lower.Tile(nx, ny))) continue;
      s = 1;
      queue.push_back({nx, ny});
    }
  }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (map.generatorMode != 2 && IsFloorKind(lower.Tile(x, y))) {
        ASSERT_TRUE(seen[size_t(y) * size_t(w) + size_t(x)]) << where << " floor cut off at " << x << "," << y;
      }
  for (const auto& p : points) EXPECT_TRUE(seen[size_t(p.y) * size_t(w) + size_t(p.x)]) << where << " point cut off";
  // Above every floor with no floor above it: a wall face, and with tall
  // walls an upper face above that.
  for (int32_t y = 1; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (!IsFloorKind(lower.Tile(x, y)) || IsFloorKind(lower.Tile(x, y - 1))) continue;
      ASSERT_EQ(TileKind(lower.Tile(x, y - 1)), TileKind(kFace)) << where << " above " << x << "," << y;
      if (map.generatorTallWalls && y >= 2) {
        ASSERT_EQ(TileKind(lower.Tile(x, y - 2)), TileKind(kUpperFace)) << where << " two above " << x << "," << y;
      }
    }
  if (map.generatorClosedEdges)
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
          ASSERT_FALSE(IsFloorKind(lower.Tile(x, y))) << where << " edge " << x << "," << y;
        }
  // Obstacles: whole, inside the rows and columns they may take, apart.
  std::vector<uint8_t> claimed(size_t(w) * size_t(h), 0);
  const int32_t top = map.generatorTallWalls ? 2 : 1;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t t = upper.Tile(x, y);
      if (t == kEmpty || claimed[size_t(y) * size_t(w) + size_t(x)]) continue;
      int kind = -1;
      for (int o = 0; o < 3; ++o)
        if (t == map.generatorTiles[6 + 4 * o]) kind = o;
      ASSERT_GE(kind, 0) << where << " obstacle without its top left at " << x << "," << y;
      ASSERT_TRUE(y >= top && y <= h - 3 && x >= 1 && x <= w - 3) << where << " obstacle outside at " << x << "," << y;
      const int32_t cx[4] = {x, x + 1, x, x + 1}, cy[4] = {y, y, y + 1, y + 1};
      for (int i = 0; i < 4; ++i) {
        uint8_t& c = claimed[size_t(cy[i]) * size_t(w) + size_t(cx[i])];
        ASSERT_FALSE(c) << where << " obstacles overlap at " << cx[i] << "," << cy[i];
        ASSERT_EQ(upper.Tile(cx[i], cy[i]), map.generatorTiles[6 + 4 * kind + i]) << where;
        c = 1;
      }
    }
}

TEST(MapGenerator, EverySettingOverTwentySeeds) {
  TLcfMapStartPosition starts;
  for (const auto& row : SettingsRows()) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      TLcfMap map;
      Dungeon(map, row.mode, row.w, row.h);
      if (row.adjust) row.adjust(map);
      if (row.looping) map.lowerLayer.loopX = map.lowerLayer.loopY = map.upperLayer.loopX = map.upperLayer.loopY = 1;
      std::vector<TGeneratorCell> events = {{row.w / 3, row.h / 3}, {row.w - 3, 2}};
      if (row.edgeEvents)
        events = {{0, 0}, {row.w - 1, row.h - 1}, {0, row.h / 2}, {row.w / 2, 0}, {-5, 3}, {row.w + 7, row.h + 9}};
      for (const auto& e : events) {
        TLcfEventItem& ev = *map.events.Add();
        ev.x = e.x;
        ev.y = e.y;
      }
      starts.boatMapId = starts.airshipMapId = 4;
      starts.boatX = row.w - 2;
      starts.boatY = row.h - 2;
      starts.airshipX = 1;
      starts.airshipY = 1;
      const TGeneratorCell arrival = {row.w / 2, row.h / 2};
      const std::string where = row.name + " seed " + std::to_string(seed);
      GameRandom().Seed(seed);
      ASSERT_TRUE(GenerateMapLayers(map, &starts, kNoAutotileLinks, arrival.x, arrival.y)) << where;
      std::vector<TGeneratorCell> points = {arrival, {row.w - 2, row.h - 2}, {1, 1}};
      for (const auto& e : events) points.push_back({std::clamp(e.x, 1, row.w - 2), std::clamp(e.y, 1, row.h - 2)});
      CheckDungeon(row, map, points, arrival, where);
      if (HasFatalFailure()) return;

      // One seed, one map.
      TLcfMap again;
      Dungeon(again, row.mode, row.w, row.h);
      if (row.adjust) row.adjust(again);
      if (row.looping)
        again.lowerLayer.loopX = again.lowerLayer.loopY = again.upperLayer.loopX = again.upperLayer.loopY = 1;
      for (const auto& e : events) {
        TLcfEventItem& ev = *again.events.Add();
        ev.x = e.x;
        ev.y = e.y;
      }
      GameRandom().Seed(seed);
      GenerateMapLayers(again, &starts, kNoAutotileLinks, arrival.x, arrival.y);
      for (int32_t y = 0; y < row.h; ++y)
        for (int32_t x = 0; x < row.w; ++x) {
          ASSERT_EQ(again.lowerLayer.Tile(x, y), map.lowerLayer.Tile(x, y)) << where;
          ASSERT_EQ(again.upperLayer.Tile(x, y), map.upperLayer.Tile(x, y)) << where;
        }
    }
  }
}

// The generator takes shortcuts through its slowest steps (every cell placed
// as wall, every floor placed with its neighbours); they must leave the
// layers exactly as the steps as written do.
TEST(MapGenerator, ShortcutsLeaveTheLayersOfTheStepsAsWritten) {
  struct TTiles {
    const char* name;
    std::array<uint16_t, 6> lower;
    int8_t linkOfFloor;  // the floor kind joins this kind
  };
  const TTiles tileSets[] = {
      {"terrain autotiles", {kWall, kFace, kUpperFace, kFloor, kFloorB, kFloorC}, -1},
      {"deep water walls, shallow floors", {2000, 5001, 5002, 1000, 0, 1013}, -1},
      {"water walls, terrain floors", {0, 4100, 4150, 4050, 3000, 3050}, -1},
      {"shallow walls, deep floors", {1000, 5001, 2000, 2000, 2013, 5011}, -1},
      {"floors linked to the wall", {kWall, kFace, kUpperFace, kFloor, kFloorB, kFloorC}, 6},
      {"shaped ids in the settings", {4046, 4123, 5002, 4077, 4111, 3149}, -1},
      {"plain tiles only", {5000, 5001, 5002, 5003, 5004, 5005}, -1},
  };
  for (const auto& tiles : tileSets)
    for (int32_t mode = 0; mode < 4; ++mode)
      for (bool looping : {false, true})
        for (uint64_t seed = 1; seed <= 5; ++seed) {
          TMapGeneratorInput in = Input(mode);
          std::copy(tiles.lower.begin(), tiles.lower.end(), in.tiles.begin());
          if (tiles.linkOfFloor >= 0) in.links[size_t(TileKind(tiles.lower[3]))] = tiles.linkOfFloor;
          in.events = {{4, 4}, {0, 7}};
          in.closedEdges = !looping;
          TLcfMapLayer layers[2] = {Layer(23, 17, 0), Layer(23, 17, 0)};
          for (int exact = 0; exact < 2; ++exact) {
            layers[exact].loopX = layers[exact].loopY = looping;
            in.exactSteps = exact != 0;
            TRandom random;
            random.Seed(seed);
            layers[exact].Generate(0, in, 11, 8, [&](int32_t n) { return random.Below(n); });
          }
          const std::vector<uint16_t> fast(layers[0].Cells(), layers[0].Cells() + 23 * 17);
          const std::vector<uint16_t> exact(layers[1].Cells(), layers[1].Cells() + 23 * 17);
          ASSERT_EQ(fast, exact) << tiles.name << ", mode " << mode << (looping ? ", looping" : "") << ", seed "
                                 << seed;
        }
}

TEST(MapGenerator, DifferentSeedsGiveDifferentMaps) {
  std::set<std::vector<uint16_t>> seen;
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    TLcfMap map;
    Dungeon(map, 0, 20, 15);
    GameRandom().Seed(seed);
    GenerateMapLayers(map, nullptr, kNoAutotileLinks, 10, 7);
    seen.insert(std::vector<uint16_t>(map.lowerLayer.Cells(), map.lowerLayer.Cells() + 300));
  }
  EXPECT_EQ(seen.size(), 5u);
}

// Settings and positions no editor writes, from a damaged or hostile file:
// the run ends, the layers keep their size, nothing is written outside them.
TEST(MapGenerator, HostileSettingsAndPositions) {
  struct TRow {
    const char* name;
    std::function<void(TLcfMap&)> adjust = {};
    int32_t partyX = 5, partyY = 5;
  };
  const TRow rows[] = {
      {"unknown modes", [](TLcfMap& m) { m.generatorMode = -7; }},
      {"a mode past the last", [](TLcfMap& m) { m.generatorMode = 99; }},
      {"huge rooms",
       [](TLcfMap& m) {
         m.generatorMode = 1;
         m.generatorRoomWidth = INT32_MAX;
         m.generatorRoomHeight = INT32_MIN;
       }},
      {"negative rooms",
       [](TLcfMap& m) {
         m.generatorMode = 1;
         m.generatorRoomWidth = -9;
         m.generatorRoomHeight = -9;
       }},
      {"wide passages below zero", [](TLcfMap& m) { m.generatorWidePassages = INT32_MIN; }},
      {"all tiles 0", [](TLcfMap& m) { std::fill(std::begin(m.generatorTiles), std::end(m.generatorTiles), 0); }},
      {"all tiles 65535",
       [](TLcfMap& m) { std::fill(std::begin(m.generatorTiles), std::end(m.generatorTiles), 65535); }},
      {"odd animated ids",
       [](TLcfMap& m) {
         m.generatorMode = 3;
         for (size_t i = 0; i < 18; ++i) m.generatorTiles[i] = uint16_t(3150 + 50 * i + 49);
       }},
      {"maze of 0 floor",
       [](TLcfMap& m) {
         m.generatorMode = 2;
         m.generatorTiles[3] = 0;
       }},
      {"events far off the map",
       [](TLcfMap& m) {
         const int32_t cells[][2] = {{INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}, {-1, 1}, {20, -20}};
         for (const auto& c : cells) {
           TLcfEventItem& e = *m.events.Add();
           e.x = c[0];
           e.y = c[1];
         }
       }},
      {"a thousand events",
       [](TLcfMap& m) {
         m.generatorMode = 1;
         for (int i = 0; i < 1000; ++i) m.events.Add()->x = i;
       }},
      {"the arrival off the map", {}, INT32_MAX, INT32_MIN},
      {"the arrival far left", {}, -5, 99},
  };
  TLcfMapStartPosition starts;
  starts.boatMapId = starts.shipMapId = starts.airshipMapId = 4;
  starts.boatX = INT32_MIN;
  starts.shipY = INT32_MAX;
  starts.airshipX = 19;
  starts.airshipY = 14;
  for (const auto& r : rows) {
    for (int32_t mode : {0, 1, 2, 3}) {
      TLcfMap map;
      Dungeon(map, mode, 20, 15);
      if (r.adjust) r.adjust(map);
      for (uint64_t seed = 1; seed <= 3; ++seed) {
        GameRandom().Seed(seed);
        EXPECT_TRUE(GenerateMapLayers(map, &starts, kNoAutotileLinks, r.partyX, r.partyY)) << r.name;
        EXPECT_EQ(map.lowerLayer.width, 20);
        EXPECT_EQ(map.upperLayer.height, 15);
      }
    }
  }
}

TEST(MapGenerator, ScriptedDrawsOutOfRangeStayOnTheMap) {
  for (int32_t answer : {-1, INT32_MIN, INT32_MAX, 16, 7}) {
    for (int32_t mode : {0, 1, 2, 3}) {
      TLcfMap map;
      Dungeon(map, mode, 20, 15);
      TScript script;
      script.rest = [answer](int32_t, size_t) { return answer; };
      EXPECT_TRUE(GenerateMapLayers(map, nullptr, kNoAutotileLinks, 3, 3, script.Source()));
    }
  }
}

}  // namespace
}  // namespace vsk
