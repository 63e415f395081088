// Fuzz target: MP3 decoding through our wrapper of the decoder library.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "StreamDecoderFuzz.h"
#include "common/VskError.h"
#include "platform/Mp3Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    vsk::ReadStreamBounded(*vsk::CreateMp3Decoder(std::vector<uint8_t>(data, data + size)));
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
