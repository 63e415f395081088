/*
 * Turns game data into JSON and prints the part asked for. Maps, the map tree, events and move
 * routes have converters that name each field; other records go through RecordToJson, which walks
 * the chunks a record describes and calls itself for nested lists and records. RunDump first
 * chooses the code page and sets it for the length of the dump, because Text, through which the
 * converters pass game strings, reads it from a variable shared by the whole file.
 */
#include "shell/DataDump.h"

#include <cstring>
#include <iostream>
#include <typeinfo>

#include "common/Cp1252.h"
#include "data/DataBaseObj.h"
#include "data/LD_CmnEvent.h"
#include "platform/FileLookup.h"
#include "platform/TextCodec.h"
#include "shell/DataNames.h"
#include "shell/GameCodePage.h"

namespace vsk {

namespace fs = std::filesystem;

namespace {
// The code page of the game being dumped; none means 1252.
const TTextCodec* dumpCodec = nullptr;

// JSON is UTF-8 while game text is in the game's own code page, so a converter that writes a game
// string has to send it through here. Outside a TDumpCodecScope it is read as 1252.
std::string Text(const std::string& s) { return dumpCodec ? dumpCodec->ToUtf8(s) : Cp1252ToUtf8(s); }

// Sets the shared codec for as long as it lives. It does not own the codec, which must outlive it,
// and its end restores null and not an earlier value, so scopes must not be nested.
struct TDumpCodecScope {
  explicit TDumpCodecScope(const TTextCodec* codec) { dumpCodec = codec; }
  ~TDumpCodecScope() { dumpCodec = nullptr; }
};

TJson MusicToJson(const TLcfMusic& m) {
  return {{"name", Text(m.name)}, {"fadeIn", m.fadeIn}, {"volume", m.volume}, {"tempo", m.tempo}, {"balance", m.balance}};
}

// One array per row, so the tile at (x, y) is found at [y][x]. A layer of height 0 gives an empty
// array.
TJson LayerToJson(const TLcfMapLayer& layer) {
  TJson rows = TJson::array();
  for (int32_t y = 0; y < layer.height; ++y) {
    TJson row = TJson::array();
    for (int32_t x = 0; x < layer.width; ++x) row.push_back(layer.Tile(x, y));
    rows.push_back(std::move(row));
  }
  return rows;
}

// For fixed-size arrays; N is deduced from the argument, so the length need not be passed and
// cannot disagree with it.
template <size_t N, class T>
TJson ArrayToJson(const T (&a)[N]) {
  TJson out = TJson::array();
  for (const T& v : a) out.push_back(v);
  return out;
}

// All values are written whatever `flags` holds, so a value in the output does not mean that its
// condition is in use.
TJson ConditionToJson(const TLcfEventCondition& c) {
  return {{"flags", c.flags},
          {"switchA", c.switchA},
          {"switchB", c.switchB},
          {"variableId", c.variableId},
          {"variableValue", c.variableValue},
          {"itemId", c.itemId},
          {"actorId", c.actorId},
          {"timerSeconds", c.timerSeconds},
          {"timer2Seconds", c.timer2Seconds},
          {"compareOperator", c.compareOperator}};
}

TJson PageToJson(const TLcfEventPageItem& p) {
  return {{"id", p.Id},
          {"condition", ConditionToJson(p.condition)},
          {"graphicName", Text(p.graphicName)},
          {"graphicIndex", p.graphicIndex},
          {"direction", p.direction},
          {"pattern", p.pattern},
          {"translucent", p.translucent},
          {"moveType", p.moveType},
          {"moveFrequency", p.moveFrequency},
          {"trigger", p.trigger},
          {"layer", p.layer},
          {"overlapForbidden", p.overlapForbidden},
          {"animationType", p.animationType},
          {"moveSpeed", p.moveSpeed},
          {"moveRoute", MoveRouteToJson(p.moveRoute)},
          {"script", ScriptToJson(p.script)}};
}
}  // namespace

TJson ScriptToJson(const TLcfEventScriptList& script) {
  TJson out = TJson::array();
  for (const auto& line : script.Lines())
    out.push_back({{"code", line.code}, {"indent", line.indent}, {"string", Text(line.text)}, {"parameters", line.params}});
  return out;
}

// Each command shows its code, and further values only for the codes that carry them. The other
// commands appear as a bare code, so that stale or default fields are not taken for real ones.
TJson MoveRouteToJson(const TLcfMoveRoute& route) {
  TJson cmds = TJson::array();
  for (const auto& m : route.commands) {
    TJson c = {{"code", m.code}};
    switch (m.code) {
      case kMoveSwitchOn:
      case kMoveSwitchOff: c["switchId"] = m.switchId; break;
      case kMoveChangeGraphic:
        c["graphicName"] = Text(m.graphicName);
        c["graphicIndex"] = m.graphicIndex;
        break;
      case kMovePlaySound:
        c["soundName"] = Text(m.soundName);
        c["volume"] = m.volume;
        c["tempo"] = m.tempo;
        c["balance"] = m.balance;
        break;
      default: break;
    }
    cmds.push_back(std::move(c));
  }
  return {{"repeat", route.repeat}, {"skippable", route.skippable}, {"commands", std::move(cmds)}};
}

TJson EventToJson(const TLcfEventItem& ev) {
  TJson pages = TJson::array();
  for (const auto& p : ev.pages) pages.push_back(PageToJson(p));
  return {{"id", ev.Id}, {"name", Text(ev.name)}, {"x", ev.x}, {"y", ev.y}, {"pages", std::move(pages)}};
}

// Events and layers are written in full, and the generator values also when generatorEnabled is
// off.
TJson MapToJson(const TLcfMap& m) {
  TJson events = TJson::array();
  for (const auto& ev : m.events) events.push_back(EventToJson(ev));
  TJson editor43 = ArrayToJson(m.editorValues43);
  return {{"id", m.Id},
          {"chipSetId", m.chipSetId},
          {"width", m.width},
          {"height", m.height},
          {"scrollType", m.scrollType},
          {"panoramaEnabled", m.panoramaEnabled},
          {"panoramaName", Text(m.panoramaName)},
          {"panoramaLoopX", m.panoramaLoopX},
          {"panoramaLoopY", m.panoramaLoopY},
          {"panoramaAutoX", m.panoramaAutoX},
          {"panoramaSpeedX", m.panoramaSpeedX},
          {"panoramaAutoY", m.panoramaAutoY},
          {"panoramaSpeedY", m.panoramaSpeedY},
          {"generatorEnabled", m.generatorEnabled},
          {"generatorMode", m.generatorMode},
          {"generatorWidePassages", m.generatorWidePassages},
          {"generatorRoomWidth", m.generatorRoomWidth},
          {"generatorRoomHeight", m.generatorRoomHeight},
          {"generatorClosedEdges", m.generatorClosedEdges},
          {"generatorTallWalls", m.generatorTallWalls},
          {"generatorFloorB", m.generatorFloorB},
          {"generatorFloorC", m.generatorFloorC},
          {"generatorObstacleB", m.generatorObstacleB},
          {"generatorObstacleC", m.generatorObstacleC},
          {"generatorTiles", ArrayToJson(m.generatorTiles)},
          {"lowerLayer", LayerToJson(m.lowerLayer)},
          {"upperLayer", LayerToJson(m.upperLayer)},
          {"events", std::move(events)},
          {"saveCount", m.saveCount}};
}

// Entries come in the order the tree holds them; the separate `order` list and the start positions
// are written beside them.
TJson MapTreeToJson(const TLcfMapTree& tree) {
  TJson items = TJson::array();
  for (const auto& it : tree) {
    TJson enc = TJson::array();
    for (const auto& e : it.encounters) enc.push_back({{"id", e.Id}, {"troopId", e.troopId}});
    items.push_back({{"id", it.Id},
                     {"name", Text(it.name)},
                     {"parentId", it.parentId},
                     {"depth", it.depth},
                     {"nodeType", it.nodeType},
                     {"editorScrollX", it.editorScrollX},
                     {"editorScrollY", it.editorScrollY},
                     {"editorExpanded", it.editorExpanded},
                     {"musicType", it.musicType},
                     {"music", MusicToJson(it.music)},
                     {"backdropType", it.backdropType},
                     {"backdropName", Text(it.backdropName)},
                     {"teleportRule", it.teleportRule},
                     {"escapeRule", it.escapeRule},
                     {"saveRule", it.saveRule},
                     {"encounters", std::move(enc)},
                     {"encounterSteps", it.encounterSteps},
                     {"areaRect", ArrayToJson(it.areaRect)}});
  }
  const auto& s = tree.startPosition;
  TJson start = {{"partyMapId", s.partyMapId},     {"partyX", s.partyX},     {"partyY", s.partyY},
                 {"boatMapId", s.boatMapId},       {"boatX", s.boatX},       {"boatY", s.boatY},
                 {"shipMapId", s.shipMapId},       {"shipX", s.shipX},       {"shipY", s.shipY},
                 {"airshipMapId", s.airshipMapId}, {"airshipX", s.airshipX}, {"airshipY", s.airshipY}};
  return {{"items", std::move(items)}, {"order", tree.order}, {"selectedId", tree.selectedId}, {"startPosition", std::move(start)}};
}

// ---------------------------------------------------------------- generic records

namespace {
// Shows a block of numbers as an array. ElemWidth must match the element type of the vector behind
// d.Data, since the cast from an untyped pointer is not checked; any width other than 1 or 2 is
// read as 32-bit.
TJson BlockToJson(const TCatalogVarData& d) {
  TJson out = TJson::array();
  switch (d.ElemWidth) {
    case 1:
      for (uint8_t v : *static_cast<const std::vector<uint8_t>*>(d.Data)) out.push_back(v);
      break;
    case 2:
      // The stored type is unsigned but the number is meant as signed: 65535 is shown as -1.
      // Single bytes above stay 0 to 255.
      for (uint16_t v : *static_cast<const std::vector<uint16_t>*>(d.Data)) out.push_back(int16_t(v));
      break;
    default:
      for (uint32_t v : *static_cast<const std::vector<uint32_t>*>(d.Data)) out.push_back(int32_t(v));
      break;
  }
  return out;
}

// The little-endian signed values of `width` bytes in a raw chunk, from
// value `first` on, `count` of them.
TJson RawValues(const TCatalogVarData& d, int width, size_t first, size_t count) {
  const auto* p = static_cast<const uint8_t*>(d.Data);
  TJson out = TJson::array();
  // A value is taken only if all its bytes lie in the chunk. With width 2 and a size of 5, asking
  // for three values gives two, because the third would need byte 6.
  for (size_t i = first; i < first + count && (i + 1) * size_t(width) <= d.Size; ++i) {
    const uint8_t* v = p + i * size_t(width);
    // Put together byte by byte, so neither the host's byte order nor the alignment of the chunk
    // matters. The bytes FF FF give -1; every width other than 2 is read as four bytes.
    out.push_back(width == 2 ? int32_t(int16_t(v[0] | v[1] << 8))
                             : int32_t(uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24));
  }
  return out;
}

// The raw chunks that hold numbers wider than a byte, as those numbers.
TJson RawToJson(const TCatalogVarData& d, const std::string& key) {
  const auto* p = static_cast<const uint8_t*>(d.Data);
  // Both the name and the exact size must fit: six tables of 99 two-byte values, 1188 bytes. Other
  // sizes fall through to the plain forms below.
  if (key == "curves" && d.Size == 6 * 99 * 2) {
    TJson out = TJson::object();
    const char* tables[] = {"maxHP", "maxSP", "attack", "defense", "spirit", "agility"};
    // The tables lie one after another, so table t starts at value t * 99: "attack", with t = 2,
    // starts at value 198, which is byte 396.
    for (size_t t = 0; t < 6; ++t) out[tables[t]] = RawValues(d, 2, t * 99, 99);
    return out;
  }
  if (key == "initialEquipment" && d.Size == 5 * 2) {
    TJson out = TJson::object();
    const char* slots[] = {"weapon", "shield", "armor", "helmet", "accessory"};
    // RawValues returns an array, and [0] takes its single value out. The size test above
    // guarantees that it is there.
    for (size_t s = 0; s < 5; ++s) out[slots[s]] = RawValues(d, 2, s, 1)[0];
    return out;
  }
  if (key == "battleCommands" && d.Size % 4 == 0) return RawValues(d, 4, 0, d.Size / 4);
  if (key == "terrainIds" && d.Size % 2 == 0) return RawValues(d, 2, 0, d.Size / 2);
  // A chunk of one byte is shown as a plain number and not as an array of one.
  if (d.Size == 1) return p[0];
  // Everything else is listed byte by byte, including a named chunk whose size did not fit; an
  // empty chunk gives an empty array.
  TJson out = TJson::array();
  for (uint32_t i = 0; i < d.Size; ++i) out.push_back(p[i]);
  return out;
}
}  // namespace

// Works on the record's real type, not the declared one. Types with their own converter are handed
// over first; the rest are shown chunk by chunk.
TJson RecordToJson(const TCatalogBaseItem& record) {
  // Records with a decoded form of their own show that form.
  if (auto* ev = dynamic_cast<const TLcfEventItem*>(&record)) return EventToJson(*ev);
  if (auto* map = dynamic_cast<const TLcfMap*>(&record)) return MapToJson(*map);
  if (auto* route = dynamic_cast<const TLcfMoveRoute*>(&record)) return MoveRouteToJson(*route);

  TJson out = TJson::object();
  // Only records that derive from TCatalogItem have an id to show.
  if (auto* item = dynamic_cast<const TCatalogItem*>(&record)) out["id"] = item->Id;
  const auto* scripted = dynamic_cast<const TLcfBaseEventPageItem*>(&record);
  const TFieldNames* names = FieldNamesOf(typeid(record));
  // DescribeChunk is not const, so the const is cast away to call it. The pointers it puts in `d`
  // lead into the record itself and are only read here.
  auto* self = const_cast<TCatalogBaseItem*>(&record);
  TCatalogVarData d;
  for (int id = 1; id <= record.MaxChunkId(); ++id) {
    // `d` is used for all chunks, so it is cleared each time to keep values of the last chunk from
    // showing up in the next.
    d.Reset();
    self->DescribeChunk(id, d, false);
    // Ids may have gaps; a number for which the record describes nothing is left out.
    if (d.Kind == ckNone) continue;
    // The script holder's two chunks are shown decoded, once.
    if (scripted && (d.Data == &scripted->scriptSize || d.Data == &scripted->scriptBytes)) {
      // The two chunks are recognised by the address of their field. The bytes become "script" and
      // the size is dropped, as the length of the array tells as much.
      if (d.Data == &scripted->scriptBytes) out["script"] = ScriptToJson(scripted->script);
      continue;
    }
    const char* name = names ? names->Find(id) : nullptr;
    // A chunk without a known name still appears, under its number: id 12 becomes "chunk12".
    const std::string key = name ? std::string(name) : "chunk" + std::to_string(id);
    // Kind tells what d.Data points at, so each cast has to agree with its kind. Flags are written
    // as numbers, not as true or false.
    switch (d.Kind) {
      case ckInteger: out[key] = *static_cast<const int32_t*>(d.Data); break;
      case ckFlag: out[key] = *static_cast<const uint8_t*>(d.Data); break;
      case ckFloat: {
        double v;
        // Copied as eight bytes instead of through a cast pointer, so the data need not be aligned
        // as a double.
        std::memcpy(&v, d.Data, 8);
        out[key] = v;
        break;
      }
      case ckString: out[key] = Text(*static_cast<const std::string*>(d.Data)); break;
      case ckRaw: out[key] = RawToJson(d, key); break;
      case ckBlock: out[key] = BlockToJson(d); break;
      // Lists and nested records lead back into RecordToJson, so the output is nested as deeply as
      // the data.
      case ckList: out[key] = CatalogToJson(*static_cast<const TCatalog*>(d.Data)); break;
      case ckRecord: out[key] = RecordToJson(*static_cast<const TCatalogBaseItem*>(d.Data)); break;
      default: break;
    }
  }
  return out;
}

TJson CatalogToJson(const TCatalog& catalog) {
  TJson out = TJson::array();
  for (size_t i = 0; i < catalog.Count(); ++i) out.push_back(RecordToJson(*catalog.Items(i)));
  return out;
}

// ---------------------------------------------------------------- command

namespace {
// Finds the file whatever case its name has on disk. If there is none, the plain path is returned
// and the loader reports the failure.
fs::path GameFile(const fs::path& game, const std::string& name) {
  fs::path p = FindEntryNoCase(game, name);
  return p.empty() ? game / name : p;
}

bool ParseId(const std::string& s, int32_t& id) {
  // At most nine digits, so the result stays below the limit of int32_t. Signs and spaces are
  // refused: "0012" gives 12, while "-1" and "12 3" fail.
  if (s.empty() || s.size() > 9) return false;
  id = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    id = id * 10 + (c - '0');
  }
  return true;
}
}  // namespace

int RunDump(const fs::path& gameDir, const std::string& what, int32_t id, std::ostream& out, std::ostream& err,
            const std::string& encoding, const TSaveDumper& saves) {
  try {
    // Declared outside the block below because the codec is needed for the whole dump, while the
    // database and tree read as samples are released at the block's end.
    std::unique_ptr<TTextCodec> codec;
    {
      // The same choice as the player's: --encoding, the game's ini, or the
      // database's words.
      TLcfDataBase db;
      // Stays null if the database will not load. That is no failure at this point: a single map
      // can still be dumped from a game whose database is broken.
      TLcfDataBase* sample = nullptr;
      try {
        db.LoadFromFile(gameDir);
        sample = &db;
      } catch (const EVskError&) {
      }
      TLcfMapTree tree;
      TLcfMapTree* treeSample = nullptr;
      try {
        tree.LoadFromFile(GameFile(gameDir, kMapTreeFileName));
        treeSample = &tree;
      } catch (const EVskError&) {
      }
      const TCodePageChoice choice = ChooseGameCodePageFor(encoding, gameDir, sample, treeSample);
      // On stderr, so that the JSON on stdout stays clean.
      err << "vsk_rt: code page " << choice.Describe() << '\n';
      // If the codec cannot be built, the exception ends the dump in the catch below; --check goes
      // on with 1252 instead.
      codec = std::make_unique<TTextCodec>(choice.Page);
    }
    // Has to come before the first conversion, and after `codec`, so that it is destroyed first
    // and the shared pointer does not outlast the codec.
    TDumpCodecScope scope(codec.get());
    // The document is built completely before anything is written, so a load that fails leaves no
    // half-written JSON in `out`.
    TJson doc;
    if (what == "maptree") {
      TLcfMapTree tree;
      tree.LoadFromFile(GameFile(gameDir, kMapTreeFileName));
      doc = MapTreeToJson(tree);
    } else if (what == "map") {
      TLcfMap map;
      map.LoadMap(gameDir, id);
      doc = MapToJson(map);
    } else if (what == "database") {
      doc = DatabaseToJson(gameDir, *codec);
    } else if (what == "save" && saves) {
      // Reached only if the caller passed a save dumper; without one, "save" is refused like an
      // unknown word.
      doc = saves(gameDir, id);
    } else {
      err << "vsk_rt: --dump takes database, maptree, map ID or save N, not \"" << what << "\"\n";
      return 1;
    }
    out << doc.dump(1) << '\n';
    return 0;
  } catch (const EVskError& e) {
    // The exception's context, if it has one, goes on a second line after the message.
    err << e.what() << '\n';
    if (!e.Context().empty()) err << e.Context() << '\n';
    return 1;
  }
}

// Takes the request as one text and splits it at the first space: "map 12" becomes "map" and 12.
// Without a space the id is 0.
int RunDump(const fs::path& gameDir, const std::string& what, std::ostream& out) {
  const size_t space = what.find(' ');
  if (space == std::string::npos) return RunDump(gameDir, what, 0, out, std::cerr);
  int32_t id = 0;
  // Everything after the first space must be the number, so "map 12 3" is refused and nothing is
  // loaded.
  if (!ParseId(what.substr(space + 1), id)) {
    std::cerr << "vsk_rt: --dump map takes a map id, not \"" << what.substr(space + 1) << "\"\n";
    return 1;
  }
  return RunDump(gameDir, what.substr(0, space), id, out, std::cerr);
}

}  // namespace vsk
