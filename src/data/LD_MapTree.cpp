/*
 * Ties the chunk ids of the map tree's records to fields and defaults, loads and saves the whole
 * tree file, and works out which item decides a setting that maps may leave to a parent. One
 * DescribeChunk table per record serves both directions, so an id and its default are stated once.
 * LoadFile and SaveFile must go through the parts in the same order: header, items, display order,
 * selected id, start positions. Inherited relies on InheritedFrom for the climb and only reads the
 * value off the item found.
 */
#include "data/LD_MapTree.h"

#include "common/Messages.h"

namespace vsk {

void TLcfEncountItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  if (id == 1) DescribeInteger(d, troopId, 0);
}

void TLcfMapTreeItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeInteger(d, parentId, 0); break;
    case 3: DescribeInteger(d, depth, 0); break;
    // The raw size must match the field's width: one byte for each uint8_t here.
    case 4: DescribeRaw(d, &nodeType, 1); break;
    case 5: DescribeInteger(d, editorScrollX, 0); break;
    case 6: DescribeInteger(d, editorScrollY, 0); break;
    case 7: DescribeFlag(d, editorExpanded, 0); break;
    case 11: DescribeRaw(d, &musicType, 1); break;
    case 12: DescribeRecord(d, music); break;
    case 21: DescribeRaw(d, &backdropType, 1); break;
    case 22: DescribeString(d, backdropName, true); break;
    case 31: DescribeRaw(d, &teleportRule, 1); break;
    case 32: DescribeRaw(d, &escapeRule, 1); break;
    case 33: DescribeRaw(d, &saveRule, 1); break;
    case 41: DescribeList(d, encounters); break;
    // The default has to equal the value Clear sets, 25 in both places, because a value left out
    // of the file comes back as whatever Clear put there.
    case 44: DescribeInteger(d, encounterSteps, 25); break;
    // Sixteen bytes are the four int32_t of the rectangle, 4 * 4, moved as one block.
    case 51: DescribeRaw(d, areaRect, 16); break;
    default: break;
  }
}

// Resets field by field, so a new field has to be added here as well or it keeps its old value
// when an item is reused. The item's Id is left alone.
void TLcfMapTreeItem::Clear() {
  name.clear();
  parentId = depth = 0;
  nodeType = kRoot;
  editorScrollX = editorScrollY = 0;
  editorExpanded = 0;
  musicType = kInherit;
  music.Clear();
  backdropType = kInherit;
  backdropName.clear();
  teleportRule = escapeRule = saveRule = kInherit;
  encounters.Clear();
  encounterSteps = 25;
  std::fill(std::begin(areaRect), std::end(areaRect), 0);
  terrainId = 0;
}

// The ids follow the kinds of the header: kind * 10 + 1 is the map, + 2 the x and + 3 the y, so
// the ship (kind 2) has 21, 22 and 23.
void TLcfMapStartPosition::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeInteger(d, partyMapId, 0); break;
    case 2: DescribeInteger(d, partyX, 0); break;
    case 3: DescribeInteger(d, partyY, 0); break;
    case 11: DescribeInteger(d, boatMapId, 0); break;
    case 12: DescribeInteger(d, boatX, 0); break;
    case 13: DescribeInteger(d, boatY, 0); break;
    case 21: DescribeInteger(d, shipMapId, 0); break;
    case 22: DescribeInteger(d, shipX, 0); break;
    case 23: DescribeInteger(d, shipY, 0); break;
    case 31: DescribeInteger(d, airshipMapId, 0); break;
    case 32: DescribeInteger(d, airshipX, 0); break;
    case 33: DescribeInteger(d, airshipY, 0); break;
    default: break;
  }
}

int32_t TLcfMapStartPosition::MapId(int kind) const {
  switch (kind) {
    case kParty: return partyMapId;
    case kBoat: return boatMapId;
    case kShip: return shipMapId;
    case kAirship: return airshipMapId;
    default: return 0;
  }
}
int32_t TLcfMapStartPosition::StartX(int kind) const {
  switch (kind) {
    case kParty: return partyX;
    case kBoat: return boatX;
    case kShip: return shipX;
    case kAirship: return airshipX;
    default: return 0;
  }
}
int32_t TLcfMapStartPosition::StartY(int kind) const {
  switch (kind) {
    case kParty: return partyY;
    case kBoat: return boatY;
    case kShip: return shipY;
    case kAirship: return airshipY;
    default: return 0;
  }
}

// ---------------------------------------------------------------- tree

void TLcfMapTree::ClearTree() {
  // The inherited Clear knows only the catalog's items; the three members this class adds need
  // their own reset below.
  Clear();
  order.clear();
  selectedId = 0;
  startPosition.Clear();
}

// Leaves either a fully loaded tree or, after a caught error, an empty one: whatever was read
// before the failure is dropped.
void TLcfMapTree::LoadFile(TMemoryStream& s, const std::string& fileName) {
  ClearTree();
  try {
    ReadHeader(s, "LcfMapTree", fileName);
    LoadFromStream(s);
    const int32_t n = s.ReadVarInt();
    // Every id takes at least one byte: a count the file cannot hold is
    // refused before anything is reserved.
    if (n < 0 || size_t(n) > s.Remaining())
      throw EReadError("Stream read error", "display order count " + std::to_string(n) + " at byte " + std::to_string(s.Position()));
    order.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) order.push_back(s.ReadVarInt());
    selectedId = s.ReadVarInt();
    startPosition.LoadFromStream(s);
  } catch (EVskError& e) {
    ClearTree();
    e.AddContext(fileName);
    // The bare throw passes on the same exception object, now carrying the file name, with its
    // type intact.
    throw;
  }
}

void TLcfMapTree::LoadFromFile(const std::filesystem::path& path) {
  // The file is read before LoadFile clears anything, so an exception here leaves the old tree in
  // place. Only the file name, without its folder, goes into error messages.
  TMemoryStream s = TMemoryStream::FromFile(path);
  LoadFile(s, path.filename().string());
}

std::vector<uint8_t> TLcfMapTree::SaveFile() const {
  TMemoryStream s;
  s.WriteString("LcfMapTree");
  SaveToStream(s);
  // The count comes first because LoadFile reads exactly that many ids before it takes the next
  // number as the selected id.
  s.WriteVarInt(int32_t(order.size()));
  for (int32_t id : order) s.WriteVarInt(id);
  s.WriteVarInt(selectedId);
  startPosition.SaveToStream(s);
  return s.TakeBytes();
}

namespace {
uint8_t SettingOf(const TLcfMapTreeItem& item, TMapSetting setting) {
  switch (setting) {
    case TMapSetting::Music: return item.musicType;
    case TMapSetting::Backdrop: return item.backdropType;
    case TMapSetting::Teleport: return item.teleportRule;
    case TMapSetting::Escape: return item.escapeRule;
    case TMapSetting::Save: return item.saveRule;
  }
  // Reached only by a value outside the enum; 0 equals kInherit, so the walk treats it as
  // undecided.
  return 0;
}
}  // namespace

const TLcfMapTreeItem* TLcfMapTree::InheritedFrom(int32_t mapId, TMapSetting setting) const {
  // A parent chain that loops or names a missing item ends the walk; the
  // step bound keeps a hostile tree from spinning forever.
  int32_t id = mapId;
  // An unbroken chain visits each item at most once, so Count() + 1 lookups are enough. With two
  // items that name each other as parent, 3 -> 5 -> 3, the walk stops after three lookups and
  // yields none.
  for (size_t steps = 0; steps <= Count(); ++steps) {
    const TLcfMapTreeItem* item = Find(id);
    if (!item) return nullptr;
    // Tested before the root check, so a value set on the root itself still counts. If map 7
    // inherits its music and its parent 3 has musicType 2, item 3 is returned.
    if (SettingOf(*item, setting) != TLcfMapTreeItem::kInherit) return item;
    if (item->nodeType == TLcfMapTreeItem::kRoot || item->parentId == id) return nullptr;
    id = item->parentId;
  }
  return nullptr;
}

uint8_t TLcfMapTree::Inherited(int32_t mapId, TMapSetting setting) const {
  const TLcfMapTreeItem* item = InheritedFrom(mapId, setting);
  // InheritedFrom never returns an item whose value is 0, so a 0 from here means that nothing
  // decided the setting.
  return item ? SettingOf(*item, setting) : 0;
}

}  // namespace vsk
