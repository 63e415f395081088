#pragma once
// The demo's sound effects, synthesised and written as RIFF wave files
// (16-bit mono PCM at 22,050 Hz).
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct TSoundFile {
  std::string name;  // in the "Sound" folder, without extension
  std::vector<uint8_t> bytes;
};

std::vector<TSoundFile> AllSounds();

// A RIFF wave file of 16-bit mono samples.
std::vector<uint8_t> WaveFile(const std::vector<int16_t>& samples, int rate);

}  // namespace demo
