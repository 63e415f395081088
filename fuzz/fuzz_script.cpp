// Fuzz target: an event script block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/VskError.h"
#include "data/LD_Event.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    vsk::TLcfEventScriptList script;
    script.Decode(bytes.data(), bytes.size());
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
