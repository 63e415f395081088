/*
 * Maps item chunks to fields and answers who may use an item and which states and attributes it
 * carries. Each set is kept as a byte list with a separate count, and the query methods read both
 * through ByteListAt. The fallback they pass decides what an id beyond the list means: permission
 * for actors and classes, absence for states and attributes.
 */
#include "data/LD_Item.h"

#include "data/DbLists.h"

namespace vsk {

// The fields have their own initial values; Clear is called for the battler data, which needs its
// count set too.
TLcfItemItem::TLcfItemItem(int32_t id) : TCatalogItem(id) { Clear(); }

void TLcfItemItem::Clear() {
  // Assigns only the field part, so the item keeps its Id. The battler data lies outside that part
  // and is reset separately.
  static_cast<TLcfItemFields&>(*this) = TLcfItemFields();
  battleAnimations.SetCount(1);
}

void TLcfItemItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeString(d, description, true); break;
    case 3: DescribeRaw(d, &itemType, 1); break;
    case 5: DescribeInteger(d, price, 0); break;
    case 6: DescribeInteger(d, uses, 1); break;
    case 11: DescribeInteger(d, attackBonus, 0); break;
    case 12: DescribeInteger(d, defenseBonus, 0); break;
    case 13: DescribeInteger(d, spiritBonus, 0); break;
    case 14: DescribeInteger(d, agilityBonus, 0); break;
    case 15: DescribeRaw(d, &twoHanded, 1); break;
    case 16: DescribeInteger(d, spCost, 0); break;
    case 17: DescribeInteger(d, hitRate, 90); break;
    case 18: DescribeInteger(d, criticalBonus, 0); break;
    case 20: DescribeInteger(d, animationId, 1); break;
    case 21: DescribeFlag(d, preemptive, 0); break;
    case 22: DescribeFlag(d, dualAttack, 0); break;
    case 23: DescribeFlag(d, attackAll, 0); break;
    case 24: DescribeFlag(d, ignoreEvasion, 0); break;
    case 25: DescribeFlag(d, preventCritical, 0); break;
    case 26: DescribeFlag(d, raiseEvasion, 0); break;
    case 27: DescribeFlag(d, halfSpCost, 0); break;
    case 28: DescribeFlag(d, noTerrainDamage, 0); break;
    case 29: DescribeFlag(d, cursed, 0); break;
    case 31: DescribeRaw(d, &entireParty, 1); break;
    case 32: DescribeInteger(d, hpRecoveryPercent, 0); break;
    case 33: DescribeInteger(d, hpRecovery, 0); break;
    case 34: DescribeInteger(d, spRecoveryPercent, 0); break;
    case 35: DescribeInteger(d, spRecovery, 0); break;
    case 37: DescribeFlag(d, fieldOnly, 0); break;
    case 38: DescribeFlag(d, deadOnly, 0); break;
    case 41: DescribeInteger(d, maxHpGain, 0); break;
    case 42: DescribeInteger(d, maxSpGain, 0); break;
    case 43: DescribeInteger(d, attackGain, 0); break;
    case 44: DescribeInteger(d, defenseGain, 0); break;
    case 45: DescribeInteger(d, spiritGain, 0); break;
    case 46: DescribeInteger(d, agilityGain, 0); break;
    case 51: DescribeRaw(d, &useMessage, 1); break;
    case 53: DescribeInteger(d, skillId, 1); break;
    case 55: DescribeInteger(d, switchId, 1); break;
    case 57: DescribeFlag(d, usableOnField, 1); break;
    case 58: DescribeFlag(d, usableInBattle, 0); break;
    case 61: DescribeInteger(d, actorSetCount, 0); break;
    // The count travels in its own chunk, so the write length is worked out from both the count
    // and the bytes actually held. The other three sets follow the same pattern.
    case 62: DescribeBlock(d, actorSet, BlockWriteCount(actorSetCount, actorSet.size())); break;
    case 63: DescribeInteger(d, stateSetCount, 0); break;
    case 64: DescribeBlock(d, stateSet, BlockWriteCount(stateSetCount, stateSet.size())); break;
    case 65: DescribeInteger(d, attributeSetCount, 0); break;
    case 66: DescribeBlock(d, attributeSet, BlockWriteCount(attributeSetCount, attributeSet.size())); break;
    case 67: DescribeInteger(d, stateChance, 0); break;
    case 68: DescribeInteger(d, stateEffect, 0); break;
    // The write default is -1, so a weapon animation of 0 is a real value and gets written.
    case 69: DescribeInteger(d, weaponAnimation, -1); break;
    case 70: DescribeList(d, battleAnimations); break;
    case 71: DescribeFlag(d, useSkill, 0); break;
    case 72: DescribeInteger(d, classSetCount, 0); break;
    case 73: DescribeBlock(d, classSet, BlockWriteCount(classSetCount, classSet.size())); break;
    case 75: DescribeInteger(d, rangedTrajectory, 0); break;
    case 76: DescribeInteger(d, rangedTarget, 0); break;
    default: break;
  }
}

bool TLcfItemItem::ActorAllowed(int32_t actorId) const {
  // Ids below 1 are refused before the lookup, because its fallback of 1 means allowed. With a
  // count of 3, actor 4 lies beyond the list and is allowed.
  if (actorId < 1) return false;
  return ByteListAt(actorSet, actorSetCount, actorId, 1) != 0;
}

// Index 0 of the class set stands for "no class", so class c is entry c + 1.
bool TLcfItemItem::ClassAllowed(int32_t classId) const {
  // Class 0 is valid here, unlike actor 0: it reads entry 1, and class 2 reads entry 3. With a
  // count of 3, class 3 needs entry 4 and is therefore allowed.
  if (classId < 0) return false;
  return ByteListAt(classSet, classSetCount, classId + 1, 1) != 0;
}

// The fallback is 0, the opposite of ActorAllowed: with a count of 2, state 5 is not carried.
bool TLcfItemItem::HasState(int32_t stateId) const { return ByteListAt(stateSet, stateSetCount, stateId, 0) != 0; }

bool TLcfItemItem::HasAttribute(int32_t attributeId) const {
  return ByteListAt(attributeSet, attributeSetCount, attributeId, 0) != 0;
}

}  // namespace vsk
