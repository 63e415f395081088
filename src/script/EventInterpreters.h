#pragma once
// The event interpreters as the field sees them: the main interpreter (save
// section 113), new interpreters for the parallel parts of map events and
// common events, and the common events' parallel updates and autostart.
#include <memory>

#include "field/FieldInterfaces.h"
#include "script/LGD_CmnEvent.h"
#include "script/LGD_Scripter.h"

namespace vsk {

class TEventInterpreters : public IFieldInterpreters {
 public:
  // The common-event list may be missing (then none starts).
  TEventInterpreters(TGameRuntime& runtime, IScriptWorld* world, TLcfgCommonEvent* commonEvents);

  bool IsRunning() const override { return Main.IsRunning(); }
  void RunMain() override { Main.RunMain(); }
  std::unique_ptr<IParallelScripter> CreateParallel() override;
  void UpdateCommonEvents() override;
  bool CommonEventReady() const override;
  void EndAll() override;

  void SetWorld(IScriptWorld* world) { Host.World = world; }

  TScriptHost Host;
  TLcfgScripter Main{Host};
};

}  // namespace vsk
