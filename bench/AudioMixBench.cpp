// Cost of the whole mix: one second of output with 16 busy sound channels,
// an MP3 stream and a MIDI piece on the synthesiser. The counter
// "core_fraction" is the time taken per second of audio (goal: under 0.05).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "audio/AudioCantrel.h"
#include "audio/AudioFixtures.h"
#include "audio/AudioMixer.h"
#include "audio/MP3Player.h"
#include "audio/MidiPlay.h"
#include "audio/WavePlayer.h"
#include "platform/SynthDevice.h"

#ifdef VSK_HAVE_SNDFILE
#include <sndfile.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>
#endif

namespace {

using namespace vsk;

// Builds interleaved 16-bit noise from a linear congruential generator, so the same seed gives the
// same samples on each run.
std::shared_ptr<const TWaveData> Noise(int rate, int channels, double seconds, uint32_t seed) {
  auto d = std::make_shared<TWaveData>();
  d->channels = channels;
  d->sampleRate = rate;
  d->byteRate = rate * channels * 2;
  // Counts samples, not frames: 22050 Hz, two channels and 2.0 seconds give 88200.
  size_t n = size_t(rate * seconds) * size_t(channels);
  d->samples.resize(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The top 16 bits, 0 to 65535, are shifted to -32768 to 32767 and then quartered, so samples
    // stay within -8192 to 8191.
    d->samples[i] = int16_t(int(seed >> 16) - 32768) / 4;
  }
  return d;
}

#ifdef VSK_HAVE_SNDFILE
// Ten seconds of a chord with noise, encoded at 44100 Hz stereo.
std::vector<uint8_t> Mp3Music() {
  // mkstemps writes the chosen name into this array, so it must be writable; the 4 is the length
  // of ".mp3".
  char path[] = "/tmp/vsk_bench_XXXXXX.mp3";
  int fd = mkstemps(path, 4);
  if (fd < 0) return {};
  close(fd);
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  SNDFILE* f = sf_open(path, SFM_WRITE, &info);
  std::vector<uint8_t> bytes;
  // sf_open gives null when the library cannot write MP3. The bytes then stay empty, which the
  // caller takes as a reason to skip.
  if (f) {
    std::vector<short> s(44100 * 10 * 2);
    uint32_t seed = 1;
    for (size_t i = 0; i < s.size() / 2; ++i) {
      double t = double(i) / 44100;
      seed = seed * 1664525u + 1013904223u;
      // The amplitudes add up to at most 0.55, so scaling by 32000 peaks near 17600 and cannot
      // overflow a short.
      double v = 0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 330 * t) + 0.05 * (int(seed >> 16) - 32768) / 32768.0;
      s[2 * i] = short(v * 32000);
      s[2 * i + 1] = short(v * 30000);
    }
    sf_write_short(f, s.data(), sf_count_t(s.size()));
    // Closing writes out what the encoder still holds, so it must come before the file is read
    // back.
    sf_close(f);
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(path);
  return bytes;
}
#endif

void BM_MixOneSecond(benchmark::State& state) {
  // The players read this through lambdas that capture it by reference. It is declared before them
  // and so outlives them.
  uint32_t clock = 0;
  TAudioMixer mixer;
  TWavePlayer waves(mixer, [&] { return clock; });
  waves.SetChannelCount(16);
  // Even channels get 44100 Hz mono, odd ones 22050 Hz stereo, and seeds 1 to 16 give each its own
  // noise.
  for (int i = 0; i < 16; ++i) {
    // Mixed rates and tempos, so every channel resamples.
    waves.Channel(i).OpenData(Noise(i % 2 ? 22050 : 44100, 1 + i % 2, 2.0, uint32_t(i + 1)), "noise" + std::to_string(i));
    waves.Channel(i).Play(80, 90 + 3 * i, true, 30 + 3 * i);
  }
  // Declared outside the try block so that the player lives on through the measured loop.
  std::unique_ptr<TMidiPlayer> midi;
  try {
    midi = std::make_unique<TMidiPlayer>(mixer, CreateSoundFontSynth(DefaultSoundFont(), kMixRate, kDefaultSynthGain));
    midi->LoadFromMemory(test::TypicalPiece(64), "piece");
    midi->Play();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  TMP3Player mp3(mixer, [&] { return clock; });
#ifdef VSK_HAVE_SNDFILE
  auto bytes = Mp3Music();
  if (bytes.empty()) {
    state.SkipWithError("no MP3 encoder");
    return;
  }
  mp3.PlayFromMemory(bytes);
#else
  state.SkipWithError("built without the MP3 fixture encoder");
  return;
#endif
  std::vector<int16_t> out(2 * 1024);
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // The device asks for 1024 frames at a time.
    for (int done = 0; done < kMixRate; done += 1024) {
      // The last block may be short: at a rate of 44100, 43 full blocks leave 68 frames.
      int n = std::min(1024, kMixRate - done);
      mixer.Render(out.data(), n);
      clock += 21;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(out.data());
  }
  // Each iteration renders one second of audio, so the mean time is already the fraction: 0.5
  // seconds over 10 iterations gives 0.05.
  state.counters["core_fraction"] = benchmark::Counter(seconds / double(state.iterations()));
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
