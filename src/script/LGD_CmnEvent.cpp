/*
 * Runs the database's common events during play: parallel ones through UpdateParallel, while
 * FirstAutostartReady offers an autostart one to the main interpreter. Rebuild or LoadFromStream
 * fills the list, and an item finds its script and switch through the owner's links. An item
 * creates its interpreter in its constructor, so SetLinks must come first; links set later give
 * existing items no interpreter.
 */
#include "script/LGD_CmnEvent.h"

#include <algorithm>

#include "data/LD_CmnEvent.h"
#include "shell/LGD_System.h"

namespace vsk {

TLcfgCommonEventItem::TLcfgCommonEventItem(int32_t id, const TLcfgCommonEvent* owner)
    : TCatalogItem(id), owner_(owner) {
  if (owner_ && owner_->Interpreters()) Interpreter = owner_->Interpreters()->CreateParallel();
}

void TLcfgCommonEventItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  if (id == 1 && Interpreter) DescribeRecord(d, Interpreter->Record());
}

void TLcfgCommonEventItem::Clear() {
  if (Interpreter) Interpreter->Clear();
}

const TLcfCommonEventItem* TLcfgCommonEventItem::Definition() const {
  const TLcfCommonEvent* defs = owner_ ? owner_->Definitions() : nullptr;
  return defs ? defs->Find(Id) : nullptr;
}

// A record without a switch condition holds; with one, a missing system counts as the switch being
// off.
bool TLcfgCommonEventItem::SwitchHolds(const TLcfCommonEventItem& def) const {
  if (!def.switchCondition) return true;
  const TLcfgSystem* system = owner_ ? owner_->System() : nullptr;
  return system && system->GetSwitch(def.switchId);
}

void TLcfgCommonEventItem::UpdateParallel() {
  const TLcfCommonEventItem* def = Definition();
  if (!def || !Interpreter || !SwitchHolds(*def) || def->trigger != TLcfCommonEventItem::kTriggerParallel) return;
  // The script is handed over just when nothing is running, so a pass stopped by a wait goes on
  // from its line instead of starting over.
  if (!Interpreter->IsRunning()) Interpreter->Begin(0, def->script);
  Interpreter->RunParallel();
}

// A script of one line or none counts as nothing to start, so Count() must be at least 2.
bool TLcfgCommonEventItem::IsAutostartReady() const {
  const TLcfCommonEventItem* def = Definition();
  return def && SwitchHolds(*def) && def->trigger == TLcfCommonEventItem::kTriggerAuto && def->script.Count() > 1;
}

void TLcfgCommonEvent::SetLinks(const TLcfCommonEvent* definitions, const TLcfgSystem* system,
                                IFieldInterpreters* interpreters, std::function<bool()> saveCountMatches) {
  definitions_ = definitions;
  system_ = system;
  interpreters_ = interpreters;
  saveCountMatches_ = std::move(saveCountMatches);
}

void TLcfgCommonEvent::Rebuild() {
  TCatalog::Clear();
  const int32_t n = definitions_ ? int32_t(definitions_->Count()) : 0;
  for (int32_t id = 1; id <= n; ++id) items_.push_back(CreateItem(id));
}

void TLcfgCommonEvent::FillMissing() {
  const int32_t n = definitions_ ? int32_t(definitions_->Count()) : 0;
  for (int32_t id = 1; id <= n; ++id)
    if (!Find(id)) Get(id);
}

void TLcfgCommonEvent::LoadFromStream(TMemoryStream& s) {
  // A save made with another version of the database starts every
  // parallel common event over.
  if (!saveCountMatches_ || saveCountMatches_())
    TLookupCatalog::LoadFromStream(s);
  else
    Rebuild();
  // Ids from 1 to the database's count that the loaded data lacked get an item here; after Rebuild
  // none are missing.
  FillMissing();
}

void TLcfgCommonEvent::UpdateParallel() {
  for (size_t i = 0; i < Count(); ++i) Items(i)->UpdateParallel();
}

TLcfgCommonEventItem* TLcfgCommonEvent::FirstAutostartReady() const {
  for (size_t i = 0; i < Count(); ++i)
    if (Items(i)->IsAutostartReady()) return Items(i);
  return nullptr;
}

}  // namespace vsk
