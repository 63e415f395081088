/*
 * Holds the data of a state and the catalog that finds states by id. The plain values form a
 * separate base struct, which lets the item restore them all with one assignment before applying
 * what is special to death. Construction, reset and loading all depend on the id for that.
 */
#pragma once
// States (conditions). State 1 is death.
#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace vsk {

struct TLcfStatusFields {
  std::string name;
  uint8_t persistence = 0;
  int32_t color = 6;
  int32_t priority = 50;
  uint8_t restriction = 0;
  // Infliction chances for ranks 0 to 4 in this order; Rate selects among them.
  int32_t rateA = 100, rateB = 80, rateC = 60, rateD = 30, rateE = 0;
  int32_t holdTurns = 0;
  int32_t autoReleaseChance = 0;
  int32_t damageReleaseChance = 0;
  int32_t parameterEffect = 0;
  uint8_t affectAttack = 0, affectDefense = 0, affectSpirit = 0, affectAgility = 0;
  int32_t hitRateFactor = 100;
  uint8_t evadeAttacks = 0, reflectSkills = 0, lockEquipment = 0;
  int32_t battlerAnimation = 6;
  uint8_t limitPhysical = 0;
  int32_t physicalLimit = 0;
  uint8_t limitMagical = 0;
  int32_t magicalLimit = 0;
  int32_t hpChangeType = 0;
  int32_t spChangeType = 0;
  std::string allyMessage, enemyMessage, alreadyMessage, turnMessage, releaseMessage;
  int32_t hpChangePercent = 0, hpChangeAmount = 0, hpMapSteps = 0, hpMapAmount = 0;
  int32_t spChangePercent = 0, spChangeAmount = 0, spMapSteps = 0, spMapAmount = 0;
};

class TLcfStatusItem : public TCatalogItem, public TLcfStatusFields {
 public:
  static constexpr int32_t kDeathState = 1;

  // The base classes are built before the body runs, so Clear already sees the final Id and can
  // recognise death. An Id changed later does not bring in the death values until Clear runs
  // again.
  explicit TLcfStatusItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  int MaxChunkId() const override { return 68; }

  // Infliction chance for rank 0..4; 0 for other ranks.
  int32_t Rate(int rank) const;
};

class TLcfStatus : public TLookupCatalog<TLcfStatusItem, kMsgState> {};

}  // namespace vsk
