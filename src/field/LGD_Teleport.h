#pragma once
// Where teleport skills can take the party (one target per map) and where an
// escape skill leads (item 0).
#include <cstdint>

#include "data/Catalog.h"

namespace vsk {

struct TFieldContext;

class TLcfgTeleportItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 5; }

  int32_t TargetMap = 0;
  int32_t TargetX = 0;
  int32_t TargetY = 0;
  uint8_t SetsSwitch = 0;
  int32_t SwitchId = 0;
};

class TLcfgTeleport : public TCatalogOf<TLcfgTeleportItem> {
 public:
  explicit TLcfgTeleport(TFieldContext* context = nullptr);
  void SetContext(TFieldContext* context) { ctx_ = context; }

  void Reset();
  void LoadFromStream(TMemoryStream& s) override;
  TLcfgTeleportItem& EscapeTarget();
  void AddTarget(int32_t mapId, int32_t x, int32_t y, bool setsSwitch, int32_t switchId);
  // An unlisted map is left alone.
  void RemoveTarget(int32_t mapId);
  void GoTo(const TLcfgTeleportItem& item);

 private:
  TFieldContext* ctx_;
};

}  // namespace vsk
