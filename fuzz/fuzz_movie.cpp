// Fuzz target: movies through our decoder of the media library, which reads
// a file: the input is written to one first.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/VskError.h"
#include "platform/MovieDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("vsk_fuzz_movie_" + std::to_string(::getpid()) + ".avi")).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  try {
    auto movie = vsk::OpenMovie(path);
    // Bounded: a movie that never ends must not hang the target.
    for (int64_t ms = 0; ms < 3000 && !movie->VideoEnded(ms); ms += 40) movie->PictureAt(ms);
    int16_t out[2 * 1024];
    for (int i = 0; i < 512 && movie->ReadAudio(out, 1024) > 0; ++i) {
    }
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return 0;
}
