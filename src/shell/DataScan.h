#pragma once
// The resource names that game data refers to, with where each is named;
// the checker looks every one of them up.
#include <string>
#include <vector>

#include "common/ResourceLocator.h"
#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MoveRoute.h"

namespace vsk {

struct TResourceUse {
  std::string folder;
  const TExtensionList* extensions;
  std::string name;
  std::string where;  // the record, for the report
};

// The resource folder and extensions of a script line's string, or none when
// the command names no resource.
struct TScriptResource {
  const char* folder;
  const TExtensionList* extensions;
};
const TScriptResource* ScriptLineResource(const TLcfEventScriptLine& line);

void CollectScriptResources(const TLcfEventScriptList& script, const std::string& where,
                            std::vector<TResourceUse>& out);
void CollectMoveRouteResources(const TLcfMoveRoute& route, const std::string& where, std::vector<TResourceUse>& out);
void CollectMapResources(const TLcfMap& map, std::vector<TResourceUse>& out);
void CollectMapTreeItemResources(const TLcfMapTreeItem& item, std::vector<TResourceUse>& out);
// Every music, sound, script and picture name of the database's tables.
void CollectDatabaseResources(const TLcfDataBase& db, std::vector<TResourceUse>& out);

// A script of the database (a common event, a troop's battle page) and where
// it is, for the report.
struct TScriptUse {
  const TLcfEventScriptList* script;
  std::string where;
};
void CollectDatabaseScripts(const TLcfDataBase& db, std::vector<TScriptUse>& out);

}  // namespace vsk
