/*
 * Ties the chunk ids of monsters and their actions to fields and defaults, and looks up state and
 * attribute ranks. The ranks are byte lists with a separate count, and a lookup outside the count
 * gives the default rank. ShortenRanks depends on that: it can cut default ranks off the end
 * before a write without changing what StateRank and AttributeRank answer for existing ids.
 */
#include "data/LD_Monster.h"

#include "data/DbLists.h"

namespace vsk {

void TLcfMonsterActItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeRaw(d, &kind, 1); break;
    case 2: DescribeRaw(d, &basicAction, 1); break;
    case 3: DescribeInteger(d, skillId, 1); break;
    case 4: DescribeInteger(d, transformInto, 1); break;
    case 5: DescribeRaw(d, &conditionType, 1); break;
    case 6: DescribeInteger(d, conditionA, 0); break;
    case 7: DescribeInteger(d, conditionB, 0); break;
    case 8: DescribeInteger(d, conditionSwitch, 1); break;
    case 9: DescribeFlag(d, switchOn, 0); break;
    case 10: DescribeInteger(d, switchOnId, 1); break;
    case 11: DescribeFlag(d, switchOff, 0); break;
    case 12: DescribeInteger(d, switchOffId, 1); break;
    // As with the other defaults here, 50 repeats the initial value in the header; the two must be
    // changed together.
    case 13: DescribeInteger(d, rating, 50); break;
    default: break;
  }
}

TLcfMonsterItem::TLcfMonsterItem(int32_t id) : TCatalogItem(id) { Clear(); }

void TLcfMonsterItem::Clear() {
  // Only the fields base is replaced, so the Id survives, and a new field placed in that struct is
  // reset without a change here.
  static_cast<TLcfMonsterFields&>(*this) = TLcfMonsterFields();
  // A monster starts with one action instead of an empty pattern.
  actions.SetCount(1);
}

void TLcfMonsterItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeString(d, graphicName, true); break;
    case 3: DescribeInteger(d, hue, 0); break;
    case 4: DescribeInteger(d, maxHp, 10); break;
    case 5: DescribeInteger(d, maxSp, 10); break;
    case 6: DescribeInteger(d, attack, 10); break;
    case 7: DescribeInteger(d, defense, 10); break;
    case 8: DescribeInteger(d, spirit, 10); break;
    case 9: DescribeInteger(d, agility, 10); break;
    case 10: DescribeFlag(d, transparent, 0); break;
    case 11: DescribeInteger(d, exp, 0); break;
    case 12: DescribeInteger(d, gold, 0); break;
    case 13: DescribeInteger(d, dropItem, 0); break;
    case 14: DescribeInteger(d, dropChance, 100); break;
    case 21: DescribeFlag(d, criticalHits, 0); break;
    case 22: DescribeInteger(d, criticalChance, 30); break;
    case 26: DescribeFlag(d, missesOften, 0); break;
    case 28: DescribeFlag(d, flying, 0); break;
    case 31: DescribeInteger(d, stateRankCount, 0); break;
    // The length written is worked out from the count and the size of the list, as the two are
    // separate fields and may differ.
    case 32: DescribeBlock(d, stateRanks, BlockWriteCount(stateRankCount, stateRanks.size())); break;
    case 33: DescribeInteger(d, attributeRankCount, 0); break;
    case 34: DescribeBlock(d, attributeRanks, BlockWriteCount(attributeRankCount, attributeRanks.size())); break;
    case 42: DescribeList(d, actions); break;
    default: break;
  }
}

int TLcfMonsterItem::StateRank(int32_t stateId) const {
  return ByteListAt(stateRanks, stateRankCount, stateId, kDefaultStateRank);
}

int TLcfMonsterItem::AttributeRank(int32_t attributeId) const {
  return ByteListAt(attributeRanks, attributeRankCount, attributeId, kDefaultAttributeRank);
}

void TLcfMonsterItem::ShortenRanks(int32_t stateCount, int32_t attributeCount) {
  // For state ranks 1, 3, 1, 1 and a large enough stateCount the count becomes 2: the last two
  // equal the default 1, which StateRank returns for them anyway. The default passed here must
  // therefore be the one StateRank uses.
  stateRankCount = TrimmedRankCount(stateRanks, stateRankCount, kDefaultStateRank, stateCount);
  // Attributes have the default 2, so here trailing 2s are dropped while a trailing 1 is kept.
  attributeRankCount = TrimmedRankCount(attributeRanks, attributeRankCount, kDefaultAttributeRank, attributeCount);
}

}  // namespace vsk
