/*
 * Makes test signals and measures what the mixer renders. Interleaved 16-bit samples from RenderMs
 * or a kept mix go through ChannelOf, which turns one side into floats with full scale at 1, and
 * the measuring functions work on those. The temporary folder supplies files for code that loads
 * by path.
 */
#pragma once
// Measuring rendered audio: tones, levels, frequencies, temporary files.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/AudioMixer.h"

namespace vsk::test {

inline std::vector<int16_t> Tone(int rate, double hz, double seconds, double amplitude = 0.5, int channels = 1) {
  // The length is cut to whole frames: 0.05 s at 22050 Hz gives 1102.
  size_t n = size_t(rate * seconds);
  std::vector<int16_t> s(n * size_t(channels));
  for (size_t i = 0; i < n; ++i) {
    // Scaling by 32767 keeps an amplitude of 1 within 16 bits; anything larger would not fit.
    auto v = int16_t(std::lrint(amplitude * 32767 * std::sin(2 * M_PI * hz * double(i) / rate)));
    for (int c = 0; c < channels; ++c) s[i * size_t(channels) + size_t(c)] = v;
  }
  return s;
}

// One channel (0 left, 1 right) of interleaved stereo, from frame `from` for `count` frames.
inline std::vector<float> ChannelOf(const std::vector<int16_t>& stereo, int ch, size_t from = 0, size_t count = SIZE_MAX) {
  std::vector<float> out;
  // Starting at or past the end gives an empty result, not an error.
  for (size_t f = from; f < stereo.size() / 2 && out.size() < count; ++f) out.push_back(stereo[2 * f + size_t(ch)] / 32768.0f);
  return out;
}

inline double Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

// An empty range gives 0, just as silence does.
inline double Peak(const std::vector<float>& s) {
  double p = 0;
  for (float v : s) p = std::max(p, double(std::fabs(v)));
  return p;
}

// Half of full scale is about -6 dB. Zero gives minus infinity, which passes a check for being
// below a level.
inline double Db(double ratio) { return 20 * std::log10(ratio); }

// Frequency from rising zero crossings.
inline double Frequency(const std::vector<float>& s, int rate) {
  int crossings = 0;
  size_t first = 0, last = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  if (crossings < 2) return 0;
  // Crossings at frames 48, 96 and 144 bound two periods in 96 frames, which at 48000 frames a
  // second is 1000 Hz.
  return double(crossings - 1) * rate / double(last - first);
}

inline std::vector<int16_t> RenderMs(TAudioMixer& mixer, int ms) {
  std::vector<int16_t> out(size_t(ms) * kMixFramesPerMs * 2);
  mixer.Render(out.data(), ms * kMixFramesPerMs);
  return out;
}

// A file that cannot be opened reads as empty.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TTempDir {
 public:
  TTempDir() {
    char tmpl[] = "/tmp/vsk_audio_XXXXXX";
    // mkdtemp writes the final name into its argument, so this must be a writable array.
    path_ = mkdtemp(tmpl);
  }
  ~TTempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::string p = (path_ / name).string();
    // The temporary stream closes at the end of this statement, so the bytes are written before
    // the path is returned.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p;
  }
  // Creates nothing, which makes it fit for missing files and for output still to be written.
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace vsk::test
