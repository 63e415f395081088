#pragma once
// Monsters and their action patterns.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace vsk {

class TLcfMonsterActItem : public TCatalogItem {
 public:
  explicit TLcfMonsterActItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { *this = TLcfMonsterActItem(Id); }
  int MaxChunkId() const override { return 13; }

  uint8_t kind = 0;  // 0 basic action, 1 skill, 2 transformation
  uint8_t basicAction = 0;
  int32_t skillId = 1;
  int32_t transformInto = 1;
  uint8_t conditionType = 0;
  int32_t conditionA = 0;
  int32_t conditionB = 0;
  int32_t conditionSwitch = 1;
  uint8_t switchOn = 0;
  int32_t switchOnId = 1;
  uint8_t switchOff = 0;
  int32_t switchOffId = 1;
  int32_t rating = 50;
};

class TLcfMonsterAct : public TCatalogOf<TLcfMonsterActItem> {};

struct TLcfMonsterFields {
  static constexpr uint8_t kDefaultStateRank = 1;      // B
  static constexpr uint8_t kDefaultAttributeRank = 2;  // C
  std::string name;
  std::string graphicName;  // folder "Monster"
  int32_t hue = 0;
  int32_t maxHp = 10, maxSp = 10, attack = 10, defense = 10, spirit = 10, agility = 10;
  uint8_t transparent = 0;
  int32_t exp = 0;
  int32_t gold = 0;
  int32_t dropItem = 0;
  int32_t dropChance = 100;
  uint8_t criticalHits = 0;
  int32_t criticalChance = 30;
  uint8_t missesOften = 0;
  uint8_t flying = 0;
  int32_t stateRankCount = 0;
  std::vector<uint8_t> stateRanks;
  int32_t attributeRankCount = 0;
  std::vector<uint8_t> attributeRanks;
};

class TLcfMonsterItem : public TCatalogItem, public TLcfMonsterFields {
 public:
  explicit TLcfMonsterItem(int32_t id = 0);
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 42; }

  // Rank 0..4 (A..E); a state outside the stored ranks is B, an attribute C.
  int StateRank(int32_t stateId) const;
  int AttributeRank(int32_t attributeId) const;
  // The editor's shortening before a write (to the last rank that is not
  // the default, never longer than the number of states or attributes).
  void ShortenRanks(int32_t stateCount, int32_t attributeCount);

  TLcfMonsterAct actions;
};

class TLcfMonster : public TLookupCatalog<TLcfMonsterItem, kMsgMonster> {};

}  // namespace vsk
