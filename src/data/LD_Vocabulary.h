#pragma once
// Every word and message the game shows. All strings are always written.
#include <string>

#include "data/Catalog.h"

namespace vsk {

struct TLcfVocabularyShop {
  std::string greeting, regreeting, buyCommand, sellCommand, leaveCommand, buySelect, buyNumber, purchased,
      sellSelect, sellNumber, sold;
  std::string* Field(int index);  // 0..10 in chunk order
};

struct TLcfVocabularyInn {
  std::string greeting1, greeting2, greeting3, acceptCommand, cancelCommand;
  std::string* Field(int index);  // 0..4 in chunk order
};

struct TLcfVocabularyFields {
  // Battle messages.
  std::string specialCombat, escapeFailure, victory, defeat, expReceived, goldReceivedA, goldReceivedB,
      itemReceived, attacking, enemyCritical, actorCritical, defending, observing, focus, selfDestruct,
      enemyEscape, enemyTransform, enemyDamaged, enemyUndamaged, actorDamaged, actorUndamaged, skillFailureA,
      skillFailureB, skillFailureC, dodge, useItem, hpRecovery, parameterIncrease, parameterDecrease,
      enemyHpAbsorbed, actorHpAbsorbed, resistanceIncrease, resistanceDecrease, levelUp, skillLearned,
      battleStart, miss;
  TLcfVocabularyShop shops[3];
  TLcfVocabularyInn inns[2];
  std::string possessedItems, equippedItems, currency;
  std::string battleFight, battleAuto, battleEscape, commandAttack, commandDefend, commandItem, commandSkill;
  std::string menuEquipment, menuSave, menuQuit, newGame, continueGame, quitGame, menuStatus, menuRow,
      menuOrder, waitOn, waitOff;
  std::string level, healthPoints, spiritPoints, normalStatus, expShort, levelShort, hpShort, spShort, spCost,
      attack, defense, spirit, agility, weapon, shield, armor, helmet, accessory;
  std::string saveGameMessage, loadGameMessage, fileWord, quitGameMessage, yes, no;
};

class TLcfVocabulary : public TCatalogBaseItem, public TLcfVocabularyFields {
 public:
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { static_cast<TLcfVocabularyFields&>(*this) = TLcfVocabularyFields(); }
  int MaxChunkId() const override { return 153; }

  // Shop variant 0..2 and inn variant 0..1; none for other variants.
  const TLcfVocabularyShop* Shop(int variant) const;
  const TLcfVocabularyInn* Inn(int variant) const;

  // The string a chunk id names, or none for ids outside the vocabulary.
  std::string* Field(int id);
};

}  // namespace vsk
