#pragma once
// The common base of every fighter, actors and the troop's monsters: HP, MP,
// states, battle modifiers, attribute shifts, the chosen action, and every
// rule that decides a number (effective parameters, state priorities, the
// normal attack, skill power, hit, critical, variance, the application of
// damage and healing). The battle scene draws; this unit only counts.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "party/PartyServices.h"

namespace vsk {

class TLcfDataBase;
class TLcfgPartyInfo;
class TLcfSkillItem;
class TLcfItemItem;
class TLcfStatusItem;

// What every battler reads; owned by the catalog that owns the battler, so
// that a party attached later is seen by every record.
struct TUnitLinks {
  const TLcfDataBase* DataBase = nullptr;
  const TPartyServices* Services = nullptr;
  TLcfgPartyInfo* Party = nullptr;
};

// The action a battler has chosen.
class TLcfgUnitActItem {
 public:
  enum TKind : uint8_t { akBasic = 0, akSkill = 1, akTransform = 2, akItem = 3, akNone = 4, akAuto = 5 };
  enum TBasic : uint8_t {
    bkAttack = 0, bkDoubleAttack, bkDefend, bkObserve, bkCharge, bkSelfDestruct, bkEscape, bkStandBy, bkChangeRow
  };
  enum TTarget : uint8_t { tkNone = 0, tkOneActor, tkAllActors, tkOneMonster, tkAllMonsters };

  void Reset();
  bool IsDefending() const { return kind == akBasic && basicKind == bkDefend; }

  uint8_t kind = akNone;
  uint8_t basicKind = bkAttack;
  int32_t skillId = 0;
  int32_t monsterId = 0;
  int32_t itemId = 0;
  int32_t skillPosition = 0;  // the battle skill window's remembered cursor
  int32_t switchOn = 0;
  int32_t switchOff = 0;
  uint8_t targetKind = tkNone;
  int32_t targetIndex = 0;
};

// Battler poses the state rules choose (the battle draws them).
enum TBattlerPose : uint8_t {
  kPoseDead = 7,
  kPoseHurt = 8,
  kPoseAfflicted = 9,
  kPoseStanding = 15,
};

// Parameter numbers of ChangeModifier and of the bonus kinds.
enum TUnitParam : int { upMaxHP = 0, upMaxMP = 1, upAttack = 2, upDefense = 3, upSpirit = 4, upAgility = 5 };

// Value ranges.
constexpr int32_t kMaxHPValue = 9999;
constexpr int32_t kMaxMPValue = 999;
constexpr int32_t kMaxParamValue = 999;
constexpr int32_t kMaxEffectiveParam = 9999;
constexpr int32_t kDeathState = 1;

// Colours of the last pop-up (the battle draws it from these).
enum TPopupColour : int { kPopupDamage = 0, kPopupRecovery = 9 };
// Where a pop-up's timer starts: it shows from 127 down, so a number shows
// one frame after it is dealt, at once when the damage killed, and the miss
// word a little later, when the strike's animation has played.
enum TPopupTimer : int { kPopupNumber = 131, kPopupLethal = 127, kPopupMiss = 223 };

// Outcome of one normal attack.
struct TAttackResult {
  bool Hit = false;
  bool Critical = false;
  int32_t Damage = 0;
};

class TLcfgUnitItem : public TCatalogItem {
 public:
  TLcfgUnitItem(int32_t id, const TUnitLinks* links);

  // The battler fields back to their defaults (a new battler).
  void Clear() override;
  void DescribeChunk(int, TCatalogVarData&, bool) override {}

  // ------------------------------------------------------- virtual slots
  virtual std::string GetName() const = 0;
  virtual int32_t MaxHP() const = 0;
  virtual int32_t MaxMP() const = 0;
  virtual int32_t BaseAttack() const = 0;
  virtual int32_t BaseDefense() const = 0;
  virtual int32_t BaseSpirit() const = 0;
  virtual int32_t BaseAgility() const = 0;
  virtual int32_t HandAgility() const { return BaseAgility(); }
  virtual int AttributeRank(int32_t attributeId) const = 0;
  virtual int StateRank(int32_t stateId) const = 0;
  virtual bool HasWeaponAttribute(int32_t) const { return false; }
  virtual int32_t WeaponStateChance(int32_t) const { return 0; }
  virtual int32_t ArmorStateProtection(int32_t) const { return 0; }
  virtual int32_t CriticalRate() const = 0;
  virtual int32_t HitRate() const = 0;
  virtual bool HasSuperGuard() const { return false; }
  virtual bool HasPreemptive() const { return false; }
  virtual bool HasDualAttack() const { return false; }
  virtual bool HasAttackAll() const { return false; }
  virtual bool IgnoresEvasion() const { return false; }
  virtual bool PreventsCritical() const { return false; }
  virtual bool RaisesEvasion() const { return false; }
  virtual bool HalvesMPCost() const { return false; }
  virtual bool NoTerrainDamage() const { return false; }
  virtual int32_t WeaponMPCost() const { return 0; }
  virtual bool IsSameSide(const TLcfgUnitItem& other) const { return other.IsActor() == IsActor(); }
  virtual bool IsActor() const = 0;
  virtual bool IsMonster() const { return !IsActor(); }
  virtual bool CanUseItem(int32_t) const { return false; }
  // The class the item and equipment rules use (-1 stands for none here).
  virtual int32_t ClassId() const { return classId; }
  virtual bool CanUseSkill(int32_t skillId) const;
  virtual void ChooseAction() {}

  // Hooks of the display side: the sounds, blinks, poses and fades the
  // battle shows when this battler is hurt or dies. Empty in the base.
  virtual void DamageEffects(int32_t) {}
  virtual void DeathEffects() {}
  // An actor refreshes its battle pose from its states (battle only).
  virtual void RefreshPose() {}
  // An actor keeps a state that its worn armor carries (RemoveState's rule).
  virtual bool KeepsState(int32_t) const { return false; }
  // An actor's worn armor inflicts its states again (FullRecover).
  virtual void ReapplyArmorStates() {}
  // The attack value and weapon attributes of the strike in progress; an
  // actor striking with a weapon uses its current hand.
  virtual int32_t StrikeAttack() const { return Attack(); }
  virtual bool StrikeHasAttribute(int32_t attributeId) const { return HasWeaponAttribute(attributeId); }
  // After a normal attack hit: the weapon of the strike acts on states.
  virtual void WeaponStatesOn(TLcfgUnitItem&) {}

  // ------------------------------------------------------- HP and MP
  bool IsDead() const { return HP <= 0; }
  bool IsAlive() const { return present && HP > 0; }
  int32_t GainHP(int32_t n);
  int32_t LoseHP(int32_t n, bool canKill);
  int32_t LoseHPIfAny(int32_t n, bool canKill);
  int32_t LoseHPNoKill(int32_t n);
  int32_t GainMP(int32_t n);
  int32_t LoseMP(int32_t n);
  int32_t ChangeModifier(int param, int32_t delta);
  int HPColour() const;
  int MPColour() const;
  void FullRecover();
  void EndBattleCleanup();

  // ------------------------------------------------------- parameters
  int32_t Attack() const;
  int32_t Defense() const;
  int32_t Spirit() const;
  int32_t Agility() const;
  // Attack or defense after the halving and doubling states (both rules).
  int32_t ApplyAttackDefenseStates(int32_t value, bool attack) const;
  int32_t ApplySpiritAgilityStates(int32_t value, bool spirit) const;

  // ------------------------------------------------------- states
  int32_t StateTurns(int32_t stateId) const;
  bool HasState(int32_t stateId) const { return StateTurns(stateId) > 0; }
  bool HasAnyState() const;
  void AddState(int32_t stateId);
  void RemoveState(int32_t stateId);
  int32_t TopState() const;
  void TopStates();
  int32_t HitFactor() const;
  bool EvadesAttacks() const;
  bool ReflectsSkills() const;
  bool EquipmentLocked() const;
  bool CanAct() const;
  bool IsBerserk() const;
  bool IsConfused() const;
  bool ActsNormally() const { return CanAct() && !IsBerserk() && !IsConfused(); }
  bool PermanentlyUnable() const;
  // One pass of the per-turn rules over every state (battle).
  void ProcessStateTurns();
  // After a hit the battler survived: may shake states off.
  void ReleaseByDamage(int32_t release);
  // Chance-based infliction and cure (skills, weapons); true when it landed.
  bool InflictState(int32_t stateId, int32_t chance);
  bool CureState(int32_t stateId, int32_t chance);

  // ------------------------------------------------------- attributes
  int32_t AttributeShift(int32_t attributeId) const;
  int EffectiveAttributeRank(int32_t attributeId) const { return AttributeRank(attributeId) + AttributeShift(attributeId); }
  int32_t AttributeRate(int32_t attributeId, int rank) const;
  bool LowerResistance(int32_t attributeId);
  bool RaiseResistance(int32_t attributeId);
  void ClearAttributeShifts() { attributeShifts.clear(); }
  // Applies the attribute rule to `base` for the attributes `has` names.
  int32_t ApplyAttributes(int32_t base, const std::function<bool(int32_t)>& has) const;

  // ------------------------------------------------------- damage
  static int32_t AttackDamage(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target);
  // Hit test, critical, variance and ApplyDamage of one normal attack.
  static TAttackResult NormalAttack(TLcfgUnitItem& attacker, TLcfgUnitItem& target);
  // Variance of a normal attack: d spread over d - v/2 .. d + v - v/2.
  static int32_t AttackVariance(int32_t d);
  // True when the damage was dealt (the chance test passed).
  bool ApplyDamage(int32_t d, int32_t release, int32_t chance);

  // ------------------------------------------------------- skills
  int32_t SkillMPCost(const TLcfSkillItem& skill) const;
  static int32_t SkillPower(const TLcfgUnitItem& user, const TLcfSkillItem& skill, const TLcfgUnitItem& target);
  static bool IsSkillEffective(const TLcfgUnitItem& target, const TLcfSkillItem& skill);
  static int32_t SkillHitChance(const TLcfgUnitItem& user, const TLcfSkillItem& skill, const TLcfgUnitItem& target);
  // One target's share of a skill with power `power` and chance `chance`;
  // true when anything landed.
  static bool ApplySkill(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target, int32_t power,
                         int32_t chance);
  // Medicine used on this battler in battle; true when it was used.
  bool ApplyMedicine(const TLcfItemItem& item);

  // ------------------------------------------------------- pop-ups
  void ShowPopup(int32_t value, int colour);
  void ShowPopupText(const std::string& text);

  const TLcfDataBase& DataBase() const;
  const TPartyServices& Services() const;
  const TUnitLinks* Links() const { return links_; }
  bool InBattle() const { return Services().InBattle(); }

  // Fields, in declaration order.
  uint8_t present = 1;
  TLcfgUnitActItem action;
  int32_t HP = 0;
  int32_t MP = 0;
  int32_t attackModifier = 0, defenseModifier = 0, spiritModifier = 0, agilityModifier = 0;
  std::vector<uint16_t> attributeShifts;  // shift + 1 per attribute id 1..n
  std::vector<uint16_t> stateTurns;       // 0 not afflicted, else 1 + turns passed
  uint8_t charged = 0;
  int32_t gauge = 0;
  int32_t facing = 0;
  int32_t animationCounter = 0;
  uint8_t pose = kPoseStanding;
  int32_t x = 0, y = 0, homeX = 0, homeY = 0, targetX = 0, targetY = 0;
  int32_t battleRow = 0, row = 0;
  int32_t popupTimer = 0;
  int32_t popupValue = 0;
  int popupColour = kPopupDamage;
  std::string popupText;  // set instead of a number for words (the miss word)
  int32_t flashRed = 0, flashGreen = 0, flashBlue = 0;
  double flashStrength = 0;
  int32_t flashDuration = 0;
  int32_t shakePower = 0, shakeSpeed = 0, shakeOffsetX = 0, shakeOffsetY = 0, shakeDuration = 0;
  int32_t turnCounter = 0;
  uint8_t actionPhase = 0;
  int32_t actionStatus = 0;
  int32_t classId = -1;
  uint8_t savedPose = kPoseStanding;
  std::array<int32_t, 5> topStates{};

 protected:
  // Takes up to n HP (a living unit); at 0 it dies, or keeps 1 when it may
  // not be killed. Answers what was taken.
  int32_t TakeHP(int32_t n, bool canKill);
  const TLcfStatusItem* StateRecord(int32_t stateId) const;
  // Visits every afflicted state that the database has, in id order.
  void ForEachState(const std::function<void(const TLcfStatusItem&)>& f) const;
  void SetStateTurns(int32_t stateId, int32_t turns);
  // The states of a save or a caller that the database lacks are dropped.
  void DropUnknownStates();

  const TUnitLinks* links_;
};

}  // namespace vsk
