/*
 * Streams a compressed song into the mix: Refill decodes chunks into a small buffer, and MixInto
 * resamples them by linear interpolation and adds them to the output. The fade timer and the
 * balance setter compute target gains, and MixInto glides the real gains towards them across one
 * block. UpdateLocked, Refill and MixInto take no lock themselves, so their caller must hold the
 * mixer's.
 */
#include "audio/MP3Player.h"

#include <cmath>

#include "audio/WavePlayer.h"
#include "common/Clamp.h"
#include "platform/Mp3Decoder.h"

namespace vsk {

namespace {
constexpr size_t kChunkFrames = 4096;
}

// The buffer has room for one chunk plus the single frame Refill carries over. Attach comes last
// because the output may call MixInto from then on.
TMP3Player::TMP3Player(TAudioMixer& mixer, std::function<uint32_t()> clockMs)
    : mixer_(mixer), clock_(std::move(clockMs)), buffer_(2 * (kChunkFrames + 1)) {
  lastUpdate_ = clock_();
  IsMusic = true;
  mixer_.Attach(this);
}

TMP3Player::~TMP3Player() { mixer_.Detach(this); }

void TMP3Player::Play(const std::string& file) { PlayFromMemory(ReadWholeFile(file)); }

// The decoder is built outside the lock, so parsing doesn't hold up the output. Stop has already
// run, so a failure leaves the player silent. Volume, tempo, balance and a running fade carry over
// to the new song.
void TMP3Player::PlayFromMemory(std::vector<uint8_t> bytes) {
  Stop();
  std::unique_ptr<IStreamDecoder> decoder;
  try {
    decoder = IsOggStream(bytes) ? CreateOggDecoder(std::move(bytes)) : CreateMp3Decoder(std::move(bytes));
  } catch (const EVskError& e) {
    throw EDirectShowError(e.what(), e.Context());
  }
  auto lock = mixer_.Lock();
  decoder_ = std::move(decoder);
  // An empty buffer makes MixInto call Refill before it reads its first sample.
  bufferFrames_ = 0;
  pos_ = 0;
  framesPlayed_ = 0;
  playing_ = true;
  looped_ = false;
  UpdateLocked();
  // The gains jump to their targets here, otherwise the new song would glide in from the old one's
  // loudness.
  gainL_ = targetL_;
  gainR_ = targetR_;
}

void TMP3Player::Stop() {
  auto lock = mixer_.Lock();
  decoder_.reset();
  playing_ = false;
  looped_ = false;
}

// As on a wave channel, a fade asked for while one of the same kind is under
// way changes nothing: the music started within another music's fade-in goes
// on with that fade.
void TMP3Player::FadeIn(int ms) {
  auto lock = mixer_.Lock();
  if (fadingIn_) return;
  fadingOut_ = false;
  fadingIn_ = ms > 0;
  fadeDuration_ = ms;
  fadeStart_ = clock_();
  fadeLevel_ = ms > 0 ? 0 : 100;
  UpdateLocked();
}

void TMP3Player::FadeOut(int ms) {
  auto lock = mixer_.Lock();
  if (fadingOut_) return;
  fadingIn_ = false;
  fadingOut_ = ms > 0;
  fadeDuration_ = ms;
  fadeStart_ = clock_();
  // A fade-out starts from 100 whatever the current level. A duration of 0 or less goes straight
  // to silence, and the stream still runs on at level 0.
  fadeLevel_ = ms > 0 ? 100 : 0;
  UpdateLocked();
}

void TMP3Player::SetBalance(int balance) {
  auto lock = mixer_.Lock();
  balance_ = Clamp(balance, 0, 100);
  GainsFor(AttenuationFor(volume_, fadeLevel_), PanFor(balance_), targetL_, targetR_);
}

void TMP3Player::SetVolume(int volume) {
  auto lock = mixer_.Lock();
  // Only stored here, but SetBalance and the fade calls also recompute the gains and so pick it up
  // early.
  volume_ = Clamp(volume, 0, 100);
}

void TMP3Player::SetTempo(int tempo) {
  auto lock = mixer_.Lock();
  // The lower bound keeps MixInto's step above zero, so the read position always advances.
  tempo_ = Clamp(tempo, 1, 10000);
}

bool TMP3Player::Playing() const {
  auto lock = mixer_.Lock();
  return playing_;
}

bool TMP3Player::Looped() const {
  auto lock = mixer_.Lock();
  return looped_;
}

double TMP3Player::Position() const {
  auto lock = mixer_.Lock();
  if (!decoder_) return 0;
  // Counts source frames, so the value runs faster at a higher tempo and restarts from 0 when the
  // stream loops.
  return double(framesPlayed_) / decoder_->SampleRate();
}

int TMP3Player::FadeLevel() const {
  auto lock = mixer_.Lock();
  return fadeLevel_;
}

void TMP3Player::Update() {
  auto lock = mixer_.Lock();
  uint32_t now = clock_();
  uint32_t elapsed = now - lastUpdate_;
  if (elapsed < 50) return;
  // Carries the part beyond a whole 50 ms: after 130 ms, 30 ms count towards the next turn. One
  // recalculation is enough for missed turns, since the fade is worked out from the clock.
  lastUpdate_ = now - elapsed % 50;
  UpdateLocked();
}

void TMP3Player::UpdateLocked() {
  uint32_t now = clock_();
  if (fadingIn_ || fadingOut_) {
    // 500 ms into a 2000 ms fade the step is 25, giving level 25 when fading in and 75 when fading
    // out.
    int step = fadeDuration_ > 0 ? int(std::nearbyint(double(now - fadeStart_) * 100.0 / fadeDuration_)) : 100;
    if (fadingIn_) {
      fadeLevel_ = std::min(step, 100);
      if (fadeLevel_ >= 100) fadingIn_ = false;
    } else {
      fadeLevel_ = std::max(100 - step, 0);
      if (fadeLevel_ <= 0) fadingOut_ = false;
    }
  }
  GainsFor(AttenuationFor(volume_, fadeLevel_), PanFor(balance_), targetL_, targetR_);
}

// Keeps the last decoded frame and appends new ones; at the end of the
// stream it starts over, so the loop is seamless.
bool TMP3Player::Refill() {
  // Interpolation needs a pair of frames, so the last old frame is kept to pair with the first new
  // one.
  size_t keep = bufferFrames_ > 0 ? 1 : 0;
  if (keep) {
    buffer_[0] = buffer_[2 * (bufferFrames_ - 1)];
    buffer_[1] = buffer_[2 * (bufferFrames_ - 1) + 1];
  }
  size_t got = decoder_->Read(buffer_.data() + 2 * keep, kChunkFrames);
  if (got == 0) {
    decoder_->Rewind();
    looped_ = true;
    framesPlayed_ = 0;
    got = decoder_->Read(buffer_.data() + 2 * keep, kChunkFrames);
    // A stream that yields nothing even from its start has ended for good.
    if (got == 0) return false;
  }
  // Shifts the read position by the frames dropped: with 4097 buffered and pos_ at 4096.5 it
  // becomes 0.5, halfway between the kept frame and the first new one.
  pos_ -= double(bufferFrames_ - keep);
  bufferFrames_ = keep + got;
  return true;
}

void TMP3Player::MixInto(float* out, int frames) {
  if (!playing_ || !decoder_) return;
  // Source frames per output frame: 44100 Hz at tempo 100 gives 0.91875. Doubling the tempo
  // doubles the step, which raises the pitch as well.
  const double step = double(decoder_->SampleRate()) * tempo_ / 100.0 / kMixRate;
  constexpr float kScale = 1.0f / 32768.0f;
  float dl = (targetL_ - gainL_) / float(frames), dr = (targetR_ - gainR_) / float(frames);
  for (int f = 0; f < frames; ++f) {
    // Frame i + 1 must exist as well as frame i. It loops because one Refill may bring too few
    // frames.
    while (pos_ + 1 >= double(bufferFrames_)) {
      if (!Refill()) {
        playing_ = false;
        return;
      }
    }
    size_t i = size_t(pos_);
    float frac = float(pos_ - double(i));
    const int16_t* a = &buffer_[2 * i];
    float l = a[0] + (a[2] - a[0]) * frac;
    float r = a[1] + (a[3] - a[1]) * frac;
    gainL_ += dl;
    gainR_ += dr;
    out[2 * f] += l * gainL_ * kScale;
    out[2 * f + 1] += r * gainR_ * kScale;
    double before = pos_;
    pos_ += step;
    // Counts the whole frames crossed: moving from 9.6 to 10.5 adds 1.
    framesPlayed_ += uint64_t(pos_) - uint64_t(before);
  }
  // Landing exactly on the targets stops rounding errors from building up over many blocks.
  gainL_ = targetL_;
  gainR_ = targetR_;
}

}  // namespace vsk
