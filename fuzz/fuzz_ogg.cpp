// Fuzz target: Ogg Vorbis decoding through our wrapper of the decoder library, and a sound decoded whole.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/WaveFile.h"
#include "common/VskError.h"
#include "platform/StreamDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    (void)vsk::ReadSound(bytes);
  } catch (const vsk::EVskError&) {
  }
  try {
    auto decoder = vsk::CreateOggDecoder(std::move(bytes));
    int16_t out[2 * 1152];
    // Bounded: a stream that never ends must not hang the target.
    for (int i = 0; i < 4096 && decoder->Read(out, 1152) > 0; ++i) {
    }
    decoder->Rewind();
    (void)decoder->Read(out, 1152);
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
