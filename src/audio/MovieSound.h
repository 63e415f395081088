#pragma once
// A movie's sound: one mixer source at full volume, 48000 stereo frames a
// second, fed by the movie as it plays. It only sounds what has been fed, so
// when the movie stands still (the window in the background) its sound runs
// out and stops too.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "audio/AudioMixer.h"

namespace vsk {

class TMovieSound final : public TMixSource {
 public:
  explicit TMovieSound(TAudioMixer& mixer) : mixer_(mixer) {}
  ~TMovieSound() override { End(); }
  TMovieSound(const TMovieSound&) = delete;
  TMovieSound& operator=(const TMovieSound&) = delete;

  // Joins the mix, empty.
  void Begin();
  // Appends interleaved stereo frames.
  void Queue(const int16_t* stereo, size_t frames);
  // Leaves the mix; what was not yet heard is dropped.
  void End();
  bool Playing() const { return attached_; }
  size_t Queued() const;

  void MixInto(float* stereo, int frames) override;

 private:
  TAudioMixer& mixer_;
  bool attached_ = false;
  std::deque<int16_t> queue_;
};

}  // namespace vsk
