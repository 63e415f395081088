#pragma once
// Actors (heroes) and the building blocks that classes share with them:
// parameter curves, rank lists, battle command lists and learning lists.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace vsk {

constexpr int kMaxLevel = 99;
enum TParam : int { prMaxHp = 0, prMaxSp, prAttack, prDefense, prSpirit, prAgility };
constexpr int kParamCount = 6;
constexpr int kBattleCommandSlots = 7;

// Six tables of 99 signed 16-bit values (levels 1..99), stored as one raw chunk.
struct TLcfCurves {
  int16_t values[kParamCount][kMaxLevel];
  TLcfCurves() { Reset(); }
  void Reset();
  // Value of `param` (0..5) at `level` (1..99); 0 outside.
  int32_t At(int param, int level) const;
  bool operator==(const TLcfCurves& o) const;
};
static_assert(sizeof(TLcfCurves) == 1188);

// Seven battle command ids; -1 or 0 ends the list.
struct TLcfBattleCommandList {
  int32_t ids[kBattleCommandSlots] = {-1, -1, -1, -1, -1, -1, -1};
  // Command at `position`; -1 outside 0..5 (position 6 and above never count).
  int32_t At(int position) const;
};
static_assert(sizeof(TLcfBattleCommandList) == 28);

// A learning entry: the skill learned on reaching a level.
class TLcfLearningItem : public TCatalogItem {
 public:
  explicit TLcfLearningItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool) override {
    if (id == 1) DescribeInteger(d, level, 1);
    if (id == 2) DescribeInteger(d, skillId, 1);
  }
  void Clear() override { level = skillId = 1; }
  int MaxChunkId() const override { return 2; }
  int32_t level = 1;
  int32_t skillId = 1;
};
class TLcfPlayerLearning : public TCatalogOf<TLcfLearningItem> {};

// State and attribute ranks (0 A .. 4 E), shared by actors and classes. A
// rank beyond the stored count is C.
struct TLcfRankFields {
  static constexpr uint8_t kDefaultRank = 2;
  int32_t stateRankCount = 0;
  std::vector<uint8_t> stateRanks;
  int32_t attributeRankCount = 0;
  std::vector<uint8_t> attributeRanks;

  int StateRank(int32_t stateId) const;
  int AttributeRank(int32_t attributeId) const;
  // The editor's shortening before a write: to the last rank that is not C,
  // never longer than the number of states or attributes.
  void ShortenRanks(int32_t stateCount, int32_t attributeCount);
};

struct TLcfPlayerFields {
  std::string name, title, charSetName;
  int32_t charSetIndex = 0;
  uint8_t charSetTransparent = 0;
  int32_t initialLevel = 1;
  int32_t finalLevel = 99;
  uint8_t criticalHits = 1;
  int32_t criticalChance = 30;
  std::string faceName;
  int32_t faceIndex = 0;
  uint8_t twoWeapons = 0;
  uint8_t lockEquipment = 0;
  uint8_t autoBattle = 0;
  uint8_t superGuard = 0;
  TLcfCurves curves;
  int32_t expBase = 300;
  int32_t expInflation = 300;
  int32_t expCorrection = 0;
  int16_t initialEquipment[5] = {0, 0, 0, 0, 0};
  int32_t unarmedAnimation = 1;
  int32_t classId = 0;
  int32_t editorValue58 = 0;
  int32_t battleX = 220;
  int32_t battleY = 120;
  int32_t battlerAnimation = 1;
  int32_t editorValue64 = 0;
  uint8_t renameSkillCommand = 0;
  std::string skillCommandName;
  TLcfBattleCommandList battleCommands;
};

class TLcfPlayerItem : public TCatalogItem, public TLcfPlayerFields, public TLcfRankFields {
 public:
  explicit TLcfPlayerItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 80; }

  // Initial equipment in slot 0..4; 0 for other slots.
  int16_t InitialEquipment(int slot) const { return slot >= 0 && slot < 5 ? initialEquipment[slot] : 0; }

  TLcfPlayerLearning learning;
};

class TLcfPlayer : public TLookupCatalog<TLcfPlayerItem, kMsgActor> {};

// Rank-list chunks (71..74) shared by actors and classes.
void DescribeRankChunk(TLcfRankFields& r, int id, TCatalogVarData& d);

}  // namespace vsk
