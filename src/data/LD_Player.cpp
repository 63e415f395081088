/*
 * Describes how an actor is laid out in chunks and answers bounded lookups in its curves, battle
 * commands and ranks. The lookups return a neutral value for a position outside their table
 * instead of failing. The rank lists keep a count apart from their bytes, and both have to be
 * considered on reading and writing. Rank chunks are handled by a free function because classes
 * use them too.
 */
#include "data/LD_Player.h"

#include <cstring>

#include "data/DbLists.h"

namespace vsk {

// Maximum SP starts at 0 and the other five parameters at 1, at every level.
void TLcfCurves::Reset() {
  for (int p = 0; p < kParamCount; ++p)
    for (int l = 0; l < kMaxLevel; ++l) values[p][l] = p == prMaxSp ? 0 : 1;
}

// Levels count from 1 but the table from 0: level 1 reads index 0 and level 99 reads index 98.
int32_t TLcfCurves::At(int param, int level) const {
  if (param < 0 || param >= kParamCount || level < 1 || level > kMaxLevel) return 0;
  return values[param][level - 1];
}

// A byte comparison is exact here because the struct holds nothing but int16_t values, without
// padding.
bool TLcfCurves::operator==(const TLcfCurves& o) const { return std::memcmp(values, o.values, sizeof values) == 0; }

// The last slot is stored but not readable through here: position 5 returns ids[5], position 6
// returns -1.
int32_t TLcfBattleCommandList::At(int position) const {
  return position >= 0 && position < kBattleCommandSlots - 1 ? ids[position] : -1;
}

int TLcfRankFields::StateRank(int32_t stateId) const {
  return ByteListAt(stateRanks, stateRankCount, stateId, kDefaultRank);
}

int TLcfRankFields::AttributeRank(int32_t attributeId) const {
  return ByteListAt(attributeRanks, attributeRankCount, attributeId, kDefaultRank);
}

// Works on the counts that chunks 71 and 73 carry, so it has to run before the write. Stored ranks
// 2, 0, 2, 2 shorten to a count of 2, since the missing ones read as C again.
void TLcfRankFields::ShortenRanks(int32_t stateCount, int32_t attributeCount) {
  stateRankCount = TrimmedRankCount(stateRanks, stateRankCount, kDefaultRank, stateCount);
  attributeRankCount = TrimmedRankCount(attributeRanks, attributeRankCount, kDefaultRank, attributeCount);
}

void DescribeRankChunk(TLcfRankFields& r, int id, TCatalogVarData& d) {
  switch (id) {
    case 71: DescribeInteger(d, r.stateRankCount, 0); break;
    case 72: DescribeBlock(d, r.stateRanks, BlockWriteCount(r.stateRankCount, r.stateRanks.size())); break;
    case 73: DescribeInteger(d, r.attributeRankCount, 0); break;
    case 74: DescribeBlock(d, r.attributeRanks, BlockWriteCount(r.attributeRankCount, r.attributeRanks.size())); break;
    default: break;
  }
}

void TLcfPlayerItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, false); break;
    case 2: DescribeString(d, title, false); break;
    case 3: DescribeString(d, charSetName, false); break;
    case 4: DescribeInteger(d, charSetIndex, 0); break;
    case 5: DescribeFlag(d, charSetTransparent, 0); break;
    case 7: DescribeInteger(d, initialLevel, 1); break;
    case 8: DescribeInteger(d, finalLevel, 99); break;
    case 9: DescribeFlag(d, criticalHits, 1); break;
    case 10: DescribeInteger(d, criticalChance, 30); break;
    case 15: DescribeString(d, faceName, false); break;
    case 16: DescribeInteger(d, faceIndex, 0); break;
    case 21: DescribeFlag(d, twoWeapons, 0); break;
    case 22: DescribeFlag(d, lockEquipment, 0); break;
    case 23: DescribeFlag(d, autoBattle, 0); break;
    case 24: DescribeFlag(d, superGuard, 0); break;
    // Stored as one piece of 6 * 99 * 2 = 1188 bytes, so the array layout is the file layout.
    case 31: DescribeRaw(d, curves.values, sizeof curves.values); break;
    case 41: DescribeInteger(d, expBase, 300); break;
    case 42: DescribeInteger(d, expInflation, 300); break;
    case 43: DescribeInteger(d, expCorrection, 0); break;
    case 51: DescribeRaw(d, initialEquipment, sizeof initialEquipment); break;
    case 56: DescribeInteger(d, unarmedAnimation, 1); break;
    case 57: DescribeInteger(d, classId, 0); break;
    case 58: DescribeInteger(d, editorValue58, 0); break;
    case 59: DescribeInteger(d, battleX, 220); break;
    case 60: DescribeInteger(d, battleY, 120); break;
    case 62: DescribeInteger(d, battlerAnimation, 1); break;
    case 63: DescribeList(d, learning); break;
    case 64: DescribeInteger(d, editorValue64, 0); break;
    case 66: DescribeFlag(d, renameSkillCommand, 0); break;
    case 67: DescribeString(d, skillCommandName, true); break;
    case 80: DescribeRaw(d, battleCommands.ids, sizeof battleCommands.ids); break;
    // Ids without a case above go on to the rank chunks, which take 71 to 74 and ignore the rest.
    default: DescribeRankChunk(*this, id, d); break;
  }
}

// Assigning fresh base parts resets the plain fields and ranks while leaving Id alone; learning
// belongs to neither part and is cleared separately.
void TLcfPlayerItem::Clear() {
  static_cast<TLcfPlayerFields&>(*this) = TLcfPlayerFields();
  static_cast<TLcfRankFields&>(*this) = TLcfRankFields();
  learning.Clear();
}

}  // namespace vsk
