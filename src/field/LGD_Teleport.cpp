/*
 * Stores teleport destinations in a catalog keyed by map id, with item 0 set apart for the escape
 * target, and moves the party to a chosen one. Item 0 is put back after a reset or a load, which
 * is why EscapeTarget can dereference it unchecked. AddTarget and RemoveTarget turn away ids of 0
 * and below, so they cannot touch it.
 */
#include "field/LGD_Teleport.h"

#include "data/LD_MapTree.h"
#include "field/LGD_Event.h"
#include "field/LGD_Party.h"
#include "shell/LGD_System.h"

namespace vsk {

void TLcfgTeleportItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeInteger(d, TargetMap, 0); break;
    case 2: DescribeInteger(d, TargetX, 0); break;
    case 3: DescribeInteger(d, TargetY, 0); break;
    case 4: DescribeFlag(d, SetsSwitch, 0); break;
    case 5: DescribeInteger(d, SwitchId, 0); break;
    default: break;
  }
}

void TLcfgTeleportItem::Clear() {
  TargetMap = TargetX = TargetY = 0;
  SetsSwitch = 0;
  SwitchId = 0;
}

TLcfgTeleport::TLcfgTeleport(TFieldContext* context) : ctx_(context) { Reset(); }

void TLcfgTeleport::Reset() {
  TCatalog::Clear();
  Get(0);
}

void TLcfgTeleport::LoadFromStream(TMemoryStream& s) {
  // The escape target exists whatever a save holds, even a broken one.
  try {
    TCatalogOf<TLcfgTeleportItem>::LoadFromStream(s);
  } catch (...) {
    Get(0);
    throw;
  }
  Get(0);
}

TLcfgTeleportItem& TLcfgTeleport::EscapeTarget() { return *Get(0); }

void TLcfgTeleport::AddTarget(int32_t mapId, int32_t x, int32_t y, bool setsSwitch, int32_t switchId) {
  if (mapId <= 0) return;
  // A second call for the same map overwrites its item, which keeps one target per map.
  TLcfgTeleportItem& item = *Get(mapId);
  item.TargetMap = mapId;
  item.TargetX = x;
  item.TargetY = y;
  item.SetsSwitch = setsSwitch;
  item.SwitchId = switchId;
}

void TLcfgTeleport::RemoveTarget(int32_t mapId) {
  if (mapId <= 0) return;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Id == mapId) {
      // Ids are map ids here: the later items keep theirs.
      items_.erase(items_.begin() + std::ptrdiff_t(i));
      return;
    }
}

void TLcfgTeleport::GoTo(const TLcfgTeleportItem& target) {
  if (!ctx_ || !ctx_->Party) return;
  // The target may be an item of this catalog, so its values are copied before the calls below can
  // change anything.
  const TLcfgTeleportItem item = *static_cast<const TLcfgTeleportItem*>(&target);
  TLcfgParty& party = *ctx_->Party;
  party.LeaveVehicle();
  int32_t mapId = item.TargetMap;
  // An area is a part of a map, so its parent is the real destination: area 12 with parent 3 leads
  // to map 3.
  if (ctx_->MapTree)
    if (const TLcfMapTreeItem* node = ctx_->MapTree->Find(mapId); node && node->IsArea()) mapId = node->parentId;
  party.SetPosition(mapId, item.TargetX, item.TargetY);
  party.Direction = party.Facing = 2;
  // The switch is set before the pages are refreshed, so events choose their pages with its new
  // value.
  if (item.SetsSwitch && ctx_->System) ctx_->System->SetSwitch(item.SwitchId, 1);
  if (ctx_->Events) ctx_->Events->RefreshPages();
}

}  // namespace vsk
