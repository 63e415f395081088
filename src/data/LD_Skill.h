#pragma once
// Skills.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_Music.h"

namespace vsk {

// Each integer or flag initialiser here equals the default given for its chunk in DescribeChunk;
// change them as a pair.
struct TLcfSkillFields {
  std::string name, description, useMessage1, useMessage2;
  int32_t failureMessage = 0;
  uint8_t skillType = 0;
  int32_t costType = 0;
  int32_t costPercent = 0;
  int32_t cost = 0;
  uint8_t scope = 0;
  int32_t switchId = 1;
  int32_t animationId = 1;
  TLcfSound sound;
  uint8_t usableOnField = 1;
  uint8_t usableInBattle = 0;
  int32_t stateEffect = 0;
  int32_t physicalRate = 0;
  int32_t magicalRate = 3;
  int32_t variance = 4;
  int32_t power = 0;
  int32_t hitRate = 100;
  uint8_t affectHp = 0, affectSp = 0, affectAttack = 0, affectDefense = 0, affectSpirit = 0, affectAgility = 0;
  uint8_t absorb = 0;
  uint8_t ignoreDefense = 0;
  uint8_t skillFlag39 = 0;
  int32_t stateSetCount = 0;
  std::vector<uint8_t> stateSet;
  int32_t attributeSetCount = 0;
  std::vector<uint8_t> attributeSet;
  uint8_t affectAttributeDefense = 0;
  int32_t battlerAnimation = -1;
};

class TLcfSkillItem : public TCatalogItem, public TLcfSkillFields {
 public:
  explicit TLcfSkillItem(int32_t id = 0);
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 50; }

  // Membership of a state or attribute id; ids beyond the stored set are out.
  bool HasState(int32_t stateId) const;
  bool HasAttribute(int32_t attributeId) const;
  // Types 1 to 3 are the teleport, the escape and the switch; 0 and every
  // type from 4 on (a skill subset, listed under its own battle command)
  // are normal skills, cast on their targets.
  bool IsNormal() const { return skillType == 0 || skillType >= 4; }
  bool IsSwitch() const { return skillType == 3; }
  // Battler data of an actor; a missing entry raises 65267.
  TLcfCBADataItem& BattlerData(int32_t actorId) const { return battleAnimations.Lookup(actorId); }

  // Not part of TLcfSkillFields, so resetting those fields does not touch it and Clear handles it
  // separately.
  TLcfCBAData battleAnimations;
};

class TLcfSkill : public TLookupCatalog<TLcfSkillItem, kMsgSkill> {};

}  // namespace vsk
