#include "game/MenuScenes.h"

#include "game/GameInterpreters.h"
#include "game/SaveData.h"
#include "shell/GameRuntime.h"
#include "ui/LS_Name.h"

namespace vsk {

void InstallMenuScenes(TGameRuntime& rt, TLcfgSaveData& data) {
  auto name = std::make_unique<TLcfNameScene>(rt, data.Actors);
  TLcfNameScene* nameScene = name.get();
  rt.Scenes[kSceneName] = std::move(name);
  if (auto* interpreters = dynamic_cast<TGameInterpreters*>(data.Interpreters.get())) {
    TFieldScriptHooks& hooks = interpreters->World.Hooks;
    hooks.RequestNameInput = [nameScene](int32_t actor, int32_t page, bool show) {
      nameScene->Open(actor, page, show);
    };
  }
}

}  // namespace vsk
