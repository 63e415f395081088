/*
 * Maps a common event's chunks to its fields and resets them; the script's size has its own chunk
 * because the byte chunk takes its length from it.
 */
#include "data/LD_CmnEvent.h"

namespace vsk {

void TLcfCommonEventItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 11: DescribeRaw(d, &trigger, 1); break;
    case 12: DescribeFlag(d, switchCondition, 0); break;
    case 13: DescribeInteger(d, switchId, 1); break;
    case 21: DescribeScriptSize(d); break;
    case 22: DescribeScriptBytes(d); break;
    default: break;
  }
}

void TLcfCommonEventItem::Clear() {
  TLcfBaseEventPageItem::Clear();
  name.clear();
  trigger = kTriggerCall;
  switchCondition = 0;
  switchId = 1;
}

}  // namespace vsk
