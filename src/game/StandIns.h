#pragma once
// Stand-ins for the scenes that are not built yet, so that a game can be
// played through: battle, shop, menu, name entry and the save screen go
// back to the field at once.
namespace vsk {

class TGameRuntime;

// Fills the scene slots that are still empty.
void InstallStandInScenes(TGameRuntime& rt);

}  // namespace vsk
