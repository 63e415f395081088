/*
 * Maps tile ids to compact table indices and uses them to fetch a tile kind's terrain id or
 * passability bits. The getters check the index before touching an array. Clear sets the defaults
 * that DescribeChunk compares against when it decides which arrays to write.
 */
#include "data/LD_ChipSet.h"

#include <algorithm>

namespace vsk {

int LowerTileIndex(int tileId) {
  if (tileId < 0) return -1;
  if (tileId < 3000) return tileId / 1000;
  // Fifty consecutive ids share one index: 3000 to 3049 give 3, 3050 gives 4, and 4000 gives 6 on
  // the next line.
  if (tileId < 4000) return 3 + (tileId - 3000) / 50;
  if (tileId < 5000) return 6 + (tileId - 4000) / 50;
  // One index per id from here: 5000 gives 18 and 5143 gives 161, the last kind. Higher ids give
  // larger indices, which the getters' bound check turns into 0.
  if (tileId < 10000) return tileId - 4982;
  return -1;
}

int UpperTileIndex(int tileId) {
  if (tileId < 10000) return -1;
  // Ids past the last tile share its index: 10143 and 10200 both give 143.
  return std::clamp(tileId - 10000, 0, kUpperTileKinds - 1);
}

TLcfChipSetItem::TLcfChipSetItem(int32_t id) : TCatalogItem(id) { Clear(); }

void TLcfChipSetItem::Clear() {
  name.clear();
  graphicName.clear();
  std::fill(std::begin(terrainIds), std::end(terrainIds), uint16_t(1));
  std::fill(std::begin(lowerPassability), std::end(lowerPassability), uint8_t(15));
  std::fill(std::begin(upperPassability), std::end(upperPassability), uint8_t(15));
  // All four directions (15) plus pfStar (16).
  upperPassability[0] = 31;
  animationType = 0;
  animationSpeed = 0;
}

void TLcfChipSetItem::DescribeChunk(int id, TCatalogVarData& d, bool reading) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeString(d, graphicName, true); break;
    // The three arrays are left out of the file while they hold the defaults.
    case 3:
      // A read must go through even while the array holds defaults, or stored values would never
      // arrive.
      if (reading || std::any_of(std::begin(terrainIds), std::end(terrainIds), [](uint16_t t) { return t != 1; }))
        DescribeRaw(d, terrainIds, sizeof terrainIds);
      break;
    case 4:
      if (reading ||
          std::any_of(std::begin(lowerPassability), std::end(lowerPassability), [](uint8_t f) { return f != 15; }))
        DescribeRaw(d, lowerPassability, sizeof lowerPassability);
      break;
    case 5:
      // Entry 0 (the empty tile) is not compared: the editor fixes it.
      if (reading ||
          std::any_of(std::begin(upperPassability) + 1, std::end(upperPassability), [](uint8_t f) { return f != 15; }))
        DescribeRaw(d, upperPassability, sizeof upperPassability);
      break;
    case 11: DescribeInteger(d, animationType, 0); break;
    case 12: DescribeInteger(d, animationSpeed, 0); break;
    default: break;
  }
}

int TLcfChipSetItem::TerrainOf(int tileId) const {
  const int i = LowerTileIndex(tileId);
  return i < 0 || i >= kLowerTileKinds ? 0 : terrainIds[i];
}

uint8_t TLcfChipSetItem::LowerFlagsOf(int tileId) const {
  const int i = LowerTileIndex(tileId);
  return i < 0 || i >= kLowerTileKinds ? 0 : lowerPassability[i];
}

uint8_t TLcfChipSetItem::UpperFlagsOf(int tileId) const {
  const int i = UpperTileIndex(tileId);
  return i < 0 ? 0 : upperPassability[i];
}

}  // namespace vsk
