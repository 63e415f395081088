#pragma once
// What the demo's battles need beyond monsters and animations: the battle
// settings, the heroes' battler sets and battler data, the boss troop and
// the battle test's party.
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"

namespace demo {

constexpr int32_t kRunCommand = 5;
constexpr int32_t kWraith = 3;
constexpr int32_t kBossTroop = 3;
constexpr int32_t kShadeTroop = 4;
constexpr int32_t kDefeatCommonEvent = 1;
// Where the wraith waits on the fields, and the switch its defeat sets.
constexpr int32_t kBossX = 18, kBossY = 23;
constexpr int32_t kWraithSwitch = 6;
// On once the wraith has called its slime in the running battle.
constexpr int32_t kWraithCalledSwitch = 7;

void BuildBattleData(vsk::TLcfDataBase& db);

// Adds the event that starts the boss battle to map `mapId` (the fields).
void AddBossEvent(int mapId, vsk::TLcfMap& map);

}  // namespace demo
