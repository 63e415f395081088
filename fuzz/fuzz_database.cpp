// Fuzz target: the database file, as the player loads it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/VskError.h"
#include "data/DataBaseObj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    vsk::TMemoryStream s(std::move(bytes));
    vsk::TLcfDataBase db;
    db.LoadFromStream(s, "fuzz.ldb");
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
