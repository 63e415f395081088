#pragma once
// The demo's maps and map tree in the player's own record classes.
#include <memory>
#include <vector>

#include "MapPlans.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace demo {

std::vector<std::unique_ptr<vsk::TLcfMap>> BuildMaps(const TWorldPlan& world);
void BuildMapTree(const TWorldPlan& world, const char* gameTitle, vsk::TLcfMapTree& tree);

}  // namespace demo
