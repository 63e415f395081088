// Fuzz target: the map tree file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/VskError.h"
#include "data/LD_MapTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    vsk::TMemoryStream s(std::move(bytes));
    vsk::TLcfMapTree tree;
    tree.LoadFile(s, "fuzz.lmt");
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
