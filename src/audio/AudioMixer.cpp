/*
 * Sums the attached sources into 16-bit stereo and keeps time by counting the frames it has
 * produced. Render, called by the device thread or by whoever pulls the mix, ticks the sources at
 * each millisecond boundary and then mixes them up to the next. One lock guards the source list,
 * gains and frame count. The functions at the end turn volume and balance into gains.
 */
#include "audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/AudioDevice.h"

namespace vsk {

TAudioMixer::TAudioMixer() : scratch_(2 * kMixFramesPerMs), musicScratch_(2 * kMixFramesPerMs) {}

void TAudioMixer::SetGains(float music, float sound) {
  auto lock = Lock();
  musicGain_ = std::clamp(music, 0.0f, 1.0f);
  soundGain_ = std::clamp(sound, 0.0f, 1.0f);
}

TAudioMixer::~TAudioMixer() { CloseDevice(); }

void TAudioMixer::OpenDevice() {
  if (sink_) return;
  // The device thread calls Render, which takes the lock itself.
  sink_ = OpenAudioDevice(kMixRate, [this](int16_t* out, int frames) { Render(out, frames); });
}

void TAudioMixer::CloseDevice() {
  // Destroying the sink waits for a running callback; the lock must not be
  // held here or that callback could never finish.
  sink_.reset();
}

// Adding a source twice has no effect, since it would otherwise tick and sound twice. The pointer
// is not owned, so a source must be detached before it is freed.
void TAudioMixer::Attach(TMixSource* source) {
  auto lock = Lock();
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void TAudioMixer::Detach(TMixSource* source) {
  auto lock = Lock();
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

uint32_t TAudioMixer::NowMs() const {
  auto lock = Lock();
  return uint32_t(frames_ / kMixFramesPerMs);
}

uint64_t TAudioMixer::FramesMixed() const {
  auto lock = Lock();
  return frames_;
}

void TAudioMixer::Render(int16_t* out, int frames) {
  auto lock = Lock();
  while (frames > 0) {
    int intoMs = int(frames_ % kMixFramesPerMs);
    if (intoMs == 0) {
      uint32_t now = uint32_t(frames_ / kMixFramesPerMs);
      // A tick may detach or attach nothing, but iterate by index anyway so
      // that a source added from a tick cannot invalidate the walk.
      for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Tick(now);
    }
    // Stops at the next millisecond so that no tick is late. If a millisecond had 48 frames, 100
    // frames starting 20 into one would split into 28, 48 and 24.
    int n = std::min(frames, kMixFramesPerMs - intoMs);
    std::fill(scratch_.begin(), scratch_.begin() + 2 * n, 0.0f);
    if (musicGain_ == 1.0f && soundGain_ == 1.0f) {
      for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->MixInto(scratch_.data(), n);
    } else {
      std::fill(musicScratch_.begin(), musicScratch_.begin() + 2 * n, 0.0f);
      for (size_t i = 0; i < sources_.size(); ++i)
        sources_[i]->MixInto(sources_[i]->IsMusic ? musicScratch_.data() : scratch_.data(), n);
      for (int i = 0; i < 2 * n; ++i) scratch_[i] = scratch_[i] * soundGain_ + musicScratch_[i] * musicGain_;
    }
    for (int i = 0; i < 2 * n; ++i) {
      float v = scratch_[i] * 32767.0f;
      // Loud sums are cut off here instead of wrapping round: 1.5 becomes 49150.5 and then 32767.
      v = std::clamp(v, -32768.0f, 32767.0f);
      out[i] = int16_t(std::lrint(v));
    }
    out += 2 * n;
    frames -= n;
    frames_ += uint64_t(n);
  }
}

// Gives hundredths of a decibel: 100 and 100 give 0, 50 and 100 give 50 * 35 - 3500 = -1750. A
// zero or negative product gives -10000, which GainsFor treats as silence.
int32_t AttenuationFor(int volume, int level) {
  int64_t product = int64_t(volume) * level;
  if (product <= 0) return -10000;
  return int32_t(product / 100 * 35 - 3500);
}

int32_t PanFor(int balance) { return balance * 60 - 3000; }

void GainsFor(int32_t attenuation, int32_t pan, float& left, float& right) {
  if (attenuation <= -10000) {
    left = right = 0.0f;
    return;
  }
  float g = float(std::pow(10.0, attenuation / 2000.0));
  left = right = g;
  // Panning only weakens the far side: balance 100 gives pan 3000, and left falls to about 0.03 of
  // right.
  if (pan > 0) left *= float(std::pow(10.0, -pan / 2000.0));
  if (pan < 0) right *= float(std::pow(10.0, pan / 2000.0));
}

}  // namespace vsk
