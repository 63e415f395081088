/*
 * Plays decoded sounds through the mixer, with volume, balance, tempo and fades for each voice.
 * Play and the setters turn their values into a step and target gains; MixInto resamples the
 * shared sound by that step and glides to those gains. TWavePlayer::Update drives the fades by
 * calling UpdateVoices on the music and sound channels. Voice state is shared with the mixing
 * thread, so it is changed under the mixer's lock; locked methods call one another, so that lock
 * must be re-entrant.
 */
#include "audio/WavePlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/Clamp.h"
#include "data/StreamUtils.h"

namespace vsk {

std::vector<uint8_t> ReadWholeFile(const std::string& path) { return TMemoryStream::FromFile(path).TakeBytes(); }

namespace {

// Fade level after `elapsed` of `duration` ms, rounded to nearest (halves to even).
int FadeProgress(uint32_t elapsed, int duration) {
  if (duration <= 0) return 100;
  return int(std::nearbyint(double(elapsed) * 100.0 / duration));
}

}  // namespace

TWaveBuffer::TWaveBuffer(TWavePlayer& player) : player_(player) { player_.Mixer().Attach(this); }

// Leaves the mix while the voices still exist, so that the mixer does not keep a pointer to a
// destroyed source.
TWaveBuffer::~TWaveBuffer() { player_.Mixer().Detach(this); }

void TWaveBuffer::Open(const std::string& file) {
  std::string name = std::filesystem::absolute(file).lexically_normal().string();
  std::shared_ptr<const TWaveData> data;
  try {
    // Reading and decoding happen without the lock, so mixing goes on and the old sound plays
    // until OpenData replaces it.
    auto bytes = ReadWholeFile(name);
    data = std::make_shared<const TWaveData>(ReadSound(bytes));
  } catch (EVskError& e) {
    Close();
    e.AddContext(name);
    throw;
  }
  OpenData(std::move(data), name);
}

void TWaveBuffer::OpenData(std::shared_ptr<const TWaveData> data, const std::string& name) {
  // Held across the whole exchange, so that the mixer cannot meet an old voice position with the
  // new data.
  auto lock = player_.Mixer().Lock();
  Close();
  data_ = std::move(data);
  fileName_ = name;
  // Comes after data_ is set, because ApplyTempo needs the new sound's rate.
  for (auto& v : voices_) {
    v = TVoice{};
    ApplyTempo(v);
    ApplyGain(v, true);
  }
}

void TWaveBuffer::Close() {
  auto lock = player_.Mixer().Lock();
  Stop();
  data_.reset();
  fileName_.clear();
  nextVoice_ = 0;
}

bool TWaveBuffer::IsLoaded() const {
  auto lock = player_.Mixer().Lock();
  return data_ != nullptr;
}

// Tempo is a percentage: 150 on a 44100 Hz sound gives 66150. The result stays within 100..100000,
// and with no sound loaded it is 100. The product is 64 bits wide because tempo 10000 at a high
// rate exceeds int.
int TWaveBuffer::FrequencyFor(int tempo) const {
  int rate = data_ ? data_->sampleRate : 0;
  return int(Clamp<int64_t>(int64_t(tempo) * rate / 100, 100, 100000));
}

void TWaveBuffer::ApplyTempo(TVoice& v) { v.step = double(FrequencyFor(v.tempo)) / kMixRate; }

// Immediate is for a voice that starts afresh; otherwise only the targets change and MixInto
// glides to them.
void TWaveBuffer::ApplyGain(TVoice& v, bool immediate) {
  GainsFor(AttenuationFor(v.volume, v.fadeLevel), PanFor(v.balance), v.targetL, v.targetR);
  if (immediate) {
    v.gainL = v.targetL;
    v.gainR = v.targetR;
  }
}

// A negative voice means all, and an index of kVoices or more does nothing. The caller holds the
// lock.
template <typename F>
void TWaveBuffer::ForVoices(int voice, F f) {
  if (voice < 0) {
    for (auto& v : voices_) f(v);
  } else if (voice < kVoices) {
    f(voices_[size_t(voice)]);
  }
}

void TWaveBuffer::Play(int volume, int tempo, bool loop, int balance) {
  auto lock = player_.Mixer().Lock();
  if (!data_) return;
  // Takes the next voice in turn even if it is still sounding and another is idle.
  TVoice& v = voices_[size_t(nextVoice_)];
  // Ends this voice's fade, so the new sound starts at full level; the other voices keep theirs.
  v.fadingIn = v.fadingOut = false;
  v.fadeLevel = 100;
  v.volume = Clamp(volume, 0, 100);
  v.tempo = Clamp(tempo, 1, 10000);
  v.balance = Clamp(balance, 0, 100);
  ApplyTempo(v);
  ApplyGain(v, true);
  v.pos = 0;
  v.loop = loop;
  // An empty sound never starts. MixInto relies on this when it reads the first frame and wraps by
  // the length.
  v.playing = data_->Frames() > 0;
  nextVoice_ = (nextVoice_ + 1) % kVoices;
}

void TWaveBuffer::Stop() {
  auto lock = player_.Mixer().Lock();
  for (auto& v : voices_) v.playing = false;
}

void TWaveBuffer::FadeIn(int ms) {
  auto lock = player_.Mixer().Lock();
  // Voice 0 stands for all four here: while it is fading in, a further call changes nothing.
  if (voices_[0].fadingIn) return;
  uint32_t now = player_.Now();
  for (auto& v : voices_) {
    v.fadingOut = false;
    v.fadingIn = ms > 0;
    v.fadeDuration = ms;
    v.fadeStart = now;
    v.fadeLevel = ms > 0 ? 0 : 100;
  }
  // Applies the new level now instead of at the next timer step. With ms of 0 or less no fade is
  // running and the final level is set directly.
  UpdateVoices();
}

// Fades always start from level 100. The voices are not stopped at the end: they go on at level 0
// and still count as playing.
void TWaveBuffer::FadeOut(int ms) {
  auto lock = player_.Mixer().Lock();
  if (voices_[0].fadingOut) return;
  uint32_t now = player_.Now();
  for (auto& v : voices_) {
    v.fadingIn = false;
    v.fadingOut = ms > 0;
    v.fadeDuration = ms;
    v.fadeStart = now;
    v.fadeLevel = ms > 0 ? 100 : 0;
  }
  UpdateVoices();
}

void TWaveBuffer::SetBalance(int voice, int balance) {
  auto lock = player_.Mixer().Lock();
  ForVoices(voice, [&](TVoice& v) {
    v.balance = Clamp(balance, 0, 100);
    ApplyGain(v, false);
  });
}

void TWaveBuffer::SetVolume(int voice, int volume) {
  auto lock = player_.Mixer().Lock();
  ForVoices(voice, [&](TVoice& v) {
    v.volume = Clamp(volume, 0, 100);
    ApplyGain(v, false);
  });
}

// Only the step changes; the position stays, so a sounding voice carries on from the same place at
// the new rate.
void TWaveBuffer::SetTempo(int voice, int tempo) {
  auto lock = player_.Mixer().Lock();
  ForVoices(voice, [&](TVoice& v) {
    v.tempo = Clamp(tempo, 1, 10000);
    ApplyTempo(v);
  });
}

bool TWaveBuffer::IsPlaying() const {
  auto lock = player_.Mixer().Lock();
  return std::any_of(voices_.begin(), voices_.end(), [](const TVoice& v) { return v.playing; });
}

double TWaveBuffer::Position() const {
  auto lock = player_.Mixer().Lock();
  if (!data_ || data_->sampleRate <= 0) return 0;
  // Measured in the sound's own time: frame 22050 at 44100 Hz is 0.5 whatever the tempo.
  for (const auto& v : voices_)
    if (v.playing) return v.pos / data_->sampleRate;
  return 0;
}

void TWaveBuffer::UpdateVoices() {
  auto lock = player_.Mixer().Lock();
  uint32_t now = player_.Now();
  for (auto& v : voices_) {
    if (v.fadingIn) {
      // The unsigned difference stays right when the millisecond clock wraps around.
      v.fadeLevel = FadeProgress(now - v.fadeStart, v.fadeDuration);
      if (v.fadeLevel >= 100) {
        v.fadeLevel = 100;
        v.fadingIn = false;
      }
    } else if (v.fadingOut) {
      // 250 ms into a fade of 1000 ms the level is 100 - 25 = 75.
      v.fadeLevel = 100 - FadeProgress(now - v.fadeStart, v.fadeDuration);
      if (v.fadeLevel <= 0) {
        v.fadeLevel = 0;
        v.fadingOut = false;
      }
    }
    ApplyGain(v, false);
  }
}

// Adds to what is already in out. It takes no lock itself, as the mixer calls it with the lock
// held.
void TWaveBuffer::MixInto(float* out, int frames) {
  if (!data_) return;
  const size_t n = data_->Frames();
  const int16_t* s = data_->samples.data();
  const bool stereo = data_->channels == 2;
  constexpr float kScale = 1.0f / 32768.0f;
  for (auto& v : voices_) {
    if (!v.playing) continue;
    // Gain changes glide over one mixing slice (at most a millisecond) so
    // that a fade step or a volume change never clicks.
    float dl = (v.targetL - v.gainL) / float(frames), dr = (v.targetR - v.gainR) / float(frames);
    float gl = v.gainL, gr = v.gainR;
    double pos = v.pos;
    for (int f = 0; f < frames; ++f) {
      size_t i = size_t(pos);
      // The neighbour to interpolate toward: a loop's last frame blends into its first, a
      // one-shot's last frame into itself.
      size_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
      float frac = float(pos - double(i));
      float l, r;
      if (stereo) {
        l = s[2 * i] + (s[2 * j] - s[2 * i]) * frac;
        r = s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * frac;
      } else {
        l = r = s[i] + (s[j] - s[i]) * frac;
      }
      gl += dl;
      gr += dr;
      out[2 * f] += l * gl * kScale;
      out[2 * f + 1] += r * gr * kScale;
      pos += v.step;
      if (pos >= double(n)) {
        if (!v.loop) {
          v.playing = false;
          break;
        }
        // The step can be longer than a short loop, so one subtraction might not be enough: with 3
        // frames, 2.5 + 4 = 6.5 wraps to 0.5. This keeps the next index below n.
        pos = std::fmod(pos, double(n));
      }
    }
    v.pos = pos;
    // Set exactly, so that rounding in the glide does not build up and a voice that ended early
    // does not keep a half-way gain.
    v.gainL = v.targetL;
    v.gainR = v.targetR;
  }
}

TWavePlayer::TWavePlayer(TAudioMixer& mixer, std::function<uint32_t()> clockMs)
    : mixer_(mixer), clock_(std::move(clockMs)) {
  music_ = std::make_unique<TWaveBuffer>(*this);
  music_->IsMusic = true;
  lastUpdate_ = clock_();
}

TWavePlayer::~TWavePlayer() {
  // The buffers' destructors reach the mixer through this player, so they run while it still
  // exists.
  channels_.clear();
  music_.reset();
}

// Channels that remain are untouched. Shrinking destroys the last ones, sounding or not, and
// references to them become invalid.
void TWavePlayer::SetChannelCount(int n) {
  n = std::max(n, 0);
  while (int(channels_.size()) < n) channels_.push_back(std::make_unique<TWaveBuffer>(*this));
  while (int(channels_.size()) > n) channels_.pop_back();
}

void TWavePlayer::Update() {
  uint32_t now = clock_();
  // If the last update was at 1000 and it is now 1130, the channels update once and the mark moves
  // to 1100, so the next is due at 1150. Fades lose nothing, since their level comes from the
  // clock and not from a count of updates.
  uint32_t elapsed = now - lastUpdate_;
  if (elapsed < 50) return;
  // Keep the 50 ms rhythm of a periodic timer; missed periods fire once.
  lastUpdate_ = now - elapsed % 50;
  music_->UpdateVoices();
  for (auto& c : channels_) c->UpdateVoices();
}

}  // namespace vsk
