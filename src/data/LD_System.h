#pragma once
// The system record of the database: vehicle graphics, start party, title,
// game-over and system pictures, default music and sounds, transitions and
// the battle-test data the editor keeps.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Music.h"

namespace vsk {

class TLcfTestPlayerItem : public TCatalogItem {
 public:
  explicit TLcfTestPlayerItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 15; }

  // Item id in equipment slot 0..4 (weapon, shield, armor, helmet,
  // accessory), held as 16 bits; other slots yield 0.
  int16_t Equipment(int slot) const;

  int32_t actorId = 1;
  int32_t level = 1;
  int32_t weaponId = 0;
  int32_t shieldId = 0;
  int32_t armorId = 0;
  int32_t helmetId = 0;
  int32_t accessoryId = 0;
};

class TLcfTestPlayer : public TCatalogOf<TLcfTestPlayerItem> {};

// Fields with simple values, kept apart so that Clear can reset them in one
// assignment while the owned list stays in place.
struct TLcfSystemFields {
  int32_t editorValue = 2000;
  std::string boatName, shipName, airshipName;
  int32_t boatIndex = 0, shipIndex = 0, airshipIndex = 0;
  std::string titleName, gameOverName, systemName, system2Name;
  int32_t partySize = 1;
  std::vector<int16_t> party{1};
  int32_t menuCommandCount = 1;
  std::vector<int16_t> menuCommands{0};
  TLcfMusic titleMusic, battleMusic, victoryMusic, innMusic, boatMusic, shipMusic, airshipMusic, gameOverMusic;
  TLcfSound cursorSound, decisionSound, cancelSound, buzzerSound, battleStartSound, escapeSound, enemyAttackSound,
      enemyDamageSound, actorDamageSound, evasionSound, enemyDeathSound, itemSound;
  uint8_t teleportEraseTransition = 0;
  uint8_t teleportShowTransition = 0;
  uint8_t battleStartEraseTransition = 0;
  uint8_t battleStartShowTransition = 0;
  uint8_t battleEndEraseTransition = 0;
  uint8_t battleEndShowTransition = 0;
  int32_t messageStretch = 0;
  int32_t fontId = 0;
  int32_t selectedCondition = 1;
  uint8_t selectedActor = 1;
  std::string battleTestBackdrop;
  int32_t saveCount = 0;
  int32_t battleTestTerrain = 1;
  int32_t battleTestFormation = 0;
  int32_t battleTestCondition = 0;
  int32_t equipmentByClass = 0;
  int32_t battleTestAltTerrain = 0;
  int32_t showFrame = 0;
  std::string frameName;
  uint8_t invertAnimations = 0;
};

class TLcfSystem : public TCatalogBaseItem, public TLcfSystemFields {
 public:
  TLcfSystem() = default;
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 101; }

  // Actor id of starting party member `index` (0-based); 0 outside the party.
  int32_t PartyMember(int index) const;
  // Main-menu command code at `index`; 0 outside the list.
  int32_t MenuCommand(int index) const;

  TLcfTestPlayer battleTestParty;
};

}  // namespace vsk
