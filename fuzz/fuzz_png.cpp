// Fuzz target: the PNG reader, and the colour reduction of what it reads
// in true colour.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/VskError.h"
#include "graphics/KivrelPng.h"
#include "graphics/ImageFile.h"
#include "graphics/KivrelColorReduce.h"
#include "data/StreamUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    vsk::TMemoryStream s(std::move(bytes));
    vsk::TKivrelBitmap bitmap;
    vsk::ReadPng(bitmap, s);
    if (bitmap.TrueColor()) {
      vsk::TKivrelBitmap reduced;
      vsk::ReduceColors(bitmap, reduced);
    }
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
