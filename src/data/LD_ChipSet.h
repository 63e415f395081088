#pragma once
// Tilesets: one graphic cut into 16 by 16 cells and, per tile kind, its
// terrain and passability.
#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace vsk {

constexpr int kLowerTileKinds = 162;
constexpr int kUpperTileKinds = 144;

// Passability bits of a tile kind.
enum TPassFlag : uint8_t {
  pfDown = 1,
  pfLeft = 2,
  pfRight = 4,
  pfUp = 8,
  pfStar = 16,
  pfWall = 32,
  pfCounter = 64,
};

// Tileset index of a lower-layer tile id (0..161), or -1 when the id names none.
int LowerTileIndex(int tileId);
// Tileset index of an upper-layer tile id (0..143), or -1 below 10000.
int UpperTileIndex(int tileId);

class TLcfChipSetItem : public TCatalogItem {
 public:
  explicit TLcfChipSetItem(int32_t id = 0);
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 12; }

  int TerrainOf(int tileId) const;
  uint8_t LowerFlagsOf(int tileId) const;
  uint8_t UpperFlagsOf(int tileId) const;

  std::string name;
  std::string graphicName;
  uint16_t terrainIds[kLowerTileKinds];
  uint8_t lowerPassability[kLowerTileKinds];
  uint8_t upperPassability[kUpperTileKinds];
  int32_t animationType = 0;
  int32_t animationSpeed = 0;
};

class TLcfChipSet : public TLookupCatalog<TLcfChipSetItem, kMsgChipSet> {};

}  // namespace vsk
