#pragma once
// Terrains: what stepping on a tile means beyond passability, and how a
// battle fought there looks and is laid out.
#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Music.h"

namespace vsk {

class TLcfGroundItem : public TCatalogItem {
 public:
  explicit TLcfGroundItem(int32_t id = 0) : TCatalogItem(id) {}
  TLcfGroundItem(const TLcfGroundItem&) = default;
  TLcfGroundItem& operator=(const TLcfGroundItem&) = default;
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { *this = TLcfGroundItem(Id); }
  int MaxChunkId() const override { return 48; }

  // Battle condition of a random battle here: 1 first strike, 2 back attack,
  // 3 surround, 4 pincer, 0 normal. Draws from GameRandom.
  int RandomCondition() const;

  std::string name;
  int32_t damage = 0;
  int32_t encounterRate = 100;
  std::string backdropName;
  uint8_t boatPassable = 0;
  uint8_t shipPassable = 0;
  uint8_t airshipPassable = 1;
  uint8_t airshipLanding = 1;
  uint8_t bushDepth = 0;
  TLcfSound footstepSound;
  uint8_t footstepOnDamage = 0;
  int32_t backgroundType = 0;
  std::string backFrameName;
  uint8_t backFrameScrollX = 0;
  uint8_t backFrameScrollY = 0;
  int32_t backFrameSpeedX = 0;
  int32_t backFrameSpeedY = 0;
  uint8_t frontFrameEnabled = 0;
  std::string frontFrameName;
  uint8_t frontFrameScrollX = 0;
  uint8_t frontFrameScrollY = 0;
  int32_t frontFrameSpeedX = 0;
  int32_t frontFrameSpeedY = 0;
  int32_t specialBattles = 0;
  int32_t firstStrikeRate = 15;
  int32_t backAttackRate = 10;
  int32_t surroundRate = 10;
  int32_t pincerRate = 5;
  int32_t gridLocation = 0;
  int32_t gridTop = 120;
  int32_t gridElongation = 392;
  int32_t gridInclination = 16000;
};

class TLcfGround : public TLookupCatalog<TLcfGroundItem, kMsgTerrain> {
 public:
  // RandomCondition of the terrain; 0 for an id below 1. A missing terrain
  // of id 1 or more fails the lookup.
  int RandomCondition(int32_t terrainId) const;
};

}  // namespace vsk
