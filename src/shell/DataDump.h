#pragma once
// vsk_rt --dump WHAT: decoded records as JSON for game authors' tools and
// for tests. WHAT is "database", "maptree", "map ID" or "save N" (the id
// after a space or as the separate `id` argument). Text is turned
// into UTF-8 from the game's code page; layers are arrays of rows of tile
// ids; scripts are lists of {code, indent, string, parameters}.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace vsk {

// The JSON of save slot `slot` of the game in `gameDir`; saves are loaded by
// the layer that owns the runtime state, which passes this in. It raises
// EVskError for a missing or damaged save.
using TSaveDumper = std::function<nlohmann::ordered_json(const std::filesystem::path& gameDir, int32_t slot)>;

// Exit status 0, or 1 after an error message on `err`.
int RunDump(const std::filesystem::path& gameDir, const std::string& what, std::ostream& out);
// Text is converted from the game's code page as the player chooses it
// (`encoding` is the --encoding option; see ChooseGameCodePage).
int RunDump(const std::filesystem::path& gameDir, const std::string& what, int32_t id, std::ostream& out,
            std::ostream& err, const std::string& encoding = {}, const TSaveDumper& saves = {});

using TJson = nlohmann::ordered_json;

TJson ScriptToJson(const TLcfEventScriptList& script);
TJson MoveRouteToJson(const TLcfMoveRoute& route);
TJson EventToJson(const TLcfEventItem& event);
TJson MapToJson(const TLcfMap& map);
TJson MapTreeToJson(const TLcfMapTree& tree);
// Any record through its chunk descriptions: fields by name where the
// record's class has a name table, else by chunk id.
TJson RecordToJson(const TCatalogBaseItem& record);
TJson CatalogToJson(const TCatalog& catalog);

}  // namespace vsk
