// Fuzz target: the system-state section of a save file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/VskError.h"
#include "shell/LGD_System.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    vsk::TMemoryStream s(std::move(bytes));
    vsk::TLcfgSystem system;
    system.LoadFromStream(s);
    // Whatever was read must be usable.
    system.SetSwitch(system.SwitchCount(), 1);
    (void)system.GetVariable(system.VariableCount());
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
