#pragma once
// The menu scenes (main menu, shop, name entry), wired to the game state
// and to the requests of the event commands that open them.
namespace vsk {

class TGameRuntime;
class TLcfgSaveData;

void InstallMenuScenes(TGameRuntime& rt, TLcfgSaveData& data);

}  // namespace vsk
