#pragma once
// Wave playback: one music channel and the sound channels of the audio front.
// A channel (TWaveBuffer) holds one decoded file in four voices, so the same
// sound can overlap itself up to four times; each voice has its own volume,
// balance, tempo (as playback rate) and fade.
//
// Threads: the game thread calls everything here; fades advance in Update,
// the player's 50 ms timer, which the game thread runs. The mixer reads the
// voices on its own thread under its lock, which every operation here takes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioMixer.h"
#include "audio/WaveFile.h"

namespace vsk {

class TWavePlayer;

class TWaveBuffer : public TMixSource {
 public:
  static constexpr int kVoices = 4;

  explicit TWaveBuffer(TWavePlayer& player);
  ~TWaveBuffer() override;
  TWaveBuffer(const TWaveBuffer&) = delete;
  TWaveBuffer& operator=(const TWaveBuffer&) = delete;

  // Loads and decodes the whole file (absolute path kept as the name).
  // Raises EInvalidWaveFile, or EVskError when the file cannot be read; the
  // channel is then closed.
  void Open(const std::string& file);
  // Takes an already decoded sound (shared, never copied).
  void OpenData(std::shared_ptr<const TWaveData> data, const std::string& name);
  void Close();
  // On the next voice, round-robin: a fifth overlapping play restarts the oldest.
  void Play(int volume, int tempo, bool loop, int balance);
  void Stop();
  void FadeIn(int ms);
  void FadeOut(int ms);
  // voice -1 means all four.
  void SetBalance(int voice, int balance);
  void SetVolume(int voice, int volume);
  void SetTempo(int voice, int tempo);
  bool IsPlaying() const;
  bool IsLoaded() const;
  // Seconds into the sound of the first playing voice.
  double Position() const;
  void UpdateVoices();
  const std::string& FileName() const { return fileName_; }
  // The playback rate a tempo gives for this sound, in Hz.
  int FrequencyFor(int tempo) const;

  void MixInto(float* stereo, int frames) override;

 private:
  struct TVoice {
    bool playing = false;
    bool loop = false;
    double pos = 0;   // frames into the sound
    double step = 1;  // frames per output frame
    float gainL = 0, gainR = 0, targetL = 0, targetR = 0;
    int balance = 50, volume = 100, tempo = 100;
    bool fadingIn = false, fadingOut = false;
    int fadeDuration = 0, fadeLevel = 100;
    uint32_t fadeStart = 0;
  };
  void ApplyGain(TVoice& v, bool immediate);
  void ApplyTempo(TVoice& v);
  template <typename F>
  void ForVoices(int voice, F f);

  TWavePlayer& player_;
  std::shared_ptr<const TWaveData> data_;
  std::string fileName_;
  int nextVoice_ = 0;
  std::array<TVoice, kVoices> voices_;
};

class TWavePlayer {
 public:
  // `clockMs` is the game's millisecond clock (the simulated one when headless).
  TWavePlayer(TAudioMixer& mixer, std::function<uint32_t()> clockMs);
  ~TWavePlayer();
  TWavePlayer(const TWavePlayer&) = delete;
  TWavePlayer& operator=(const TWavePlayer&) = delete;

  void SetChannelCount(int n);
  int ChannelCount() const { return int(channels_.size()); }
  TWaveBuffer& Channel(int i) { return *channels_.at(size_t(i)); }
  TWaveBuffer& MusicChannel() { return *music_; }
  // The 50 ms timer: runs every channel's UpdateVoices when it is due.
  void Update();

  TAudioMixer& Mixer() { return mixer_; }
  uint32_t Now() const { return clock_(); }

 private:
  TAudioMixer& mixer_;
  std::function<uint32_t()> clock_;
  std::unique_ptr<TWaveBuffer> music_;
  std::vector<std::unique_ptr<TWaveBuffer>> channels_;
  uint32_t lastUpdate_ = 0;
};

// Reads a whole file; raises EVskError naming it when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

}  // namespace vsk
