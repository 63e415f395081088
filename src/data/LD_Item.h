/*
 * Holds an item's plain data in one struct and adds loading, permission queries and per-actor
 * battler data in a class derived from it. The split lets Clear reset the plain data with a single
 * assignment while the id stays.
 */
#pragma once
// Items: common goods, equipment, medicine, books, seeds, skill and switch items.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_BattleMyCharacter.h"

namespace vsk {

// Stored in the file as one byte, so the values must not be renumbered. IsEquipment also relies on
// weapon to accessory (1 to 5) staying contiguous.
enum TItemType : uint8_t {
  itCommon = 0,
  itWeapon,
  itShield,
  itArmor,
  itHelmet,
  itAccessory,
  itMedicine,
  itBook,
  itSeed,
  itSpecial,
  itSwitch,
};

// The initial values are also what Clear restores, and for integers and flags they must match the
// write defaults in DescribeChunk: a hit rate of 90 is not written, so it has to come from here.
struct TLcfItemFields {
  std::string name, description;
  uint8_t itemType = 0;
  int32_t price = 0;
  int32_t uses = 1;
  int32_t attackBonus = 0, defenseBonus = 0, spiritBonus = 0, agilityBonus = 0;
  uint8_t twoHanded = 0;
  int32_t spCost = 0;
  int32_t hitRate = 90;
  int32_t criticalBonus = 0;
  int32_t animationId = 1;
  uint8_t preemptive = 0, dualAttack = 0, attackAll = 0, ignoreEvasion = 0, preventCritical = 0, raiseEvasion = 0,
          halfSpCost = 0, noTerrainDamage = 0, cursed = 0;
  uint8_t entireParty = 0;
  int32_t hpRecoveryPercent = 0, hpRecovery = 0, spRecoveryPercent = 0, spRecovery = 0;
  uint8_t fieldOnly = 0, deadOnly = 0;
  int32_t maxHpGain = 0, maxSpGain = 0, attackGain = 0, defenseGain = 0, spiritGain = 0, agilityGain = 0;
  uint8_t useMessage = 0;
  int32_t skillId = 1;
  int32_t switchId = 1;
  uint8_t usableOnField = 1;
  uint8_t usableInBattle = 0;
  // Kept apart from the vector's size because the file stores it as a separate chunk; code that
  // changes a set must update both.
  int32_t actorSetCount = 0;
  std::vector<uint8_t> actorSet;
  int32_t stateSetCount = 0;
  std::vector<uint8_t> stateSet;
  int32_t attributeSetCount = 0;
  std::vector<uint8_t> attributeSet;
  int32_t stateChance = 0;
  int32_t stateEffect = 0;
  int32_t weaponAnimation = -1;
  uint8_t useSkill = 0;
  int32_t classSetCount = 0;
  std::vector<uint8_t> classSet;
  int32_t rangedTrajectory = 0;
  int32_t rangedTarget = 0;
};

class TLcfItemItem : public TCatalogItem, public TLcfItemFields {
 public:
  explicit TLcfItemItem(int32_t id = 0);
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 76; }

  // Who may use or equip it: an actor or class (0 no class) beyond the
  // stored set is allowed.
  bool ActorAllowed(int32_t actorId) const;
  bool ClassAllowed(int32_t classId) const;
  // The states and attributes it carries; ids beyond the stored set are out.
  bool HasState(int32_t stateId) const;
  bool HasAttribute(int32_t attributeId) const;
  bool IsEquipment() const { return itemType >= itWeapon && itemType <= itAccessory; }
  // Entries are keyed by actor id, not by list position. The reference is not const, so a caller
  // with a const item can still change the entry.
  TLcfCBADataItem& BattlerData(int32_t actorId) const { return battleAnimations.Lookup(actorId); }

  // Not part of TLcfItemFields, so assigning those fields leaves it alone and Clear handles it
  // itself.
  TLcfCBAData battleAnimations;
};

class TLcfItem : public TLookupCatalog<TLcfItemItem, kMsgItem> {};

}  // namespace vsk
