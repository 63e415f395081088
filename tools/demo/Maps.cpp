/*
 * Turns the plans of MapPlans into the player's records. BuildMaps makes one map per plan: it
 * copies the tile layers, writes each planned event as one or two pages, with FillPage for the
 * look and Script for the commands, and then has further events added. BuildMapTree fills in the
 * names, music, encounters and start positions. The two share no state, but need the same
 * TWorldPlan, since its ids join a map to its tree entry.
 */
#include "Maps.h"

#include "BattleData.h"
#include "Scripts.h"

#include <algorithm>

namespace demo {
namespace {

using namespace vsk;

// Event command codes used by the demo's scripts.
enum : int32_t {
  kCmdEnd = 0,
  kCmdMessage = 10110,
  kCmdMessageLine = 20110,
  kCmdFace = 10130,
  kCmdSwitch = 10210,
  kCmdTeleport = 10810,
  kCmdSound = 11550,
};

TLcfEventScriptLine Line(int32_t code, std::string text = {}, std::vector<int32_t> params = {}) {
  TLcfEventScriptLine l;
  l.code = code;
  l.text = std::move(text);
  l.params = std::move(params);
  return l;
}

// A message of any length becomes windows of four lines.
void AddMessage(TLcfEventScriptList& s, const std::vector<std::string>& lines) {
  // Six lines give a kCmdMessage, three kCmdMessageLine, then a new kCmdMessage and one
  // kCmdMessageLine. An empty list adds nothing.
  for (size_t i = 0; i < lines.size(); ++i) s.Append(Line(i % 4 == 0 ? kCmdMessage : kCmdMessageLine, lines[i]));
}

// Commands run in the order they are appended, so the teleport comes last, after the message,
// switch, extra commands and sound. Pass first only for the first page: it lets through the switch
// and the plan's commands, so the elder does not hand out his 300 G again on the second.
TLcfEventScriptList Script(const TEventPlan& e, const std::vector<std::string>& message, bool first) {
  TLcfEventScriptList s;
  const bool face = !e.face.empty() && !message.empty();
  if (face) s.Append(Line(kCmdFace, e.face, {e.faceIndex, 0, 0}));
  AddMessage(s, message);
  // An empty name takes the face away again, so it does not carry over into later messages.
  if (face) s.Append(Line(kCmdFace, "", {0, 0, 0}));
  if (first && e.turnsOnSwitch1) s.Append(Line(kCmdSwitch, "", {0, 1, 1, 0}));
  if (first)
    for (const TEventCommandPlan& c : e.commands) s.Append(Line(c.code, "", c.params));
  if (!e.sound.empty()) s.Append(Line(kCmdSound, e.sound, {90, 100, 50}));
  if (e.teleportMap) s.Append(Line(kCmdTeleport, "", {e.teleportMap, e.teleportX, e.teleportY, e.teleportDirection}));
  s.Append(Line(kCmdEnd));
  return s;
}

// Both pages of an event are filled from the same plan, so it keeps its look, movement and trigger
// when the page changes. Values narrowed to a byte must lie within 0 to 255.
void FillPage(TLcfEventPageItem& p, const TEventPlan& e) {
  p.graphicName = e.charSet;
  p.graphicIndex = e.charIndex;
  p.direction = static_cast<uint8_t>(e.direction);
  p.pattern = 1;
  p.moveType = static_cast<uint8_t>(e.moveType);
  p.moveFrequency = e.moveFrequency;
  p.moveSpeed = e.moveSpeed;
  p.trigger = static_cast<uint8_t>(e.trigger);
  p.layer = static_cast<uint8_t>(e.layer);
}

}  // namespace

std::vector<std::unique_ptr<TLcfMap>> BuildMaps(const TWorldPlan& world) {
  std::vector<std::unique_ptr<TLcfMap>> out;
  for (const TMapPlan& plan : world.maps) {
    auto m = std::make_unique<TLcfMap>(plan.id);
    m->chipSetId = 1;
    m->width = plan.width;
    m->height = plan.height;
    m->lowerLayer.Resize(plan.width, plan.height);
    m->upperLayer.Resize(plan.width, plan.height);
    // The plan's layers run row by row and must hold width * height ids: cell (3, 2) of the
    // 20-wide cottage is entry 2 * 20 + 3 = 43.
    for (int y = 0; y < plan.height; ++y)
      for (int x = 0; x < plan.width; ++x) {
        m->lowerLayer.SetTile(x, y, static_cast<uint16_t>(plan.lower[y * plan.width + x]));
        m->upperLayer.SetTile(x, y, static_cast<uint16_t>(plan.upper[y * plan.width + x]));
      }
    m->scrollType = static_cast<uint8_t>(plan.scrollType);
    if (!plan.panorama.empty()) {
      m->panoramaEnabled = 1;
      m->panoramaName = plan.panorama;
      // The sky wraps sideways with the town; vertically it follows the map.
      m->panoramaLoopX = 1;
      m->panoramaAutoX = plan.panoramaSpeedX != 0;
      m->panoramaSpeedX = plan.panoramaSpeedX;
    }
    // Ids follow the plan's order from 1: in the town Mira's door is 1, the stairs are 2 and 3,
    // the elder is 4. Reordering a plan renumbers its events.
    int id = 1;
    for (const TEventPlan& e : plan.events) {
      TLcfEventItem& ev = *m->events.Get(id++);
      ev.name = e.name;
      ev.x = e.x;
      ev.y = e.y;
      TLcfEventPageItem& first = *ev.pages.Get(1);
      FillPage(first, e);
      first.SetScript(Script(e, e.message, true));
      if (!e.laterMessage.empty()) {
        // Once the elder has spoken, the second page takes over.
        TLcfEventPageItem& later = *ev.pages.Get(2);
        FillPage(later, e);
        // Flag 1 makes switchA count; it names the switch that the first page's script turns on.
        later.condition.flags = 1;
        later.condition.switchA = 1;
        later.SetScript(Script(e, e.laterMessage, false));
      }
    }
    AddScriptedEvents(plan.id, *m);
    AddBossEvent(plan.id, *m);
    out.push_back(std::move(m));
  }
  return out;
}

void BuildMapTree(const TWorldPlan& world, const char* gameTitle, TLcfMapTree& tree) {
  tree.ClearTree();
  TLcfMapTreeItem& root = *tree.Get(0);
  root.name = gameTitle;
  root.nodeType = TLcfMapTreeItem::kRoot;
  root.teleportRule = 1;
  root.escapeRule = 1;
  root.saveRule = 1;
  root.editorExpanded = 1;
  tree.order = {0};
  for (const TMapPlan& plan : world.maps) {
    TLcfMapTreeItem& it = *tree.Get(plan.id);
    it.name = plan.name;
    it.nodeType = TLcfMapTreeItem::kMap;
    // The cottage belongs to the town, the rest to the world.
    it.parentId = plan.id == kMapHouse ? kMapTown : 0;
    it.depth = plan.id == kMapHouse ? 2 : 1;
    it.editorExpanded = 1;
    if (!plan.music.empty()) {
      it.musicType = 2;
      it.music.name = plan.music;
    }
    it.backdropType = 1;
    for (int troop : plan.encounters) it.encounters.Add()->troopId = troop;
    it.encounterSteps = plan.encounterSteps;
  }
  // Areas and maps share one set of ids in the tree, so an area needs an id no map has; PlanWorld
  // gives its area 4, after maps 1 to 3.
  for (const TAreaPlan& area : world.areas) {
    TLcfMapTreeItem& it = *tree.Get(area.id);
    it.name = area.name;
    it.nodeType = TLcfMapTreeItem::kArea;
    it.parentId = area.parent;
    it.depth = 2;
    for (int troop : area.encounters) it.encounters.Add()->troopId = troop;
    it.encounterSteps = area.encounterSteps;
    it.areaRect[0] = area.left;
    it.areaRect[1] = area.top;
    it.areaRect[2] = area.right;
    it.areaRect[3] = area.bottom;
  }
  // The editor lists children right after their parent.
  tree.order = {0, kMapTown, kMapHouse, kMapField};
  // Appending works because the field, the parent of the planned area, is the last map listed. An
  // area on another map, or a new map, needs its own place in the list above.
  for (const TAreaPlan& area : world.areas) tree.order.push_back(area.id);
  tree.selectedId = kMapTown;
  TLcfMapStartPosition& sp = tree.startPosition;
  sp.partyMapId = world.startMap;
  sp.partyX = world.startX;
  sp.partyY = world.startY;
  sp.boatMapId = world.boatMap;
  sp.boatX = world.boatX;
  sp.boatY = world.boatY;
  sp.shipMapId = world.shipMap;
  sp.shipX = world.shipX;
  sp.shipY = world.shipY;
  sp.airshipMapId = world.airshipMap;
  sp.airshipX = world.airshipX;
  sp.airshipY = world.airshipY;
}

}  // namespace demo
