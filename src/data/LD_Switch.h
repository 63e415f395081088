#pragma once
// Names of the game's switches; their number is the number of switches.
#include <string>

#include "data/Catalog.h"

namespace vsk {

class TLcfSwitchItem : public TCatalogItem {
 public:
  explicit TLcfSwitchItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool) override {
    if (id == 1) DescribeString(d, name, true);
  }
  void Clear() override { name.clear(); }
  int MaxChunkId() const override { return 1; }

  std::string name;
};

class TLcfSwitch : public TLookupCatalog<TLcfSwitchItem, kMsgSwitch> {};

}  // namespace vsk
