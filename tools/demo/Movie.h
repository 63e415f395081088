#pragma once
// Movies for the demo and the tests: an uncompressed AVI writer (24-bit RGB
// frames and 16-bit PCM sound, one audio chunk per frame, with an index),
// and the demo's short movie.
#include <cstdint>
#include <vector>

namespace demo {

struct TAviMovie {
  int width = 0, height = 0, fps = 10;
  // One picture per frame: width x height RGB triples, top row first.
  std::vector<std::vector<uint8_t>> frames;
  int sampleRate = 22050, channels = 1;
  std::vector<int16_t> samples;  // interleaved; none for a silent movie
};

std::vector<uint8_t> WriteAvi(const TAviMovie& movie);

// "Lanterns": lanterns rise into the night over Elmbrook, with a chime.
TAviMovie ComposeLanternMovie();

}  // namespace demo
