/*
 * Loads, resets and describes states, with special treatment for the death state. Death differs at
 * two moments: Clear gives it other starting values, and LoadFromStream removes two of its
 * messages after reading. Both decisions test Id, so it has to be set before either runs. Rate
 * turns a rank into the matching infliction chance.
 */
#include "data/LD_Status.h"

namespace vsk {

void TLcfStatusItem::Clear() {
  // The general reset has to come first, or it would overwrite the values set for death below. A
  // new state 1 therefore has priority 100, any other state 50.
  static_cast<TLcfStatusFields&>(*this) = TLcfStatusFields();
  // Death starts out persistent, red and unable to act; the file's chunk
  // defaults stay those of every other state.
  if (Id == kDeathState) {
    persistence = 1;
    color = 5;
    priority = 100;
    restriction = 1;
  }
}

void TLcfStatusItem::LoadFromStream(TMemoryStream& s) {
  // The messages arrive with chunks 53 and 54 during this call, so clearing them earlier would let
  // the file fill them again.
  TCatalogItem::LoadFromStream(s);
  // Death is never "already" in effect and never ticks.
  if (Id == kDeathState) {
    alreadyMessage.clear();
    turnMessage.clear();
  }
}

// Takes the rank numbering of TLcfRankFields, 0 for A to 4 for E. An actor without a stored rank
// for the state gets rank 2, which selects rateC, 60 unless the state changes it.
int32_t TLcfStatusItem::Rate(int rank) const {
  switch (rank) {
    case 0: return rateA;
    case 1: return rateB;
    case 2: return rateC;
    case 3: return rateD;
    case 4: return rateE;
    default: return 0;
  }
}

// The defaults are the same for every id, death included: color is described with 6 here even
// though Clear gives death 5. Except for death, the integer and flag defaults match the
// initialisers in TLcfStatusFields.
void TLcfStatusItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    // One raw byte without a default, as is restriction in chunk 5.
    case 2: DescribeRaw(d, &persistence, 1); break;
    case 3: DescribeInteger(d, color, 6); break;
    case 4: DescribeInteger(d, priority, 50); break;
    case 5: DescribeRaw(d, &restriction, 1); break;
    case 11: DescribeInteger(d, rateA, 100); break;
    case 12: DescribeInteger(d, rateB, 80); break;
    case 13: DescribeInteger(d, rateC, 60); break;
    case 14: DescribeInteger(d, rateD, 30); break;
    case 15: DescribeInteger(d, rateE, 0); break;
    case 21: DescribeInteger(d, holdTurns, 0); break;
    case 22: DescribeInteger(d, autoReleaseChance, 0); break;
    case 23: DescribeInteger(d, damageReleaseChance, 0); break;
    case 30: DescribeInteger(d, parameterEffect, 0); break;
    case 31: DescribeFlag(d, affectAttack, 0); break;
    case 32: DescribeFlag(d, affectDefense, 0); break;
    case 33: DescribeFlag(d, affectSpirit, 0); break;
    case 34: DescribeFlag(d, affectAgility, 0); break;
    case 35: DescribeInteger(d, hitRateFactor, 100); break;
    case 36: DescribeFlag(d, evadeAttacks, 0); break;
    case 37: DescribeFlag(d, reflectSkills, 0); break;
    case 38: DescribeFlag(d, lockEquipment, 0); break;
    case 39: DescribeInteger(d, battlerAnimation, 6); break;
    case 41: DescribeFlag(d, limitPhysical, 0); break;
    case 42: DescribeInteger(d, physicalLimit, 0); break;
    case 43: DescribeFlag(d, limitMagical, 0); break;
    case 44: DescribeInteger(d, magicalLimit, 0); break;
    case 45: DescribeInteger(d, hpChangeType, 0); break;
    case 46: DescribeInteger(d, spChangeType, 0); break;
    case 51: DescribeString(d, allyMessage, true); break;
    case 52: DescribeString(d, enemyMessage, true); break;
    case 53: DescribeString(d, alreadyMessage, true); break;
    case 54: DescribeString(d, turnMessage, true); break;
    case 55: DescribeString(d, releaseMessage, true); break;
    case 61: DescribeInteger(d, hpChangePercent, 0); break;
    case 62: DescribeInteger(d, hpChangeAmount, 0); break;
    case 63: DescribeInteger(d, hpMapSteps, 0); break;
    case 64: DescribeInteger(d, hpMapAmount, 0); break;
    case 65: DescribeInteger(d, spChangePercent, 0); break;
    case 66: DescribeInteger(d, spChangeAmount, 0); break;
    case 67: DescribeInteger(d, spMapSteps, 0); break;
    case 68: DescribeInteger(d, spMapAmount, 0); break;
    default: break;
  }
}

}  // namespace vsk
