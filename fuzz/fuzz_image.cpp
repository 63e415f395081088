// Fuzz target: picture files through the format sniffing the player uses.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/VskError.h"
#include "graphics/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    vsk::TKivrelBitmap bitmap;
    vsk::LoadImageBytes(bitmap, std::move(bytes));
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
