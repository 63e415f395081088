#pragma once
// The one mix of everything that sounds: wave voices, the MP3 stream and the
// synthesiser. It runs at a fixed 48000 frames per second, so that one
// millisecond is exactly 48 frames; sources get a Tick at every millisecond
// boundary of the output (the MIDI sequencer's clock) and then add their
// frames.
//
// Threads: with a device, Render runs on the device's thread. Every source
// call happens under the mixer's lock; the players take the same lock around
// every change of their state, so one lock orders everything and nothing can
// deadlock between the game thread and the output.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vsk {

class IAudioSink;

constexpr int kMixRate = 48000;
constexpr int kMixFramesPerMs = kMixRate / 1000;

class TMixSource {
 public:
  virtual ~TMixSource() = default;
  // At each millisecond of output, before that millisecond is mixed.
  virtual void Tick(uint32_t /*nowMs*/) {}
  // Adds `frames` interleaved stereo frames (full scale 1.0).
  virtual void MixInto(float* stereo, int frames) = 0;
  // Music follows the player's music volume, everything else its sound volume.
  bool IsMusic = false;
};

class TAudioMixer {
 public:
  using TLock = std::unique_lock<std::recursive_mutex>;

  TAudioMixer();
  ~TAudioMixer();
  TAudioMixer(const TAudioMixer&) = delete;
  TAudioMixer& operator=(const TAudioMixer&) = delete;

  // Starts the sound device pulling from this mixer; raises EVskError when
  // there is none. Without a device the mix is pulled with Render.
  void OpenDevice();
  void CloseDevice();
  bool HasDevice() const { return sink_ != nullptr; }

  TLock Lock() const { return TLock(mutex_); }

  // Sources are not owned; a source detaches itself before it dies.
  void Attach(TMixSource* source);
  void Detach(TMixSource* source);

  // Milliseconds of output mixed so far: the audio clock.
  uint32_t NowMs() const;
  uint64_t FramesMixed() const;

  // Mixes the next `frames` stereo frames into `out` (16-bit, clipped).
  void Render(int16_t* out, int frames);

  // The player's volumes on top of the game's, as linear gains (1 leaves the
  // mix exactly as the game makes it).
  void SetGains(float music, float sound);

 private:
  mutable std::recursive_mutex mutex_;
  std::vector<TMixSource*> sources_;
  std::vector<float> scratch_;
  std::vector<float> musicScratch_;
  float musicGain_ = 1.0f, soundGain_ = 1.0f;
  uint64_t frames_ = 0;
  std::unique_ptr<IAudioSink> sink_;
};

// Loudness shared by wave and MP3 playback: percent volume and percent fade
// level give hundredths of a decibel (0 at full, -3500 near 1 %, -10000 silence).
int32_t AttenuationFor(int volume, int level);
// Balance 0..100 gives the pan in hundredths of a decibel (-3000 .. +3000).
int32_t PanFor(int balance);
// Left and right gains of an attenuation and a pan, as a sound buffer applies
// them: the pan attenuates the side away from it.
void GainsFor(int32_t attenuation, int32_t pan, float& left, float& right);

}  // namespace vsk
