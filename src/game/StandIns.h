#pragma once
// Stand-ins for the parts of the game that are not built yet, so that a
// game can be played through: an interpreter that reports each event start
// on stderr, carries out the page's teleports and ends the event at once,
// and scenes (battle, shop, menu, name
// entry, save screen) that go back to the field at once.
#include <memory>

#include "field/FieldInterfaces.h"

namespace vsk {

class TGameRuntime;
class TLcfgSaveData;

std::unique_ptr<IFieldInterpreters> CreateStandInInterpreters(TLcfgSaveData& saveData);

// Fills the scene slots that are still empty.
void InstallStandInScenes(TGameRuntime& rt);

}  // namespace vsk
