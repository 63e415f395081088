// Fuzz target: the BMP reader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/VskError.h"
#include "graphics/KivrelBmp.h"
#include "graphics/ImageFile.h"
#include "data/StreamUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    vsk::TMemoryStream s(std::move(bytes));
    vsk::TKivrelBitmap bitmap;
    vsk::ReadBmp(bitmap, s);
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
