/*
 * Ties the map generator to the field by handing it the loaded tileset's autotile linkage and the
 * vehicles' start positions.
 */
#include "field/MapGeneration.h"

#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/LGD_Map.h"
#include "graphics/GR_ChipSet.h"

namespace vsk {

TAutotileLinks AutotileLinksOf(const TLcfChipSetGraphic& tiles) {
  TAutotileLinks links = kNoAutotileLinks;
  for (int kind = 6; kind < 18; ++kind) links[size_t(kind)] = int8_t(tiles.LinkedAutotile(kind));
  return links;
}

std::function<void(TLcfMap&, int32_t, int32_t)> LayerGenerator(TLcfgMap& state) {
  // The tree and tileset are read when the hook runs, so later changes count; `state` must outlive
  // the hook.
  return [&state](TLcfMap& map, int32_t partyX, int32_t partyY) {
    const TLcfMapTree* tree = state.Links().MapTree;
    GenerateMapLayers(map, tree ? &tree->startPosition : nullptr, AutotileLinksOf(state.ChipSetGraphic()), partyX,
                      partyY);
  };
}

}  // namespace vsk
