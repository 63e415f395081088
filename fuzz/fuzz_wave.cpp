// Fuzz target: the RIFF wave reader with its PCM and MS-ADPCM decoders.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/VskError.h"
#include "audio/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    (void)vsk::ReadWave(bytes);
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
