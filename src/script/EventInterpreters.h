#pragma once
// The event interpreters as the field sees them: the main interpreter, the
// common events' parallel interpreters, and new interpreters for the map
// events' parallel pages. The save data stores the main interpreter
// (section 113) and the common events (section 114).
#include <memory>

#include "field/FieldInterfaces.h"
#include "script/LGD_CmnEvent.h"
#include "script/LGD_Scripter.h"

namespace vsk {

class TEventInterpreters : public IFieldInterpreters {
 public:
  TEventInterpreters(TGameRuntime& runtime, IScriptWorld* world);

  bool IsRunning() const override { return Main.IsRunning(); }
  void RunMain() override { Main.RunMain(); }
  std::unique_ptr<IParallelScripter> CreateParallel() override;
  void UpdateCommonEvents() override;
  bool CommonEventReady() const override;

  void SetWorld(IScriptWorld* world) { Host.World = world; }
  // A new game: the main interpreter empty, one common event per database entry.
  void Reset();

  TScriptHost Host;
  TLcfgScripter Main{Host};
  TLcfgCommonEvent CommonEvents{Host};
};

}  // namespace vsk
