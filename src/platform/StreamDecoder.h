#pragma once
// A compressed music stream (MP3, Ogg Vorbis) decoded from memory while it
// plays. Output is always 16-bit interleaved stereo at the stream's own rate
// (mono streams are doubled).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vsk {

// The highest sample rate a sound is taken at: a rate read from a broken
// header beyond it would make a resampler's filter gigabytes long.
inline constexpr int kMaxSampleRate = 1000000;

class IStreamDecoder {
 public:
  virtual ~IStreamDecoder() = default;
  virtual int SampleRate() const = 0;
  // Decodes up to `frames` stereo frames into `out`; returns the frames
  // written, 0 only at the end of the stream (or on a decoding error there).
  virtual size_t Read(int16_t* out, size_t frames) = 0;
  // Back to the first frame.
  virtual void Rewind() = 0;
};

// An Ogg stream begins with this capture pattern.
inline bool IsOggStream(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 4 && bytes[0] == 'O' && bytes[1] == 'g' && bytes[2] == 'g' && bytes[3] == 'S';
}

// Takes the whole file. Raises EVskError "Ogg Vorbis error (NAME)" with the
// decoder's error name when the bytes do not begin an Ogg Vorbis stream.
std::unique_ptr<IStreamDecoder> CreateOggDecoder(std::vector<uint8_t> bytes);

}  // namespace vsk
