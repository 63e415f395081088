#pragma once
// MP3 decoding from memory.
#include "platform/StreamDecoder.h"

namespace vsk {

// Takes the whole file. Raises EVskError "DirectShow Error(%s)" with the
// decoder's error name when the bytes do not begin an MP3 stream.
std::unique_ptr<IStreamDecoder> CreateMp3Decoder(std::vector<uint8_t> bytes);

}  // namespace vsk
