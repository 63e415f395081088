/*
 * Maps the numeric chunk ids of the vocabulary record to the strings that hold its texts.
 * DescribeChunk asks Field for the string behind an id, and Field hands the shop and inn ranges on
 * to the matching sub-record. The ids and the order of the arrays are the stored layout, so
 * changing either makes existing data land in the wrong strings. Shop and Inn give bounds-checked
 * read access to the same sub-records.
 */
#include "data/LD_Vocabulary.h"

namespace vsk {

// The position in the array is the chunk offset, so a new string cannot be put in the middle
// without shifting those after it. The pointer leads into this object and lives as long as it
// does.
std::string* TLcfVocabularyShop::Field(int index) {
  std::string* f[] = {&greeting,  &regreeting, &buyCommand, &sellCommand, &leaveCommand, &buySelect,
                      &buyNumber, &purchased,  &sellSelect, &sellNumber,  &sold};
  // The bound 11 must match the length of the array above; index 10 is the last and gives `sold`.
  return index >= 0 && index < 11 ? f[index] : nullptr;
}

std::string* TLcfVocabularyInn::Field(int index) {
  std::string* f[] = {&greeting1, &greeting2, &greeting3, &acceptCommand, &cancelCommand};
  return index >= 0 && index < 5 ? f[index] : nullptr;
}

// Returns a pointer to the member itself, so writing through it changes the record.
std::string* TLcfVocabulary::Field(int id) {
  // Each shop block is 11 ids long and each inn block 5. Id 56, for example, becomes
  // shops[1].Field(2), its buyCommand, and id 86 becomes inns[1].Field(1), its greeting2.
  if (id >= 41 && id <= 51) return shops[0].Field(id - 41);
  if (id >= 54 && id <= 64) return shops[1].Field(id - 54);
  if (id >= 67 && id <= 77) return shops[2].Field(id - 67);
  if (id >= 80 && id <= 84) return inns[0].Field(id - 80);
  if (id >= 85 && id <= 89) return inns[1].Field(id - 85);
  // The numbering has gaps, such as 3, 94 and 109, which fall to the default and give null. The
  // highest id, 153, equals MaxChunkId.
  switch (id) {
    case 2: return &specialCombat;
    case 4: return &escapeFailure;
    case 5: return &victory;
    case 6: return &defeat;
    case 7: return &expReceived;
    case 8: return &goldReceivedA;
    case 9: return &goldReceivedB;
    case 10: return &itemReceived;
    case 11: return &attacking;
    case 12: return &enemyCritical;
    case 13: return &actorCritical;
    case 14: return &defending;
    case 15: return &observing;
    case 16: return &focus;
    case 17: return &selfDestruct;
    case 18: return &enemyEscape;
    case 19: return &enemyTransform;
    case 20: return &enemyDamaged;
    case 21: return &enemyUndamaged;
    case 22: return &actorDamaged;
    case 23: return &actorUndamaged;
    case 24: return &skillFailureA;
    case 25: return &skillFailureB;
    case 26: return &skillFailureC;
    case 27: return &dodge;
    case 28: return &useItem;
    case 29: return &hpRecovery;
    case 30: return &parameterIncrease;
    case 31: return &parameterDecrease;
    case 32: return &enemyHpAbsorbed;
    case 33: return &actorHpAbsorbed;
    case 34: return &resistanceIncrease;
    case 35: return &resistanceDecrease;
    case 36: return &levelUp;
    case 37: return &skillLearned;
    case 38: return &battleStart;
    case 39: return &miss;
    case 92: return &possessedItems;
    case 93: return &equippedItems;
    case 95: return &currency;
    case 101: return &battleFight;
    case 102: return &battleAuto;
    case 103: return &battleEscape;
    case 104: return &commandAttack;
    case 105: return &commandDefend;
    case 106: return &commandItem;
    case 107: return &commandSkill;
    case 108: return &menuEquipment;
    case 110: return &menuSave;
    case 112: return &menuQuit;
    case 114: return &newGame;
    case 115: return &continueGame;
    case 117: return &quitGame;
    case 118: return &menuStatus;
    case 119: return &menuRow;
    case 120: return &menuOrder;
    case 121: return &waitOn;
    case 122: return &waitOff;
    case 123: return &level;
    case 124: return &healthPoints;
    case 125: return &spiritPoints;
    case 126: return &normalStatus;
    case 127: return &expShort;
    case 128: return &levelShort;
    case 129: return &hpShort;
    case 130: return &spShort;
    case 131: return &spCost;
    case 132: return &attack;
    case 133: return &defense;
    case 134: return &spirit;
    case 135: return &agility;
    case 136: return &weapon;
    case 137: return &shield;
    case 138: return &armor;
    case 139: return &helmet;
    case 140: return &accessory;
    case 146: return &saveGameMessage;
    case 147: return &loadGameMessage;
    case 148: return &fileWord;
    case 151: return &quitGameMessage;
    case 152: return &yes;
    case 153: return &no;
    default: return nullptr;
  }
}

// One mapping serves both directions, since the same string is described for reading and writing.
// An id without a string leaves `d` untouched.
void TLcfVocabulary::DescribeChunk(int id, TCatalogVarData& d, bool) {
  if (std::string* f = Field(id)) DescribeString(d, *f, false);
}

// The variant is checked here because it would otherwise index past the three shops.
const TLcfVocabularyShop* TLcfVocabulary::Shop(int variant) const {
  return variant >= 0 && variant < 3 ? &shops[variant] : nullptr;
}

const TLcfVocabularyInn* TLcfVocabulary::Inn(int variant) const {
  return variant >= 0 && variant < 2 ? &inns[variant] : nullptr;
}

}  // namespace vsk
