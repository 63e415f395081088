#pragma once
// The event interpreters of a game: the script world over the save data's
// field objects, wired to the field scene once it exists.
#include <memory>

#include "script/EventInterpreters.h"
#include "script/FieldScriptWorld.h"

namespace vsk {

class TGameRuntime;
class TLcfgSaveData;
class TLcfFieldScene;

class TGameInterpreters final : public TEventInterpreters {
 public:
  TGameInterpreters(TGameRuntime& runtime, TLcfgSaveData& data);
  // Teleports, screen transitions and the inn go through the field scene.
  void ConnectFieldScene(TLcfFieldScene& scene);
  // The main interpreter is the save's section of the scripts.
  TCatalogBaseItem* MainRecord() override { return &Main; }

  TFieldScriptWorld World;
};

// The factory the save data builds its interpreters with.
std::unique_ptr<IFieldInterpreters> CreateGameInterpreters(TGameRuntime& runtime, TLcfgSaveData& data);

// The message window's part of the field scene and of the windows' context
// (the hero's screen y).
void ConnectMessageWindow(TGameRuntime& runtime, TLcfgSaveData& data, TLcfFieldScene& scene);

}  // namespace vsk
