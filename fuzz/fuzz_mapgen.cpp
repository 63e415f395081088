// Fuzz target: the random dungeon of a map marked for generation, built from
// the settings a map file holds, as entering that map builds it. The draws
// come from a fixed sequence, so that an input always builds the same map.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/VskError.h"
#include "data/LD_Map.h"
#include "data/LD_MapGenerator.h"
#include "data/LD_MapTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    vsk::TMemoryStream s(std::move(bytes));
    vsk::TLcfMap map(1);
    map.LoadFile(s, "fuzz.lmu");
    // The party arrives near the middle, and a boat starts on the map.
    vsk::TLcfMapStartPosition starts;
    starts.boatMapId = 1;
    starts.boatX = map.width / 3;
    starts.boatY = map.height / 3;
    uint32_t state = 12345;
    const vsk::TRandomBelow below = [&state](int32_t n) {
      state = state * 1103515245u + 12345u;
      return n > 0 ? int32_t((state >> 8) % uint32_t(n)) : 0;
    };
    vsk::GenerateMapLayers(map, &starts, vsk::kNoAutotileLinks, map.width / 2, map.height / 2, below);
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
