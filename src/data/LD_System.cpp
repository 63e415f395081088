/*
 * Describes the chunks of the system record and of the battle test party, and gives bounded access
 * to the lists in them. Runs of consecutive ids that share a type are resolved through small
 * pointer tables, and the remaining ids through a switch. The party and menu command lists keep
 * their count apart from their entries, so reading them checks both.
 */
#include "data/LD_System.h"

#include "data/DbLists.h"

namespace vsk {

void TLcfTestPlayerItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeInteger(d, actorId, 1); break;
    case 2: DescribeInteger(d, level, 1); break;
    case 11: DescribeInteger(d, weaponId, 0); break;
    case 12: DescribeInteger(d, shieldId, 0); break;
    case 13: DescribeInteger(d, armorId, 0); break;
    case 14: DescribeInteger(d, helmetId, 0); break;
    case 15: DescribeInteger(d, accessoryId, 0); break;
    default: break;
  }
}

// Passes the current Id to the fresh object, because the assignment replaces the whole item and
// would otherwise reset the id as well.
void TLcfTestPlayerItem::Clear() { *this = TLcfTestPlayerItem(Id); }

// Slots follow the order of chunks 11 to 15. The ids are held in 32 bits but returned in 16, so a
// value above 32767 does not survive: 40000 comes back as -25536.
int16_t TLcfTestPlayerItem::Equipment(int slot) const {
  switch (slot) {
    case 0: return int16_t(weaponId);
    case 1: return int16_t(shieldId);
    case 2: return int16_t(armorId);
    case 3: return int16_t(helmetId);
    case 4: return int16_t(accessoryId);
    default: return 0;
  }
}

void TLcfSystem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  if (id >= 31 && id <= 38) {
    // The position in the table decides the chunk id, so the order is part of the file format: id
    // 35 gives index 4, the boat music. The range test above has to match the table's eight
    // entries, or the index would run past its end.
    TLcfMusic* m[] = {&titleMusic, &battleMusic, &victoryMusic, &innMusic,
                      &boatMusic,  &shipMusic,   &airshipMusic, &gameOverMusic};
    DescribeRecord(d, *m[id - 31]);
    return;
  }
  if (id >= 41 && id <= 52) {
    // Twelve entries for ids 41 to 52; id 52 gives index 11, the item sound.
    TLcfSound* s[] = {&cursorSound,      &decisionSound,    &cancelSound,   &buzzerSound,
                      &battleStartSound, &escapeSound,      &enemyAttackSound, &enemyDamageSound,
                      &actorDamageSound, &evasionSound,     &enemyDeathSound,  &itemSound};
    DescribeRecord(d, *s[id - 41]);
    return;
  }
  if (id >= 61 && id <= 66) {
    // Same scheme for six single bytes: id 64 gives index 3, the transition that shows the battle
    // start.
    uint8_t* t[] = {&teleportEraseTransition,    &teleportShowTransition,   &battleStartEraseTransition,
                    &battleStartShowTransition,  &battleEndEraseTransition, &battleEndShowTransition};
    DescribeRaw(d, t[id - 61], 1);
    return;
  }
  switch (id) {
    case 10: DescribeInteger(d, editorValue, 2000); break;
    case 11: DescribeString(d, boatName, true); break;
    case 12: DescribeString(d, shipName, true); break;
    case 13: DescribeString(d, airshipName, true); break;
    case 14: DescribeInteger(d, boatIndex, 0); break;
    case 15: DescribeInteger(d, shipIndex, 0); break;
    case 16: DescribeInteger(d, airshipIndex, 0); break;
    case 17: DescribeString(d, titleName, true); break;
    case 18: DescribeString(d, gameOverName, true); break;
    case 19: DescribeString(d, systemName, true); break;
    case 20: DescribeString(d, system2Name, true); break;
    case 21: DescribeInteger(d, partySize, 1); break;
    // The entry count comes from chunk 21 and is limited against the entries present; chunks 26
    // and 27 form the same kind of pair.
    case 22: DescribeBlock(d, party, BlockWriteCount(partySize, party.size())); break;
    case 26: DescribeInteger(d, menuCommandCount, 1); break;
    case 27: DescribeBlock(d, menuCommands, BlockWriteCount(menuCommandCount, menuCommands.size())); break;
    case 71: DescribeInteger(d, messageStretch, 0); break;
    case 72: DescribeInteger(d, fontId, 0); break;
    case 81: DescribeInteger(d, selectedCondition, 1); break;
    case 82: DescribeRaw(d, &selectedActor, 1); break;
    case 84: DescribeString(d, battleTestBackdrop, true); break;
    case 85: DescribeList(d, battleTestParty); break;
    case 91: DescribeInteger(d, saveCount, 0); break;
    case 94: DescribeInteger(d, battleTestTerrain, 1); break;
    case 95: DescribeInteger(d, battleTestFormation, 0); break;
    case 96: DescribeInteger(d, battleTestCondition, 0); break;
    case 97: DescribeInteger(d, equipmentByClass, 0); break;
    case 98: DescribeInteger(d, battleTestAltTerrain, 0); break;
    case 99: DescribeInteger(d, showFrame, 0); break;
    case 100: DescribeString(d, frameName, true); break;
    case 101: DescribeFlag(d, invertAnimations, 0); break;
    default: break;
  }
}

// battleTestParty is not one of the plain fields, so it needs its own Clear.
void TLcfSystem::Clear() {
  static_cast<TLcfSystemFields&>(*this) = TLcfSystemFields();
  battleTestParty.Clear();
}

namespace {
// An entry has to lie within both the stated count and the block. With a count of 4 and only 2
// entries, index 2 gives 0; with a count of 1 and 2 entries, index 1 gives 0 too. A zero or
// negative count makes every index read as 0.
int32_t Int16At(const std::vector<int16_t>& block, int32_t count, int index) {
  if (index < 0 || index >= count || size_t(index) >= block.size()) return 0;
  return block[size_t(index)];
}
}  // namespace

// The index starts at 0. A result of 0 can mean a position outside the list or a stored 0, and
// callers cannot tell them apart.
int32_t TLcfSystem::PartyMember(int index) const { return Int16At(party, partySize, index); }

int32_t TLcfSystem::MenuCommand(int index) const { return Int16At(menuCommands, menuCommandCount, index); }

}  // namespace vsk
