#pragma once
// MP3 and Ogg Vorbis music: decoded while it plays, resampled to the mix rate by the tempo,
// looping forever. Volume, balance and fades follow the wave loudness curve;
// the fade advances on the player's 50 ms timer (Update, game thread).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioMixer.h"
#include "common/VskError.h"

namespace vsk {

class IStreamDecoder;

class EDirectShowError : public EVskError {
 public:
  using EVskError::EVskError;
};

class TMP3Player : public TMixSource {
 public:
  TMP3Player(TAudioMixer& mixer, std::function<uint32_t()> clockMs);
  ~TMP3Player() override;
  TMP3Player(const TMP3Player&) = delete;
  TMP3Player& operator=(const TMP3Player&) = delete;

  // Raises EDirectShowError when the file is not an MP3 or Ogg Vorbis
  // stream, EVskError when it cannot be read.
  void Play(const std::string& file);
  void PlayFromMemory(std::vector<uint8_t> bytes);
  void Stop();
  void FadeIn(int ms);
  void FadeOut(int ms);
  void SetBalance(int balance);
  void SetVolume(int volume);  // takes effect at the next Update
  void SetTempo(int tempo);
  bool Playing() const;
  bool Looped() const;
  double Position() const;  // seconds
  // The fade's level in percent (100 when no fade is under way).
  int FadeLevel() const;
  // The 50 ms timer.
  void Update();

  void MixInto(float* stereo, int frames) override;

 private:
  void UpdateLocked();
  bool Refill();

  TAudioMixer& mixer_;
  std::function<uint32_t()> clock_;
  std::unique_ptr<IStreamDecoder> decoder_;
  bool playing_ = false;
  bool looped_ = false;
  int balance_ = 50, volume_ = 100, tempo_ = 100;
  bool fadingIn_ = false, fadingOut_ = false;
  int fadeDuration_ = 0, fadeLevel_ = 100;
  uint32_t fadeStart_ = 0, lastUpdate_ = 0;
  float gainL_ = 0, gainR_ = 0, targetL_ = 0, targetR_ = 0;
  // Decoded frames waiting to be resampled; `pos_` is the fractional read
  // position into them.
  std::vector<int16_t> buffer_;
  size_t bufferFrames_ = 0;
  double pos_ = 0;
  uint64_t framesPlayed_ = 0;  // decoded frames consumed since the last start of the stream
};

}  // namespace vsk
