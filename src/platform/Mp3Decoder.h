#pragma once
// MP3 decoding from memory. Output is always 16-bit interleaved stereo at the
// stream's own rate (mono streams are doubled).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vsk {

class IMp3Decoder {
 public:
  virtual ~IMp3Decoder() = default;
  virtual int SampleRate() const = 0;
  // Decodes up to `frames` stereo frames into `out`; returns the frames
  // written, 0 only at the end of the stream (or on a decoding error there).
  virtual size_t Read(int16_t* out, size_t frames) = 0;
  // Back to the first frame.
  virtual void Rewind() = 0;
};

// Takes the whole file. Raises EVskError "DirectShow Error(%s)" with the
// decoder's error name when the bytes do not begin an MP3 stream.
std::unique_ptr<IMp3Decoder> CreateMp3Decoder(std::vector<uint8_t> bytes);

}  // namespace vsk
