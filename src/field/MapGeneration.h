#pragma once
// Random dungeons in the field: the map state's hook that rebuilds the
// layers of a map marked for generation whenever it is entered.
#include <cstdint>
#include <functional>

#include "data/LD_MapGenerator.h"

namespace vsk {

class TLcfChipSetGraphic;
class TLcfMap;
class TLcfgMap;

// How the terrain autotiles of the loaded tileset picture join each other.
TAutotileLinks AutotileLinksOf(const TLcfChipSetGraphic& tiles);

// A TMapLinks::GenerateLayers for `state`: both layers of the map file, the
// upper one first, around the party's arrival cell (none when partyX is
// below 0), with the vehicles of the state's map tree (when it has one) that
// start on that map and the linkage of the tileset the state has loaded. A
// map too small or too large to generate, or whose settings would take too
// long to build, keeps its stored layers.
std::function<void(TLcfMap& map, int32_t partyX, int32_t partyY)> LayerGenerator(TLcfgMap& state);

}  // namespace vsk
