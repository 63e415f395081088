#include "shell/DataScan.h"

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
  if (item.musicType == 2) out.push_back({"Music", &kMusicExtensions, item.music.name, where + ", music"});
  if (item.backdropType == 2) out.push_back({"Backdrop", &kPictureExtensions, item.backdropName, where + ", backdrop"});
}

}  // namespace vsk
