#pragma once
// The sound output device ("audio sink"). The device pulls 16-bit stereo
// frames at the rate it was opened with by calling the fill function on its
// own thread; the caller guards whatever the fill function touches.
#include <cstdint>
#include <functional>
#include <memory>

namespace vsk {

class IAudioSink {
 public:
  virtual ~IAudioSink() = default;
  // Output rate in frames per second, as opened.
  virtual int Rate() const = 0;
};

// Fill `frames` interleaved stereo frames at `out`.
using TAudioFill = std::function<void(int16_t* out, int frames)>;

// Opens the default sound device and starts it; the fill function is called
// until the returned object is destroyed (destruction waits for a running
// call to finish). Raises EVskError "No sound device (...)" with the
// platform's text on failure; the sound library's own complaints are kept
// off the terminal where it allows.
std::unique_ptr<IAudioSink> OpenAudioDevice(int rate, TAudioFill fill);

}  // namespace vsk
