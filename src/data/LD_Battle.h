#pragma once
// Battle settings: layout, defeat handling, the battle command list, and the
// automatic placement of battlers on the screen.
#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Ground.h"

namespace vsk {

class TLcfBattleCMDItem : public TCatalogItem {
 public:
  enum : int32_t { kAttack = 0, kSkill = 1, kSkillSubset = 2, kDefend = 3, kItem = 4, kEscape = 5 };
  explicit TLcfBattleCMDItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool) override {
    if (id == 1) DescribeString(d, name, false);
    if (id == 2) DescribeInteger(d, type, 0);
  }
  void Clear() override { *this = TLcfBattleCMDItem(Id); }
  int MaxChunkId() const override { return 2; }

  std::string name;
  int32_t type = kAttack;
};

class TLcfBattleCMD : public TLookupCatalog<TLcfBattleCMDItem, kMsgBattleCommand> {
 public:
  // Skill type listed by a skill-subset command: 4 plus the number of
  // subset commands before it. -1 for a command that is not a subset.
  int32_t SubsetSkillType(int32_t commandId) const;
};

// Battle conditions.
enum TBattleCondition : int { bcNormal = 0, bcFirstStrike = 1, bcBackAttack = 2, bcSurround = 3, bcPincer = 4 };

struct TLcfBattleFields {
  int32_t autoPlacement = 0;
  int32_t defeatHandling = 0;  // chunks 4 and 15
  int32_t battleOption6 = 0;
  int32_t layout = 0;
  uint8_t battleOption9 = 1;
  int32_t defeatCommonEvent = 1;
  int32_t smallWindows = 0;
  uint8_t translucentWindows = 0;
  uint8_t defeatTeleport = 0;
  int32_t defeatMap = 1;
  int32_t defeatX = 0;
  int32_t defeatY = 0;
  int32_t defeatDirection = 0;
};

class TLcfBattle : public TCatalogBaseItem, public TLcfBattleFields {
 public:
  TLcfBattle() { Clear(); }
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 29; }

  // The terrain table that placement reads grid values from (not owned).
  void SetTerrains(const TLcfGround* terrains) { terrains_ = terrains; }

  // Automatic placement. `count` battlers, this one at `place` (0-based).
  int32_t ActorX(int condition, int formation, int32_t terrainId, int partySize, int partyPosition,
                 int rowOffset) const;
  int32_t ActorY(int condition, int formation, int32_t terrainId, int partySize, int partyPosition) const;
  int32_t MonsterX(int condition, int formation, int32_t terrainId, int count, int place, int halfWidth) const;
  int32_t MonsterY(int condition, int formation, int32_t terrainId, int count, int place) const;
  // 1 faces right (toward the party on the left), 0 left.
  static int MonsterFacing(int condition, int place);

  TLcfBattleCMD battleCommands;

 private:
  struct TGrid {
    double top, d, s;
  };
  TGrid Grid(int formation, int32_t terrainId) const;
  const TLcfGround* terrains_ = nullptr;
};

}  // namespace vsk
