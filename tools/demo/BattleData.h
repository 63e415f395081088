#pragma once
// What the demo's battles need beyond monsters and animations: the battle
// settings, the heroes' battler sets and battler data, the boss troop and
// the battle test's party.
#include "data/DataBaseObj.h"

namespace demo {

constexpr int32_t kRunCommand = 5;
constexpr int32_t kWraith = 3;
constexpr int32_t kBossTroop = 3;
constexpr int32_t kDefeatCommonEvent = 1;

void BuildBattleData(vsk::TLcfDataBase& db);

}  // namespace demo
