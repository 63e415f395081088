#include "script/LGD_CmnEvent.h"

#include "common/Messages.h"
#include "data/DataBaseObj.h"
#include "shell/GameRuntime.h"

namespace vsk {

bool CommonEventAutostartReady(const TGameRuntime& rt, const TLcfCommonEventItem& ev) {
  return (!ev.switchCondition || rt.System.GetSwitch(ev.switchId)) && ev.trigger == TLcfCommonEventItem::kTriggerAuto &&
         ev.script.Count() > 1;
}

void TLcfgCommonEventItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  if (id == 1) DescribeRecord(d, Scripter);
}

bool TLcfgCommonEventItem::IsAutostartReady() const {
  const TGameRuntime* rt = Scripter.Host().Runtime;
  if (!rt || !rt->DataBase) return false;
  const TLcfCommonEventItem* ev = rt->DataBase->commonEvents.Find(Id);
  return ev && CommonEventAutostartReady(*rt, *ev);
}

void TLcfgCommonEventItem::UpdateParallel() {
  const TGameRuntime* rt = Scripter.Host().Runtime;
  if (!rt || !rt->DataBase) return;
  const TLcfCommonEventItem* ev = rt->DataBase->commonEvents.Find(Id);
  if (!ev) return;
  // A parallel event whose switch is off keeps its place.
  if (ev->switchCondition && !rt->System.GetSwitch(ev->switchId)) return;
  if (ev->trigger != TLcfCommonEventItem::kTriggerParallel) return;
  if (!Scripter.IsRunning()) Scripter.Begin(0, ev->script);
  Scripter.RunParallel();
}

void TLcfgCommonEvent::Rebuild() {
  Clear();
  const TGameRuntime* rt = host_.Runtime;
  if (!rt || !rt->DataBase) return;
  for (const TLcfCommonEventItem& ev : rt->DataBase->commonEvents) Get(ev.Id);
}

TLcfgCommonEventItem& TLcfgCommonEvent::Item(size_t position) const {
  TLcfgCommonEventItem* item = Items(position);
  if (!item) RaiseMessage(kMsgCommonEvent, "position " + std::to_string(position));
  return *item;
}

void TLcfgCommonEvent::LoadFromStream(TMemoryStream& s) {
  if (!SaveMatchesDataBase || SaveMatchesDataBase()) {
    TCatalog::LoadFromStream(s);
  } else {
    Clear();
    TLcfgCommonEvent ignored(host_);
    ignored.TCatalog::LoadFromStream(s);
  }
  const TGameRuntime* rt = host_.Runtime;
  if (rt && rt->DataBase)
    for (const TLcfCommonEventItem& ev : rt->DataBase->commonEvents) Get(ev.Id);
}

}  // namespace vsk
