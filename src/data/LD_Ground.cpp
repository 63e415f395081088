/*
 * Maps terrain chunks to fields and draws the battle condition for a random encounter. The
 * catalog's RandomCondition finds the terrain by id and leaves the draw to the item, which
 * combines the specialBattles bits with the four rates.
 */
#include "data/LD_Ground.h"

#include "common/Random.h"

namespace vsk {

void TLcfGroundItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeInteger(d, damage, 0); break;
    case 3: DescribeInteger(d, encounterRate, 100); break;
    case 4: DescribeString(d, backdropName, true); break;
    case 5: DescribeFlag(d, boatPassable, 0); break;
    case 6: DescribeFlag(d, shipPassable, 0); break;
    case 7: DescribeFlag(d, airshipPassable, 1); break;
    case 9: DescribeFlag(d, airshipLanding, 1); break;
    case 11: DescribeRaw(d, &bushDepth, 1); break;
    case 15: DescribeRecord(d, footstepSound); break;
    case 16: DescribeFlag(d, footstepOnDamage, 0); break;
    case 17: DescribeInteger(d, backgroundType, 0); break;
    case 21: DescribeString(d, backFrameName, true); break;
    case 22: DescribeFlag(d, backFrameScrollX, 0); break;
    case 23: DescribeFlag(d, backFrameScrollY, 0); break;
    case 24: DescribeInteger(d, backFrameSpeedX, 0); break;
    case 25: DescribeInteger(d, backFrameSpeedY, 0); break;
    case 30: DescribeFlag(d, frontFrameEnabled, 0); break;
    case 31: DescribeString(d, frontFrameName, true); break;
    case 32: DescribeFlag(d, frontFrameScrollX, 0); break;
    case 33: DescribeFlag(d, frontFrameScrollY, 0); break;
    case 34: DescribeInteger(d, frontFrameSpeedX, 0); break;
    case 35: DescribeInteger(d, frontFrameSpeedY, 0); break;
    case 40: DescribeInteger(d, specialBattles, 0); break;
    case 41: DescribeInteger(d, firstStrikeRate, 15); break;
    case 42: DescribeInteger(d, backAttackRate, 10); break;
    case 43: DescribeInteger(d, surroundRate, 10); break;
    case 44: DescribeInteger(d, pincerRate, 5); break;
    case 45: DescribeInteger(d, gridLocation, 0); break;
    case 46: DescribeInteger(d, gridTop, 120); break;
    case 47: DescribeInteger(d, gridElongation, 392); break;
    case 48: DescribeInteger(d, gridInclination, 16000); break;
    default: break;
  }
}

// Tries the conditions in a fixed order and stops at the first hit, so later ones get only what
// earlier ones leave. With all four enabled at the default rates, first strike has 15 percent,
// back attack 8.5 (10 percent of the remaining 85), and about 65 percent stay normal.
int TLcfGroundItem::RandomCondition() const {
  const int32_t rates[4] = {firstStrikeRate, backAttackRate, surroundRate, pincerRate};
  for (int i = 0; i < 4; ++i) {
    // Bit i enables rates[i]: a value of 5 allows first strike and surround. A disabled condition
    // draws no random number, so changing the bits also shifts the random sequence.
    if (!(specialBattles & (1 << i))) continue;
    if (GameRandom().Percent(rates[i])) return i + 1;
  }
  return 0;
}

int TLcfGround::RandomCondition(int32_t terrainId) const {
  // TLcfChipSetItem::TerrainOf gives 0 for a tile without a terrain, which must end as a normal
  // battle and not as a failed lookup.
  if (terrainId < 1) return 0;
  return Lookup(terrainId).RandomCondition();
}

}  // namespace vsk
