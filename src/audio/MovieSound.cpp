/*
 * Feeds a movie's samples to the mixer through a queue guarded by the mixer's lock. Begin must
 * come before Queue, because samples offered while detached are discarded.
 */
#include "audio/MovieSound.h"

#include <algorithm>

namespace vsk {

void TMovieSound::Begin() {
  auto lock = mixer_.Lock();
  queue_.clear();
  if (!attached_) mixer_.Attach(this);
  attached_ = true;
}

void TMovieSound::Queue(const int16_t* stereo, size_t frames) {
  auto lock = mixer_.Lock();
  if (attached_) queue_.insert(queue_.end(), stereo, stereo + frames * 2);
}

void TMovieSound::End() {
  auto lock = mixer_.Lock();
  if (attached_) mixer_.Detach(this);
  attached_ = false;
  queue_.clear();
}

size_t TMovieSound::Queued() const {
  auto lock = mixer_.Lock();
  return queue_.size() / 2;
}

// Adds to the output instead of overwriting it, and leaves the rest untouched when the queue runs
// short. Samples come in pairs, so left and right stay aligned.
void TMovieSound::MixInto(float* stereo, int frames) {
  const size_t n = std::min(queue_.size(), size_t(frames) * 2);
  for (size_t i = 0; i < n; ++i) stereo[i] += float(queue_[i]) / 32768.0f;
  queue_.erase(queue_.begin(), queue_.begin() + ptrdiff_t(n));
}

}  // namespace vsk
