#pragma once
// The reading both compressed-stream fuzz targets do with a decoder.
#include <cstdint>

#include "platform/StreamDecoder.h"

namespace vsk {

inline void ReadStreamBounded(IStreamDecoder& decoder) {
  int16_t out[2 * 1152];
  // Bounded: a stream that never ends must not hang the target.
  for (int i = 0; i < 4096 && decoder.Read(out, 1152) > 0; ++i) {
  }
  decoder.Rewind();
  (void)decoder.Read(out, 1152);
}

}  // namespace vsk
