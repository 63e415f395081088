#pragma once
// The runtime events of the current map. Each shows at most one of its pages,
// the last one whose conditions hold; the page decides its look, movement,
// trigger and script. Running the scripts is the interpreters' job.
#include <cstdint>
#include <memory>

#include "common/Messages.h"
#include "data/Catalog.h"
#include "field/LGD_Character.h"

namespace vsk {

class TLcfEventItem;
class TLcfEventPageItem;

enum TEventTrigger : int32_t {
  kTriggerActionKey = 0,
  kTriggerHeroTouch = 1,
  kTriggerEventTouch = 2,
  kTriggerAutostart = 3,
  kTriggerParallel = 4,
  kTriggerNone = 5,
};

class TLcfgEventItem : public TLcfgCharacter {
 public:
  explicit TLcfgEventItem(int32_t id = 0, TFieldContext* context = nullptr);

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  int MaxChunkId() const override { return 108; }

  void Move(int32_t direction) override;
  void DecideMove() override;
  void UpdateFacing() override;
  void Update() override;
  void Draw(TKivrelBoard& board) override;

  void SelectPage();
  int32_t PageId() const;
  int32_t Trigger() const;
  void Start();
  void CheckTouchOnCell();
  void CheckTouchAhead();
  // The page's script holds something besides its terminating line.
  bool PageHasScript() const;

  const TLcfEventItem* MapEvent = nullptr;
  const TLcfEventPageItem* Page = nullptr;
  uint8_t Started = 0;
  int32_t PageRouteIndex = 0;
  uint8_t StartedByKey = 0;
  std::unique_ptr<IParallelScripter> Interpreter;

 private:
  bool PageQualifies(const TLcfEventPageItem& page) const;
  const TLcfEventPageItem* QualifyingPage() const;
  void ShowNoPage();
  void LinkMapEvent();

  // Set while a save is read: the record starts from the character's
  // defaults at the map event's place, not from its page, so that every
  // stored field comes back as it was.
  bool restoring_ = false;
};

class TLcfgEvent : public TLookupCatalog<TLcfgEventItem, kMsgMapEvent>, public IMapEventList {
 public:
  explicit TLcfgEvent(TFieldContext* context = nullptr) : ctx_(context) {}
  void SetContext(TFieldContext* context) { ctx_ = context; }

  std::unique_ptr<TCatalogItem> CreateItem(int32_t id) const override {
    return std::make_unique<TLcfgEventItem>(id, ctx_);
  }
  void LoadFromStream(TMemoryStream& s) override;

  // IMapEventList
  void Rebuild(const TLcfMap& map) override;
  size_t Count() const override { return TCatalog::Count(); }
  IMapCharacter& At(size_t index) override { return ItemAt(index); }
  IMapCharacter* FindEvent(int32_t id) override { return Find(id); }
  TCatalog& Catalog() override { return *this; }

  TLcfgEventItem& ById(int32_t id) const { return Lookup(id); }
  void RefreshPages();
  // Some event is started and waits for the main interpreter.
  bool AnyStarted() const;

 private:
  TFieldContext* ctx_;
};

}  // namespace vsk
