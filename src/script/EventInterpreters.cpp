/*
 * Keeps one host record that the main interpreter and the parallel ones share, and passes work on
 * common events to their list if there is one.
 */
#include "script/EventInterpreters.h"

namespace vsk {

TEventInterpreters::TEventInterpreters(TGameRuntime& runtime, IScriptWorld* world, TLcfgCommonEvent* commonEvents) {
  Host.Runtime = &runtime;
  Host.World = world;
  Host.CommonEvents = commonEvents;
}

std::unique_ptr<IParallelScripter> TEventInterpreters::CreateParallel() {
  // The interpreter keeps referring to Host, so it must not outlive this object.
  return std::make_unique<TLcfgRegularScripter>(Host);
}

void TEventInterpreters::UpdateCommonEvents() {
  if (Host.CommonEvents) Host.CommonEvents->UpdateParallel();
}

void TEventInterpreters::EndAll() {
  Main.Clear();
  Main.BattleEscaped = false;
  Main.EventsAllowed = true;
}

bool TEventInterpreters::CommonEventReady() const {
  return Host.CommonEvents && Host.CommonEvents->FirstAutostartReady() != nullptr;
}

}  // namespace vsk
