#pragma once
// The common events' runtime state: one parallel interpreter per database
// common event (save section 114).
#include <cstdint>
#include <memory>

#include "data/Catalog.h"
#include "script/LGD_Scripter.h"

namespace vsk {

class TLcfgCommonEventItem : public TCatalogItem {
 public:
  TLcfgCommonEventItem(int32_t id, TScriptHost& host) : TCatalogItem(id), Scripter(host) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { Scripter.Clear(); }
  int MaxChunkId() const override { return 1; }
  // The parallel part of the common event, one frame of it.
  void UpdateParallel();
  bool IsAutostartReady() const;

  TLcfgRegularScripter Scripter;
};

class TLcfgCommonEvent : public TCatalog {
 public:
  explicit TLcfgCommonEvent(TScriptHost& host) : host_(host) {}
  TLcfgCommonEventItem* Items(size_t index) const { return static_cast<TLcfgCommonEventItem*>(TCatalog::Items(index)); }
  TLcfgCommonEventItem* Find(int32_t id) const { return static_cast<TLcfgCommonEventItem*>(TCatalog::Find(id)); }
  std::unique_ptr<TCatalogItem> CreateItem(int32_t id) const override {
    return std::make_unique<TLcfgCommonEventItem>(id, host_);
  }
  // Items 1 to N for the database's N common events.
  void Rebuild();
  // The item at a 0-based position (missing: 65280).
  TLcfgCommonEventItem& Item(size_t position) const;
  // Reads the stored items only when the save's database matches the one
  // loaded; items 1 to N exist afterwards in any case.
  void LoadFromStream(TMemoryStream& s) override;
  std::function<bool()> SaveMatchesDataBase;

 private:
  TScriptHost& host_;
};

}  // namespace vsk
