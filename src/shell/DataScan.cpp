/*
 * Gathers the file names that game data refers to, each with its folder, its accepted extensions
 * and the place that names it. Maps and map tree items are read field by field, while the database
 * is walked recursively through its chunk descriptions, with the class and field names deciding
 * which strings are pictures. Event scripts met on either way go through the same command table.
 * Results are appended to the caller's vector, so several calls can fill one list, and some
 * entries carry an empty name.
 */
#include "shell/DataScan.h"

#include <cstring>
#include <typeinfo>

#include "shell/DataNames.h"

namespace vsk {

namespace {
// Event commands whose string names a file.
struct TScriptResourceRow {
  int32_t code;
  TScriptResource resource;
};
const TScriptResourceRow kScriptResources[] = {
    {10130, {"FaceSet", &kPictureExtensions}},   // message face
    {10630, {"CharSet", &kPictureExtensions}},   // actor graphic
    {10640, {"FaceSet", &kPictureExtensions}},   // actor face
    {10650, {"CharSet", &kPictureExtensions}},   // vehicle graphic
    {10660, {"Music", &kMusicExtensions}},       // system music
    {10670, {"Sound", &kSoundExtensions}},       // system sound
    {10680, {"System", &kPictureExtensions}},    // system graphic
    {11110, {"Picture", &kPictureExtensions}},   // show picture
    {11510, {"Music", &kMusicExtensions}},       // play music
    {11550, {"Sound", &kSoundExtensions}},       // play sound
    {11560, {"Movie", &kMovieExtensions}},       // play movie
    {11720, {"Panorama", &kPictureExtensions}},  // change panorama
    {13210, {"Backdrop", &kPictureExtensions}},  // battle background
};
// Kept out of the table above because command 10710 names a file for only one value of its
// parameter. It is static, as the rows are, so that ScriptLineResource can return its address.
const TScriptResource kBattleBackdrop = {"Backdrop", &kPictureExtensions};
}  // namespace

const TScriptResource* ScriptLineResource(const TLcfEventScriptLine& line) {
  // A battle names a backdrop file only when its background is "the file".
  if (line.code == 10710) return line.Param(2) == 1 ? &kBattleBackdrop : nullptr;
  for (const auto& row : kScriptResources)
    if (row.code == line.code) return &row.resource;
  return nullptr;
}

void CollectScriptResources(const TLcfEventScriptList& script, const std::string& where,
                            std::vector<TResourceUse>& out) {
  for (size_t i = 0; i < script.Count(); ++i) {
    const auto& line = script.Line(i);
    if (line.text.empty()) continue;
    if (const TScriptResource* r = ScriptLineResource(line))
      out.push_back({r->folder, r->extensions, line.text, where + ", line " + std::to_string(i + 1)});
  }
}

void CollectMoveRouteResources(const TLcfMoveRoute& route, const std::string& where, std::vector<TResourceUse>& out) {
  for (const auto& m : route.commands) {
    if (m.code == kMoveChangeGraphic) out.push_back({"CharSet", &kPictureExtensions, m.graphicName, where + ", move route"});
    if (m.code == kMovePlaySound) out.push_back({"Sound", &kSoundExtensions, m.soundName, where + ", move route"});
  }
}

void CollectMapResources(const TLcfMap& map, std::vector<TResourceUse>& out) {
  // A panorama that is switched on is listed even with an empty name, and a name is listed even
  // when the panorama is off. Only a map with neither adds nothing.
  if (map.panoramaEnabled || !map.panoramaName.empty())
    out.push_back({"Panorama", &kPictureExtensions, map.panoramaName, "map " + std::to_string(map.Id) + ", panorama"});
  for (const auto& ev : map.events) {
    for (const auto& page : ev.pages) {
      const std::string where = "event " + std::to_string(ev.Id) + ", page " + std::to_string(page.Id);
      out.push_back({"CharSet", &kPictureExtensions, page.graphicName, where});
      CollectMoveRouteResources(page.moveRoute, where, out);
      CollectScriptResources(page.script, where, out);
    }
  }
}

void CollectMapTreeItemResources(const TLcfMapTreeItem& item, std::vector<TResourceUse>& out) {
  const std::string where = "map " + std::to_string(item.Id);
  // The item's own music name counts only when the type is 2; with another type the name is left
  // out even if it is filled in. The backdrop below follows the same rule.
  if (item.musicType == 2) out.push_back({"Music", &kMusicExtensions, item.music.name, where + ", music"});
  if (item.backdropType == 2) out.push_back({"Backdrop", &kPictureExtensions, item.backdropName, where + ", backdrop"});
}

namespace {
// Picture names of database records, by class and field.
struct TPictureField {
  const char* record;
  const char* field;
  const char* folder;
};
// Class and field must match the spelling in the name tables exactly. Chunk 17 of TLcfSystem, for
// example, is looked up as "titleName", which matches a row here and gives the folder "Title". A
// picture field without a row is passed over silently.
const TPictureField kPictureFields[] = {
    {"TLcfSystem", "boatName", "CharSet"},
    {"TLcfSystem", "shipName", "CharSet"},
    {"TLcfSystem", "airshipName", "CharSet"},
    {"TLcfSystem", "titleName", "Title"},
    {"TLcfSystem", "gameOverName", "GameOver"},
    {"TLcfSystem", "systemName", "System"},
    {"TLcfSystem", "system2Name", "System2"},
    {"TLcfSystem", "frameName", "Frame"},
    {"TLcfSystem", "battleTestBackdrop", "Backdrop"},
    {"TLcfPlayerItem", "charSetName", "CharSet"},
    {"TLcfPlayerItem", "faceName", "FaceSet"},
    {"TLcfMonsterItem", "graphicName", "Monster"},
    {"TLcfChipSetItem", "graphicName", "ChipSet"},
    {"TLcfGroundItem", "backdropName", "Backdrop"},
    {"TLcfGroundItem", "backFrameName", "Frame"},
    {"TLcfGroundItem", "frontFrameName", "Frame"},
    {"TLcfBattleMyCharacterItem", "graphicName", "BattleCharSet"},
    {"TLcfCBAWeaponItem", "graphicName", "BattleWeapon"},
};

const char* PictureFolder(const TCatalogBaseItem& record, const char* className, const char* field) {
  // Large battle animations keep their graphics apart, with bigger cells.
  if (auto* anim = dynamic_cast<const TLcfAnimationItem*>(&record))
    return std::strcmp(field, "graphicName") == 0 ? (anim->large ? "Battle2" : "Battle") : nullptr;
  for (const auto& f : kPictureFields)
    if (std::strcmp(f.record, className) == 0 && std::strcmp(f.field, field) == 0) return f.folder;
  return nullptr;
}

void WalkRecord(const TCatalogBaseItem& record, const std::string& where, std::vector<TResourceUse>& out,
                std::vector<TScriptUse>* scripts);

void WalkCatalog(const TCatalog& list, const std::string& where, std::vector<TResourceUse>& out,
                 std::vector<TScriptUse>* scripts) {
  for (size_t i = 0; i < list.Count(); ++i) {
    const TCatalogItem* item = list.Items(i);
    // The place uses the record's Id and not its position, so it stays right when a list has gaps:
    // "actors" and Id 3 give "actors 3".
    WalkRecord(*item, where + " " + std::to_string(item->Id), out, scripts);
  }
}

// Walks a record through its chunk descriptions, so that every music and
// sound record and every script anywhere in the tables is seen.
void WalkRecord(const TCatalogBaseItem& record, const std::string& where, std::vector<TResourceUse>& out,
                std::vector<TScriptUse>* scripts) {
  if (auto* m = dynamic_cast<const TLcfMusic*>(&record)) {
    out.push_back({"Music", &kMusicExtensions, m->name, where});
    return;
  }
  if (auto* snd = dynamic_cast<const TLcfSound*>(&record)) {
    out.push_back({"Sound", &kSoundExtensions, snd->name, where});
    return;
  }
  // There is no return here, unlike for music and sound: the chunks of the page are still walked
  // below. The script pointer stored for the caller leads into the record, so it is valid only
  // while the database lives unchanged.
  if (auto* holder = dynamic_cast<const TLcfBaseEventPageItem*>(&record)) {
    CollectScriptResources(holder->script, where, out);
    if (scripts) scripts->push_back({&holder->script, where});
  }
  const TFieldNames* names = FieldNamesOf(typeid(record));
  const std::string className = FieldClassName(typeid(record));
  auto* self = const_cast<TCatalogBaseItem*>(&record);
  TCatalogVarData d;
  for (int id = 1; id <= record.MaxChunkId(); ++id) {
    // One description object serves all ids, so it is cleared each time; otherwise the kind and
    // data of the chunk before could be taken for those of an id the record does not describe.
    d.Reset();
    self->DescribeChunk(id, d, false);
    const char* field = names ? names->Find(id) : nullptr;
    // The label grows with the depth of the walk, as in "battleAnimations 4, timings 2, sound". A
    // field without a name still gets a place through its chunk number, so nested lists and
    // records are walked even in classes that have no name table.
    const std::string label = where + ", " + (field ? field : "chunk " + std::to_string(id));
    switch (d.Kind) {
      case ckString:
        if (field)
          if (const char* folder = PictureFolder(record, className.c_str(), field))
            out.push_back({folder, &kPictureExtensions, *static_cast<const std::string*>(d.Data), label});
        break;
      case ckList: WalkCatalog(*static_cast<const TCatalog*>(d.Data), label, out, scripts); break;
      case ckRecord: WalkRecord(*static_cast<const TCatalogBaseItem*>(d.Data), label, out, scripts); break;
      default: break;
    }
  }
}
}  // namespace

void CollectDatabaseResources(const TLcfDataBase& db, std::vector<TResourceUse>& out) {
  for (int id = 1; id <= 99; ++id) {
    const char* table = DatabaseTableName(id);
    if (!table) continue;
    if (const TCatalog* list = db.CatalogTable(id)) WalkCatalog(*list, table, out, nullptr);
    if (const TCatalogBaseItem* record = db.RecordTable(id)) WalkRecord(*record, table, out, nullptr);
  }
}

// Runs the same walk as CollectDatabaseResources but keeps the scripts and throws the resource
// names away. The results point into db, which must outlive them.
void CollectDatabaseScripts(const TLcfDataBase& db, std::vector<TScriptUse>& out) {
  std::vector<TResourceUse> ignored;
  for (int id = 1; id <= 99; ++id) {
    const char* table = DatabaseTableName(id);
    if (!table) continue;
    if (const TCatalog* list = db.CatalogTable(id)) WalkCatalog(*list, table, ignored, &out);
    if (const TCatalogBaseItem* record = db.RecordTable(id)) WalkRecord(*record, table, ignored, &out);
  }
}

}  // namespace vsk
