/*
 * Ties the chunk ids of troops, their monsters, battle event pages and page triggers to fields and
 * defaults, and tells whether a troop may appear on a terrain. The records nest: a troop describes
 * its member and page lists, and each page describes its trigger as a record of its own. A new or
 * cleared troop has one event page.
 */
#include "data/LD_MonGroup.h"

#include "data/DbLists.h"

namespace vsk {

void TLcfMonGroupMonsterItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeInteger(d, monsterId, 1); break;
    case 2: DescribeInteger(d, x, 0); break;
    case 3: DescribeInteger(d, y, 0); break;
    case 4: DescribeFlag(d, invisible, 0); break;
    default: break;
  }
}

void TLcfBattleEventTrigger::DescribeChunk(int id, TCatalogVarData& d, bool) {
  if (id == 1) {
    DescribeRaw(d, &flags, sizeof flags);
    return;
  }
  // Chunk ids 2 to 23 index this table and the defaults with id - 2, so both lists must stay in
  // file order and in step. Id 9, for example, picks entry 7: fatigueMax with default 100.
  int32_t* f[] = {&switchA,         &switchB,          &variableId,       &variableValue,       &turnInterval,
                  &turnStart,       &fatigueMin,       &fatigueMax,       &monsterIndex,        &monsterHpMin,
                  &monsterHpMax,    &actorId,          &actorHpMin,       &actorHpMax,          &turnMonsterIndex,
                  &monsterTurnInterval, &monsterTurnStart, &turnActorId,  &actorTurnInterval,   &actorTurnStart,
                  &commandActorId,  &commandId};
  static const int32_t defaults[] = {1, 1, 1, 0, 0, 0, 0, 100, 0, 0, 100, 1, 0, 100, 0, 0, 0, 1, 0, 0, 1, 1};
  static_assert(sizeof defaults / sizeof defaults[0] == 22);
  if (id >= 2 && id <= 23) DescribeInteger(d, *f[id - 2], defaults[id - 2]);
}

void TLcfBattleEventPageItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 2: DescribeRecord(d, trigger); break;
    case 11: DescribeScriptSize(d); break;
    case 12: DescribeScriptBytes(d); break;
    default: break;
  }
}

// The base class does not know the trigger, so it is reset separately.
void TLcfBattleEventPageItem::Clear() {
  TLcfBaseEventPageItem::Clear();
  trigger.Clear();
}

// Runs Clear so that a new troop gets its first page; the page list's own constructor is not
// relied on for that.
TLcfMonGroupItem::TLcfMonGroupItem(int32_t id) : TCatalogItem(id) { Clear(); }

void TLcfMonGroupItem::Clear() {
  // Assigning through the fields base resets the plain fields in one go and leaves the Id and the
  // two lists untouched; the lists follow below.
  static_cast<TLcfMonGroupFields&>(*this) = TLcfMonGroupFields();
  members.Clear();
  battleEventPages.SetCount(1);
}

void TLcfMonGroupItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeList(d, members); break;
    case 3: DescribeInteger(d, autoAlignment, 0); break;
    case 4: DescribeInteger(d, terrainSetCount, 0); break;
    case 5: DescribeBlock(d, terrainSet, BlockWriteCount(terrainSetCount, terrainSet.size())); break;
    case 6: DescribeFlag(d, randomAppearance, 0); break;
    case 11: DescribeList(d, battleEventPages); break;
    default: break;
  }
}

bool TLcfMonGroupItem::AllowsTerrain(int32_t terrainId) const {
  // The fallback 1 makes terrains without a stored flag allowed: with three flags stored, terrain
  // 5 yields 1.
  return ByteListAt(terrainSet, terrainSetCount, terrainId, 1) != 0;
}

}  // namespace vsk
