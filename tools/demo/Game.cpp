/*
 * Builds the database, and the map tree and maps from one shared world plan, then translates all
 * of them in place when a language is given.
 */
#include "Game.h"

#include "Database.h"
#include "DemoWriter.h"
#include "Dungeon.h"
#include "MapPlans.h"
#include "Maps.h"

namespace demo {

TDemoGame BuildGame(const TLanguage* language) {
  TDemoGame g;
  g.db = std::make_unique<vsk::TLcfDataBase>();
  BuildDatabase(*g.db);
  g.tree = std::make_unique<vsk::TLcfMapTree>();
  TWorldPlan world = PlanWorld();
  AddHollow(world);
  BuildMapTree(world, kGameTitle, *g.tree);
  FinishHollow(*g.tree);
  g.maps = BuildMaps(world);
  for (auto& map : g.maps) FinishHollow(*map);
  // This comes last and runs once: the table is keyed by English text, and a second pass would
  // take code page bytes for UTF-8.
  if (language) {
    for (int id = 1; id <= vsk::dbBattlerAnimations; ++id) {
      if (vsk::TCatalog* table = g.db->CatalogTable(id))
        LocalizeCatalog(*language, *table);
      else if (vsk::TCatalogBaseItem* record = g.db->RecordTable(id))
        LocalizeRecord(*language, *record);
    }
    LocalizeCatalog(*language, *g.tree);
    for (auto& map : g.maps) LocalizeRecord(*language, *map);
  }
  return g;
}

}  // namespace demo
