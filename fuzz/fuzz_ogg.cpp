// Fuzz target: Ogg Vorbis decoding through our wrapper of the decoder
// library, streamed as music and decoded whole as a sound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "StreamDecoderFuzz.h"
#include "audio/WaveFile.h"
#include "common/VskError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    (void)vsk::ReadSound(bytes);
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  try {
    vsk::ReadStreamBounded(*vsk::CreateOggDecoder(bytes));
  } catch (const vsk::EVskError&) {
  }
  return 0;
}
