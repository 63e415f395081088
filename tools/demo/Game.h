#pragma once
// The demo game's records, built in memory: the database, the map tree and
// the maps, in English or translated into a language.
#include <memory>
#include <vector>

#include "Localize.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace demo {

struct TDemoGame {
  std::unique_ptr<vsk::TLcfDataBase> db;
  std::unique_ptr<vsk::TLcfMapTree> tree;
  std::vector<std::unique_ptr<vsk::TLcfMap>> maps;
};

// With no language, the English game.
TDemoGame BuildGame(const TLanguage* language);

}  // namespace demo
