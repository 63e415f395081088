#include "script/EventInterpreters.h"

namespace vsk {

TEventInterpreters::TEventInterpreters(TGameRuntime& runtime, IScriptWorld* world) {
  Host.Runtime = &runtime;
  Host.World = world;
}

std::unique_ptr<IParallelScripter> TEventInterpreters::CreateParallel() {
  return std::make_unique<TLcfgRegularScripter>(Host);
}

void TEventInterpreters::UpdateCommonEvents() {
  // By position: a common event's script cannot add or remove items.
  for (size_t i = 0; i < CommonEvents.Count(); ++i) CommonEvents.Items(i)->UpdateParallel();
}

bool TEventInterpreters::CommonEventReady() const {
  for (size_t i = 0; i < CommonEvents.Count(); ++i)
    if (CommonEvents.Items(i)->IsAutostartReady()) return true;
  return false;
}

void TEventInterpreters::Reset() {
  Main.Clear();
  Main.EventsAllowed = true;
  CommonEvents.Rebuild();
}

}  // namespace vsk
