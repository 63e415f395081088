/*
 * Ties the chunk ids of a class record to the fields they fill, and puts a record back to its
 * defaults.
 */
#include "data/LD_Job.h"

namespace vsk {

void TLcfJobItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeString(d, secondText, true); break;
    case 21: DescribeFlag(d, twoWeapons, 0); break;
    case 22: DescribeFlag(d, lockEquipment, 0); break;
    case 23: DescribeFlag(d, autoBattle, 0); break;
    case 24: DescribeFlag(d, superGuard, 0); break;
    case 31: DescribeRaw(d, curves.values, sizeof curves.values); break;
    case 41: DescribeInteger(d, expBase, 300); break;
    case 42: DescribeInteger(d, expInflation, 300); break;
    case 43: DescribeInteger(d, expCorrection, 0); break;
    case 62: DescribeInteger(d, battlerAnimation, 1); break;
    case 63: DescribeList(d, learning); break;
    case 80: DescribeRaw(d, battleCommands.ids, sizeof battleCommands.ids); break;
    // Ids without a case above go to the inherited rank fields, so a new case here would take its
    // id away from them.
    default: DescribeRankChunk(*this, id, d); break;
  }
}

void TLcfJobItem::Clear() {
  // Assigning a fresh value to each base resets just that part; learning lies outside both.
  static_cast<TLcfJobFields&>(*this) = TLcfJobFields();
  static_cast<TLcfRankFields&>(*this) = TLcfRankFields();
  learning.Clear();
}

}  // namespace vsk
