#pragma once
// Common events: scripts of the database that run automatically, in
// parallel, or when an event calls them.
#include <cstdint>
#include <string>

#include "data/LD_Event.h"

namespace vsk {

class TLcfCommonEventItem : public TLcfBaseEventPageItem {
 public:
  enum : uint8_t { kTriggerAuto = 3, kTriggerParallel = 4, kTriggerCall = 5 };
  using TLcfBaseEventPageItem::TLcfBaseEventPageItem;
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 22; }
  std::string RecordLabel() const override { return "common event " + std::to_string(Id); }

  std::string name;
  uint8_t trigger = kTriggerCall;
  uint8_t switchCondition = 0;
  int32_t switchId = 1;
};

class TLcfCommonEvent : public TLookupCatalog<TLcfCommonEventItem, kMsgCommonEvent> {};

}  // namespace vsk
