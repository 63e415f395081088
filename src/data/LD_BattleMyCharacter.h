#pragma once
// How actors look in battle: battler animation sets (poses and weapon
// pictures) and the per-actor battler data that skills and items carry.
#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace vsk {

constexpr int kBattlerPoseCount = 32;
constexpr int kBattlerWeaponCount = 32;

// A pose: a row of three 48 by 48 cells of a battle character picture, or a
// battle animation drawn at the actor.
class TLcfBattleMyCharacterItem : public TCatalogItem {
 public:
  explicit TLcfBattleMyCharacterItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { *this = TLcfBattleMyCharacterItem(Id); }
  int MaxChunkId() const override { return 5; }

  std::string name;
  std::string graphicName;  // folder "BattleCharSet"
  int32_t index = 0;
  int32_t poseKind = 0;
  int32_t battleAnimationId = 1;
};

class TLcfBattleMyCharacter : public TLookupCatalog<TLcfBattleMyCharacterItem, kMsgBattlerPose> {};

// A weapon picture: a row of three 64 by 64 cells.
class TLcfCBAWeaponItem : public TCatalogItem {
 public:
  explicit TLcfCBAWeaponItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { *this = TLcfCBAWeaponItem(Id); }
  int MaxChunkId() const override { return 3; }

  std::string name;
  std::string graphicName;  // folder "BattleWeapon"
  int32_t index = 0;
};

class TLcfCBAWeapon : public TLookupCatalog<TLcfCBAWeaponItem, kMsgWeaponAnimation> {};

// Battler animation set.
class TLcfAnimation2Item : public TCatalogItem {
 public:
  explicit TLcfAnimation2Item(int32_t id = 0);
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 11; }

  // Pose and weapon picture by list position; missing ones raise 65265 and 65264.
  TLcfBattleMyCharacterItem& Pose(int position) const { return poses.ItemAt(size_t(position < 0 ? SIZE_MAX : size_t(position))); }
  TLcfCBAWeaponItem& Weapon(int position) const { return weapons.ItemAt(size_t(position < 0 ? SIZE_MAX : size_t(position))); }

  std::string name;
  int32_t speed = 20;
  TLcfBattleMyCharacter poses;
  TLcfCBAWeapon weapons;
};

class TLcfAnimation2 : public TLookupCatalog<TLcfAnimation2Item, kMsgAnimation> {};

// How one actor performs a skill or wields an item; the entry id is the actor id.
class TLcfCBADataItem : public TCatalogItem {
 public:
  explicit TLcfCBADataItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { *this = TLcfCBADataItem(Id); }
  int MaxChunkId() const override { return 14; }

  int32_t battlerOption2 = 0;
  int32_t strikeDisplay = 0;
  int32_t weaponIndex = 0;
  int32_t movement = 0;
  int32_t afterImage = 0;
  int32_t extraStrikes = 0;
  uint8_t ranged = 0;
  int32_t rangedWeaponIndex = 0;
  int32_t rangedSpeed = 0;
  int32_t battleAnimationId = 1;
  int32_t pose = 3;
};

class TLcfCBAData : public TLookupCatalog<TLcfCBADataItem, kMsgBattlerData> {};

}  // namespace vsk
