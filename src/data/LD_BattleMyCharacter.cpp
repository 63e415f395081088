/*
 * Maps the numbered chunks of battler poses, weapon pictures, animation sets and per-actor battler
 * data to their fields. One DescribeChunk per record serves both reading and writing, so a chunk's
 * id and default are stated once. An animation set hands chunks 10 and 11 to its nested pose and
 * weapon lists.
 */
#include "data/LD_BattleMyCharacter.h"

namespace vsk {

void TLcfBattleMyCharacterItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeString(d, graphicName, true); break;
    case 3: DescribeInteger(d, index, 0); break;
    case 4: DescribeInteger(d, poseKind, 0); break;
    case 5: DescribeInteger(d, battleAnimationId, 1); break;
    default: break;
  }
}

void TLcfCBAWeaponItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeString(d, graphicName, true); break;
    case 3: DescribeInteger(d, index, 0); break;
    default: break;
  }
}

// A virtual call made in a constructor runs this class's own Clear, even for a derived object.
TLcfAnimation2Item::TLcfAnimation2Item(int32_t id) : TCatalogItem(id) { Clear(); }

void TLcfAnimation2Item::Clear() {
  name.clear();
  speed = 20;
  poses.SetCount(kBattlerPoseCount);
  // Runs after SetCount because it indexes entries 0 to 11; positions 12 to 31 get no name here.
  for (int i = 0; i < 12; ++i) poses.Items(size_t(i))->name = DefaultPoseName(i);
  weapons.SetCount(kBattlerWeaponCount);
}

void TLcfAnimation2Item::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeInteger(d, speed, 20); break;
    case 10: DescribeList(d, poses); break;
    case 11: DescribeList(d, weapons); break;
    default: break;
  }
}

void TLcfCBADataItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 2: DescribeInteger(d, battlerOption2, 0); break;
    case 3: DescribeInteger(d, strikeDisplay, 0); break;
    case 4: DescribeInteger(d, weaponIndex, 0); break;
    case 5: DescribeInteger(d, movement, 0); break;
    case 6: DescribeInteger(d, afterImage, 0); break;
    case 7: DescribeInteger(d, extraStrikes, 0); break;
    case 8: DescribeFlag(d, ranged, 0); break;
    case 9: DescribeInteger(d, rangedWeaponIndex, 0); break;
    case 12: DescribeInteger(d, rangedSpeed, 0); break;
    case 13: DescribeInteger(d, battleAnimationId, 1); break;
    // The default must equal the member's initial 3, since a value equal to it may be left out
    // when writing.
    case 14: DescribeInteger(d, pose, 3); break;
    default: break;
  }
}

}  // namespace vsk
