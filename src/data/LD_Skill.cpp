/*
 * Gives a skill its starting values, its chunk layout and its membership tests for states and
 * attributes. Construction and reset share one path through Clear, so a new skill and a cleared
 * one begin alike. The two sets are byte lists with a separate count, and the tests and the chunk
 * descriptions both work from that pair.
 */
#include "data/LD_Skill.h"

#include "data/DbLists.h"

namespace vsk {

// Goes through Clear because the member initialisers alone would not give battleAnimations its one
// entry. The virtual call resolves to this class's Clear while the constructor runs.
TLcfSkillItem::TLcfSkillItem(int32_t id) : TCatalogItem(id) { Clear(); }

void TLcfSkillItem::Clear() {
  // Replaces only the plain fields; Id and battleAnimations lie outside this base part.
  static_cast<TLcfSkillFields&>(*this) = TLcfSkillFields();
  battleAnimations.SetCount(1);
}

void TLcfSkillItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeString(d, description, true); break;
    case 3: DescribeString(d, useMessage1, true); break;
    case 4: DescribeString(d, useMessage2, true); break;
    case 7: DescribeInteger(d, failureMessage, 0); break;
    // A single raw byte, described without a default value, unlike the integers around it; scope
    // in chunk 12 is handled the same way.
    case 8: DescribeRaw(d, &skillType, 1); break;
    case 9: DescribeInteger(d, costType, 0); break;
    case 10: DescribeInteger(d, costPercent, 0); break;
    case 11: DescribeInteger(d, cost, 0); break;
    case 12: DescribeRaw(d, &scope, 1); break;
    case 13: DescribeInteger(d, switchId, 1); break;
    case 14: DescribeInteger(d, animationId, 1); break;
    case 16: DescribeRecord(d, sound); break;
    case 18: DescribeFlag(d, usableOnField, 1); break;
    case 19: DescribeFlag(d, usableInBattle, 0); break;
    case 20: DescribeInteger(d, stateEffect, 0); break;
    case 21: DescribeInteger(d, physicalRate, 0); break;
    case 22: DescribeInteger(d, magicalRate, 3); break;
    case 23: DescribeInteger(d, variance, 4); break;
    case 24: DescribeInteger(d, power, 0); break;
    case 25: DescribeInteger(d, hitRate, 100); break;
    case 31: DescribeFlag(d, affectHp, 0); break;
    case 32: DescribeFlag(d, affectSp, 0); break;
    case 33: DescribeFlag(d, affectAttack, 0); break;
    case 34: DescribeFlag(d, affectDefense, 0); break;
    case 35: DescribeFlag(d, affectSpirit, 0); break;
    case 36: DescribeFlag(d, affectAgility, 0); break;
    case 37: DescribeFlag(d, absorb, 0); break;
    case 38: DescribeFlag(d, ignoreDefense, 0); break;
    case 39: DescribeFlag(d, skillFlag39, 0); break;
    case 41: DescribeInteger(d, stateSetCount, 0); break;
    // The count from chunk 41 is limited against the bytes actually held, since the two are
    // separate members and may differ.
    case 42: DescribeBlock(d, stateSet, BlockWriteCount(stateSetCount, stateSet.size())); break;
    case 43: DescribeInteger(d, attributeSetCount, 0); break;
    case 44: DescribeBlock(d, attributeSet, BlockWriteCount(attributeSetCount, attributeSet.size())); break;
    case 45: DescribeFlag(d, affectAttributeDefense, 0); break;
    case 49: DescribeInteger(d, battlerAnimation, -1); break;
    case 50: DescribeList(d, battleAnimations); break;
    default: break;
  }
}

// Any nonzero byte counts as membership, and the fallback 0 makes an id outside the list a
// non-member.
bool TLcfSkillItem::HasState(int32_t stateId) const { return ByteListAt(stateSet, stateSetCount, stateId, 0) != 0; }

bool TLcfSkillItem::HasAttribute(int32_t attributeId) const {
  return ByteListAt(attributeSet, attributeSetCount, attributeId, 0) != 0;
}

}  // namespace vsk
