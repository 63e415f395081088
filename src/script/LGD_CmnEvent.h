#pragma once
// The runtime side of the database's common events: each keeps the
// interpreter of its parallel process, and tells whether it waits to start
// automatically.
#include <cstdint>
#include <functional>
#include <memory>

#include "common/Messages.h"
#include "data/Catalog.h"
#include "field/FieldInterfaces.h"

namespace vsk {

class TLcfCommonEvent;
class TLcfCommonEventItem;
class TLcfgSystem;
class TLcfgCommonEvent;

class TLcfgCommonEventItem : public TCatalogItem {
 public:
  explicit TLcfgCommonEventItem(int32_t id = 0, const TLcfgCommonEvent* owner = nullptr);

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 1; }

  // The database record; none when the database lacks it.
  const TLcfCommonEventItem* Definition() const;
  void UpdateParallel();
  bool IsAutostartReady() const;

  std::unique_ptr<IParallelScripter> Interpreter;

 private:
  bool SwitchHolds(const TLcfCommonEventItem& def) const;
  const TLcfgCommonEvent* owner_;
};

class TLcfgCommonEvent : public TLookupCatalog<TLcfgCommonEventItem, kMsgCommonEvent> {
 public:
  // The database's common events, the switches, and where the parallel
  // interpreters come from; any may be missing in tests.
  void SetLinks(const TLcfCommonEvent* definitions, const TLcfgSystem* system, IFieldInterpreters* interpreters,
                std::function<bool()> saveCountMatches = {});

  std::unique_ptr<TCatalogItem> CreateItem(int32_t id) const override {
    return std::make_unique<TLcfgCommonEventItem>(id, this);
  }
  void LoadFromStream(TMemoryStream& s) override;

  void Rebuild();
  TLcfgCommonEventItem& Item(size_t position) const { return ItemAt(position); }
  void UpdateParallel();
  // The first common event that waits to start automatically, or none.
  TLcfgCommonEventItem* FirstAutostartReady() const;

  const TLcfCommonEvent* Definitions() const { return definitions_; }
  const TLcfgSystem* System() const { return system_; }
  IFieldInterpreters* Interpreters() const { return interpreters_; }

 private:
  void FillMissing();

  const TLcfCommonEvent* definitions_ = nullptr;
  const TLcfgSystem* system_ = nullptr;
  IFieldInterpreters* interpreters_ = nullptr;
  std::function<bool()> saveCountMatches_;
};

}  // namespace vsk
