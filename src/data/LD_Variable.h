#pragma once
// Names of the game's variables; their number is the number of variables.
#include <string>

#include "data/Catalog.h"

namespace vsk {

class TLcfVariableItem : public TCatalogItem {
 public:
  explicit TLcfVariableItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool) override {
    if (id == 1) DescribeString(d, name, true);
  }
  void Clear() override { name.clear(); }
  int MaxChunkId() const override { return 1; }

  std::string name;
};

class TLcfVariable : public TLookupCatalog<TLcfVariableItem, kMsgVariable> {};

}  // namespace vsk
