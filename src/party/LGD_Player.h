#pragma once
// The runtime actors: what the game has done to each actor of the database
// (custom names and graphics, level and experience, bonuses, skills,
// equipment, class, battle commands), kept whether or not the actor is in
// the party, and saved as one section of the save file.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/LD_Player.h"
#include "party/LGD_Unit.h"

namespace vsk {

class TLcfJobItem;
class TLcfgPlayer;

// An integer chunk with this default is written whatever its value.
constexpr int32_t kWriteAlways = INT32_MIN;

constexpr int32_t kMaxExp = 9999999;
constexpr int kEquipmentSlots = 5;
enum TEquipSlot : int { esWeapon = 0, esShield, esArmor, esHelmet, esAccessory };

// The one-character marker that stands for the database's name or title.
inline const std::string kDatabaseTextMarker = std::string(1, '\x01');

class TLcfgPlayerItem : public TLcfgUnitItem {
 public:
  explicit TLcfgPlayerItem(int32_t id = 0, const TUnitLinks* links = nullptr);

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  // Every field at its chunk default (what a save that omits it means).
  void Clear() override;
  // Reads the record, then drops what the database lacks and brings the
  // values into their ranges.
  void LoadFromStream(TMemoryStream& s) override;
  int MaxChunkId() const override { return 96; }

  // The new-game state of the actor.
  void Reset();

  const TLcfPlayerItem& ActorRecord() const;
  // The class record when classId > 0, else none (the actor record is the
  // source then).
  const TLcfJobItem* SourceClass() const;

  // ------------------------------------------------------- names and graphics
  std::string GetName() const override;
  void SetName(const std::string& text);
  std::string GetTitle() const;
  void SetTitle(const std::string& text);
  std::string CharSetName() const;
  int32_t CharSetIndex() const;
  int32_t CharSetTransparency() const;
  void SetCharSet(const std::string& name, int32_t index, bool transparent);
  std::string FaceName() const;
  int32_t FaceIndex() const;
  void SetFace(const std::string& name, int32_t index);

  // ------------------------------------------------------- level and experience
  int32_t ExpForLevel(int64_t level) const;
  int32_t MaxLevel() const;
  int32_t NextLevelExp() const { return ExpForLevel(int64_t(level) + 1); }
  void GainExp(int64_t amount, bool showMessages);
  void LoseExp(int64_t amount);
  void RaiseLevel(int64_t n, bool showMessages);
  void LowerLevel(int64_t n);

  // ------------------------------------------------------- parameters
  int32_t CurveValue(int param, int32_t atLevel) const;
  int32_t MaxHP() const override;
  int32_t MaxMP() const override;
  int32_t BaseAttack() const override;
  int32_t BaseDefense() const override;
  int32_t BaseSpirit() const override;
  int32_t BaseAgility() const override;
  int32_t HandAgility() const override;
  // The attack of the current hand, with the attack states.
  int32_t HandAttack() const;
  void ChangeBonus(int kind, int32_t delta);

  // ------------------------------------------------------- equipment
  int32_t EquipmentAt(int slot) const;
  bool CanEquip(int slot, int32_t itemId) const;
  void SetEquipment(int slot, int32_t itemId);
  void Equip(int slot, int32_t itemId);
  void Unequip(int slot) { Equip(slot, 0); }
  bool IsEquipped(int32_t itemId) const;
  int EquippableCount(int slot) const;
  int32_t EquippableAt(int slot, int n) const;
  // The item may be used or worn by this actor (class or actor set).
  bool MayUse(const TLcfItemItem& item) const;

  // ------------------------------------------------------- skills
  // True when the skill was new.
  bool LearnSkill(int32_t skillId);
  void ForgetSkill(int32_t skillId);
  bool KnowsSkill(int32_t skillId) const;
  int32_t SkillAt(int position) const;
  int SkillCount() const { return int(skills.size()); }

  // ------------------------------------------------------- class and commands
  int32_t ClassId() const override;
  void ChangeClass(int32_t classId, int levelMode, bool showMessages, int parameterMode, int skillMode);
  int32_t BattleCommandAt(int position) const;
  void ChangeBattleCommand(int32_t command, bool add);

  // ------------------------------------------------------- other
  bool CanUseItem(int32_t itemId) const override;
  // The battle item window's list: (item id, count), by item id.
  void BuildBattleItems();
  void StepEffects();

  // ------------------------------------------------------- battler slots
  int AttributeRank(int32_t attributeId) const override;
  int StateRank(int32_t stateId) const override;
  bool HasWeaponAttribute(int32_t attributeId) const override;
  int32_t WeaponStateChance(int32_t stateId) const override;
  int32_t ArmorStateProtection(int32_t stateId) const override;
  int32_t CriticalRate() const override;
  int32_t HitRate() const override;
  bool HasSuperGuard() const override { return superGuard != 0; }
  bool HasPreemptive() const override;
  bool HasDualAttack() const override;
  bool HasAttackAll() const override;
  bool IgnoresEvasion() const override;
  bool PreventsCritical() const override;
  bool RaisesEvasion() const override;
  bool HalvesMPCost() const override;
  bool NoTerrainDamage() const override;
  int32_t WeaponMPCost() const override;
  bool IsActor() const override { return true; }
  void DamageEffects(int32_t d) override;
  void RefreshPose() override;
  bool KeepsState(int32_t stateId) const override;
  void ReapplyArmorStates() override;
  // Once the battle is over: the states that end with it go, even those
  // worn armor inflicts (it kept them on while the battle ran).
  void CureBattleArmorStates();
  int32_t StrikeAttack() const override;
  bool StrikeHasAttribute(int32_t attributeId) const override;
  void WeaponStatesOn(TLcfgUnitItem& target) override;

  // Fields, in chunk order.
  std::string name = kDatabaseTextMarker;
  std::string title = kDatabaseTextMarker;
  std::string charSetName;
  int32_t charSetIndex = 0;
  int32_t charSetTransparency = 0;
  std::string faceName;
  int32_t faceIndex = 0;
  int32_t level = 1;
  int32_t exp = 0;
  int32_t maxHPBonus = 0;
  int32_t maxMPBonus = 0;
  int32_t attackBonus = 0, defenseBonus = 0, spiritBonus = 0, agilityBonus = 0;
  int32_t skillCount = 0;
  std::vector<uint16_t> skills;
  uint16_t equipment[kEquipmentSlots] = {0, 0, 0, 0, 0};
  TLcfBattleCommandList battleCommands;
  int32_t stateCount = 0;
  uint8_t customCommands = 0;
  uint8_t twoWeapons = 0;
  uint8_t lockEquipment = 0;
  uint8_t autoBattle = 0;
  uint8_t superGuard = 0;
  int32_t battlerAnimation = 0;

  // Runtime only: the hand (0 weapon slot, 1 shield slot) of the strike in
  // progress, and the battle item window's list.
  int currentHand = 0;
  std::vector<std::pair<int32_t, int32_t>> battleItems;
  // Weapons wielded: slot 0, and slot 1 when it holds a weapon.
  const TLcfItemItem* Weapon(int hand) const;
  const TLcfItemItem* HandWeapon() const { return Weapon(currentHand); }
  // Runtime only: the battle command chosen last, and the command an event
  // made repeat with how many times it acts.
  int32_t lastCommand = 0;
  int32_t comboCommand = 0;
  int32_t comboCount = 1;

 private:
  const TLcfItemItem* ItemRecord(int32_t itemId) const;
  const TLcfItemItem* WornItem(int slot) const { return ItemRecord(EquipmentAt(slot)); }
  bool AnyWornArmor(uint8_t TLcfItemItem::*flag) const;
  bool AnyWeapon(uint8_t TLcfItemItem::*flag) const;
  int32_t EquipmentBonus(int32_t TLcfItemItem::*bonus) const;
  // The rank fields, curves, experience parameters, learning list and
  // commands of the source record.
  const TLcfRankFields& SourceRanks() const;
  const TLcfCurves& SourceCurves() const;
  void LearnByLevel(int32_t before, int32_t after, bool classChange, bool showMessages);
  void CutHPAndMP();
  bool IsStateArmor(const TLcfItemItem& item) const;
  void InflictArmorStates(const TLcfItemItem& item);
  void ClampLoadedFields();

  bool changingClass_ = false;
};

class TLcfgPlayer : public TLookupCatalog<TLcfgPlayerItem, kMsgActor> {
 public:
  TLcfgPlayer(const TLcfDataBase& db, const TPartyServices& services);

  std::unique_ptr<TCatalogItem> CreateItem(int32_t id) const override;
  // New game: one freshly reset record per database actor.
  void Reset();
  // Reads the section, drops ids the database lacks and completes it with
  // reset records for the actors the save did not hold.
  void LoadFromStream(TMemoryStream& s) override;

  const TUnitLinks& Links() const { return links_; }
  const TLcfDataBase& DataBase() const { return *links_.DataBase; }
  void AttachParty(TLcfgPartyInfo* party) { links_.Party = party; }

 private:
  TUnitLinks links_;
};

}  // namespace vsk
