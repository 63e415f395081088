#pragma once
// zlib streams that end themselves on every path, also when an error
// propagates.
#include <zlib.h>

#include "graphics/ImageFile.h"

namespace vsk {

class TInflater {
 public:
  TInflater() {
    if (inflateInit(&z) != Z_OK) throw EZlibError();
  }
  ~TInflater() { inflateEnd(&z); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  z_stream z{};
};

class TDeflater {
 public:
  TDeflater() {
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw EZlibError();
  }
  ~TDeflater() { deflateEnd(&z); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;
  z_stream z{};
};

}  // namespace vsk
