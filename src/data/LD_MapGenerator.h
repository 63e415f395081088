#pragma once
// Random dungeons: a map marked for generation gets both tile layers rebuilt
// from its generator settings every time the party enters it. The layers'
// own operations (TLcfMapLayer::Generate and PlaceTile) do the work; this
// header holds what they are given and the autotile rules they share with
// an editor's pen.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vsk {

class TLcfMap;
class TLcfMapStartPosition;

// A uniform integer 0..n-1. Every draw of the generator goes through one, in
// a fixed order, so that a seed always gives the same dungeon; tests script
// the draws. An empty one means the game's random source.
using TRandomBelow = std::function<int32_t(int32_t n)>;

// For each of the 18 autotile kinds (water 0..2, animated 3..5, terrain
// 6..17) the kind it joins seamlessly, or -1; only terrain autotiles have one
// (the tileset picture decides it).
using TAutotileLinks = std::array<int8_t, 18>;
inline constexpr TAutotileLinks kNoAutotileLinks = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                    -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Tile kinds: water 0..2 (id div 1000), animated tiles 3.., terrain
// autotiles 6.., and from id 5000 on every tile its own kind (id - 4982).
int32_t TileKind(int32_t id);
// The first id of a kind.
int32_t KindBaseId(int32_t kind);
// Neighbour bits: 0 up-left, 1 up-right, 2 down-right, 3 down-left, 4 left,
// 5 up, 6 right, 7 down. The autotile shape (0..46) that shows a mask of
// edges, and the mask a shape stands for (its sides, its corners and the
// corners next to its sides; 0 for shapes 47 and up).
int ShapeOfMask(int mask);
int CanonicalMask(int shape);

struct TGeneratorCell {
  int32_t x = 0, y = 0;
  friend bool operator==(const TGeneratorCell&, const TGeneratorCell&) = default;
};

// Everything a run reads, taken from the map record, the map tree's start
// positions and the tileset.
struct TMapGeneratorInput {
  enum : int32_t { kPaths = 0, kRooms = 1, kMaze = 2, kOpenArea = 3 };
  int32_t mapId = 0;
  int32_t mode = kPaths;
  int32_t widePassages = 0;
  int32_t roomWidth = 4, roomHeight = 2;
  bool closedEdges = true, tallWalls = true;
  bool floorB = true, floorC = true, obstacleB = true, obstacleC = true;
  // Wall, wall face, upper wall face, floor, floors B and C, then the three
  // 2 by 2 obstacles (top left, top right, bottom left, bottom right).
  std::array<uint16_t, 18> tiles{};
  // The map's events, in list order.
  std::vector<TGeneratorCell> events;
  // Boat, ship and airship: their start cells when they start on this map.
  std::array<std::optional<TGeneratorCell>, 3> vehicles;
  TAutotileLinks links = kNoAutotileLinks;
  // Every step exactly as written, without the shortcuts that reach the same
  // layers faster; the tests hold the two against each other.
  bool exactSteps = false;
};

// The settings of `map` (its id, events and generator chunks), the vehicles
// of `starts` that start on it (none without a tree) and the tileset's links.
TMapGeneratorInput GeneratorInputOf(const TLcfMap& map, const TLcfMapStartPosition* starts,
                                    const TAutotileLinks& links);

// Why a map of this size keeps its stored layers, or none when it can be
// generated: the generator needs at least 3 columns and 4 rows, and no more
// cells than a layer holds.
std::optional<std::string> GeneratorSizeProblem(int32_t width, int32_t height);

// The most carving steps a run may take. Joining the points walks about
// W + H cells per point, and there are about (W + H) / 100 points besides
// the events; the rooms of mode 1 fill their rectangles, and a corridor
// opens one wherever it crosses another region. Maps of the editor's sizes
// stay far below; a long, thin map of millions of rows, or thousands of
// events with rooms as large as the map, would hold the game for minutes.
inline constexpr double kMaxGeneratorSteps = double(int64_t(1) << 28);
// About how many steps the carving of `input` on a map of this size takes.
double GeneratorSteps(const TMapGeneratorInput& input, int32_t width, int32_t height);
// GeneratorSizeProblem, or why these settings would take too long to build.
std::optional<std::string> GeneratorProblem(const TMapGeneratorInput& input, int32_t width, int32_t height);

// The cells a run keeps on floor, shuffled: the map's events, then random
// cells, the vehicles and the arrival in the places after the events. Each
// layer's run builds them afresh (none for a size that cannot be generated).
std::vector<TGeneratorCell> GeneratorPoints(const TMapGeneratorInput& input, int32_t width, int32_t height,
                                            int32_t partyX, int32_t partyY, const TRandomBelow& below = {});

// Both layers of a map marked for generation: the upper one, then the lower
// one, both around the party's arrival cell (none when partyX is below 0).
// False, with the stored layers kept, when the size or the settings are
// refused (GeneratorProblem).
bool GenerateMapLayers(TLcfMap& map, const TLcfMapStartPosition* starts, const TAutotileLinks& links, int32_t partyX,
                       int32_t partyY, const TRandomBelow& below = {});

}  // namespace vsk
