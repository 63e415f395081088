#pragma once
// Map files: the map record with its two tile layers and its events.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"
#include "data/LD_MapGenerator.h"

namespace vsk {

class TLcfBaseMapUnit;

// One tile layer. A layer the file did not fill holds no cells of its own:
// every cell is `fillValue` until one is written, so a map whose size the
// file states without its layers costs no memory.
class TLcfMapLayer {
 public:
  // Writing a cell of an unfilled layer allocates it; beyond this many cells
  // (an 8192 by 8192 map) that is refused.
  static constexpr int64_t kMaxCells = int64_t(1) << 26;

  explicit TLcfMapLayer(uint16_t fill, TLcfBaseMapUnit* owner = nullptr) : fillValue(fill), owner(owner) {}

  // Looping axes wrap first; a cell still outside the layer yields -1.
  int32_t Tile(int32_t x, int32_t y) const;
  // Cells outside the layer are ignored.
  void SetTile(int32_t x, int32_t y, uint16_t value);
  // Keeps the cells that still fit at the same coordinates.
  void Resize(int32_t w, int32_t h);
  void Fill() { tiles_.clear(); }
  void Clear();

  int64_t CellCount() const { return int64_t(width) * int64_t(height); }
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // Takes the cells from `bytes` (CellCount() little-endian 16-bit values).
  void Assign(const uint8_t* bytes, size_t size);
  // Row by row, top row first; allocates an unfilled layer.
  const uint16_t* Cells() const;

  // Rebuilds the layer as a random dungeon (`which` 0 the lower layer, any
  // other value the upper one), keeping the party's arrival cell on open
  // floor (none when partyX is below 0). False, with the cells kept, when
  // the layer's size or the settings cannot be generated (GeneratorProblem).
  bool Generate(int which, const TMapGeneratorInput& input, int32_t partyX, int32_t partyY,
                const TRandomBelow& below = {});
  // Writes `tile` at (x, y) shaped against its eight neighbours, as an
  // editor's pen does, and re-shapes each neighbour on its side facing the
  // cell.
  void PlaceTile(int32_t x, int32_t y, uint16_t tile, const TAutotileLinks& links);

  int32_t width = 20;
  int32_t height = 15;
  uint8_t loopX = 0;
  uint8_t loopY = 0;
  uint16_t fillValue;
  TLcfBaseMapUnit* owner;

 private:
  void Materialize() const;
  mutable std::vector<uint16_t> tiles_;  // empty: every cell is fillValue
};

// The part of a map that a map unit shares with the generator: its size and
// its layers.
class TLcfBaseMapUnit : public TCatalogItem {
 public:
  explicit TLcfBaseMapUnit(int32_t id = 0) : TCatalogItem(id) {}
  TLcfBaseMapUnit(const TLcfBaseMapUnit&) = delete;
  TLcfBaseMapUnit& operator=(const TLcfBaseMapUnit&) = delete;

  int32_t width = 20;
  int32_t height = 15;
  TLcfMapLayer lowerLayer{0, this};
  TLcfMapLayer upperLayer{10000, this};
};

class TLcfMap : public TLcfBaseMapUnit {
 public:
  enum : uint8_t { kScrollNone = 0, kScrollVertical = 1, kScrollHorizontal = 2, kScrollBoth = 3 };

  explicit TLcfMap(int32_t id = 0) : TLcfBaseMapUnit(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  int MaxChunkId() const override { return 91; }

  // Reads "Map%.4d.lmu" of `folder` (the header included) and takes its id.
  void LoadMap(const std::filesystem::path& folder, int32_t mapId);
  // Reads a whole map file: header and record.
  void LoadFromFile(const std::filesystem::path& path);
  void LoadFile(TMemoryStream& s, const std::string& fileName);
  // Header and record.
  std::vector<uint8_t> SaveFile() const;

  int32_t chipSetId = 1;
  uint8_t scrollType = 0;
  uint8_t panoramaEnabled = 0;
  std::string panoramaName;
  uint8_t panoramaLoopX = 0;
  uint8_t panoramaLoopY = 0;
  uint8_t panoramaAutoX = 0;
  int32_t panoramaSpeedX = 0;
  uint8_t panoramaAutoY = 0;
  int32_t panoramaSpeedY = 0;
  uint8_t generatorEnabled = 0;
  int32_t generatorMode = 0;
  uint8_t editorFlag42 = 0;
  int32_t editorValues43[5] = {0, 0, 0, 0, 0};  // chunks 43..47
  int32_t generatorWidePassages = 0;
  int32_t generatorRoomWidth = 4;
  // Cleared to 2 but compared with 1 when writing.
  int32_t generatorRoomHeight = 2;
  uint8_t generatorClosedEdges = 1;
  uint8_t generatorTallWalls = 1;
  uint8_t generatorFloorB = 1;
  uint8_t generatorFloorC = 1;
  uint8_t generatorObstacleB = 1;
  uint8_t generatorObstacleC = 1;
  uint16_t editorData60[18] = {};
  uint16_t editorData61[18] = {};
  uint16_t generatorTiles[18] = {};
  TLcfEvent events;
  int32_t saveCount = 0;

 private:
  // The layer chunks as read, with the size the map had at that moment; they
  // are taken only when their length matches that size.
  struct TStagedLayer {
    std::vector<uint8_t> bytes;
    int32_t width = 0, height = 0;
    bool present = false;
  };
  void DescribeLayer(TCatalogVarData& d, bool reading, TLcfMapLayer& layer, TStagedLayer& staged);
  void TakeLayer(TLcfMapLayer& layer, TStagedLayer& staged);
  TStagedLayer stagedLower_, stagedUpper_;
};

// "Map%.4d.lmu": at least four digits.
std::string MapFileName(int32_t mapId);

}  // namespace vsk
