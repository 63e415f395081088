#pragma once
// Troops: the monsters met together, where they may be met, and the battle
// event pages that run during their battles.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"

namespace vsk {

class TLcfMonGroupMonsterItem : public TCatalogItem {
 public:
  explicit TLcfMonGroupMonsterItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { *this = TLcfMonGroupMonsterItem(Id); }
  int MaxChunkId() const override { return 4; }

  int32_t monsterId = 1;
  int32_t x = 0;  // screen centre of the picture
  int32_t y = 0;
  uint8_t invisible = 0;
};

class TLcfMonGroupMonster : public TCatalogOf<TLcfMonGroupMonsterItem> {};

// When a battle event page runs; each bit of `flags` enables one test.
class TLcfBattleEventTrigger : public TCatalogBaseItem {
 public:
  enum : uint16_t {
    kSwitchA = 1 << 0,
    kSwitchB = 1 << 1,
    kVariable = 1 << 2,
    kTurn = 1 << 3,
    kFatigue = 1 << 4,
    kMonsterHp = 1 << 5,
    kActorHp = 1 << 6,
    kMonsterTurn = 1 << 7,
    kActorTurn = 1 << 8,
    kCommand = 1 << 9,
  };
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { *this = TLcfBattleEventTrigger(); }
  int MaxChunkId() const override { return 23; }

  uint16_t flags = 0;
  int32_t switchA = 1;
  int32_t switchB = 1;
  int32_t variableId = 1;
  int32_t variableValue = 0;
  int32_t turnInterval = 0;
  int32_t turnStart = 0;
  int32_t fatigueMin = 0;
  int32_t fatigueMax = 100;
  int32_t monsterIndex = 0;
  int32_t monsterHpMin = 0;
  int32_t monsterHpMax = 100;
  int32_t actorId = 1;
  int32_t actorHpMin = 0;
  int32_t actorHpMax = 100;
  int32_t turnMonsterIndex = 0;
  int32_t monsterTurnInterval = 0;
  int32_t monsterTurnStart = 0;
  int32_t turnActorId = 1;
  int32_t actorTurnInterval = 0;
  int32_t actorTurnStart = 0;
  int32_t commandActorId = 1;
  int32_t commandId = 1;
};

class TLcfBattleEventPageItem : public TLcfBaseEventPageItem {
 public:
  using TLcfBaseEventPageItem::TLcfBaseEventPageItem;
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 12; }

  TLcfBattleEventTrigger trigger;
};

class TLcfBattleEventPage : public TCatalogOf<TLcfBattleEventPageItem> {};

struct TLcfMonGroupFields {
  std::string name;
  int32_t autoAlignment = 0;
  int32_t terrainSetCount = 0;
  std::vector<uint8_t> terrainSet;
  uint8_t randomAppearance = 0;
};

class TLcfMonGroupItem : public TCatalogItem, public TLcfMonGroupFields {
 public:
  explicit TLcfMonGroupItem(int32_t id = 0);
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 11; }

  // Whether random encounters on this terrain may bring the troop; a
  // terrain beyond the stored flags, or below 1, is allowed.
  bool AllowsTerrain(int32_t terrainId) const;

  TLcfMonGroupMonster members;
  TLcfBattleEventPage battleEventPages;
};

class TLcfMonGroup : public TLookupCatalog<TLcfMonGroupItem, kMsgTroop> {};

}  // namespace vsk
