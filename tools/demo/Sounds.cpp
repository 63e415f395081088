/*
 * Synthesises the demo's sound effects and packs each as a mono 16-bit WAVE file. A sound function
 * creates a TMix of fixed length, adds overlapping voices to it with Tone and converts the sum to
 * samples with Pcm; AllSounds runs these functions and wraps their results with WaveFile. Levels
 * are limited at the conversion, not while voices are added. Synthesis and file header share
 * kRate, as a different rate in the header would change pitch and speed.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>

namespace demo {
namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A mono float buffer that voices are added into, then limited to 16 bits.
struct TMix {
  std::vector<double> s;
  explicit TMix(double seconds) : s(static_cast<size_t>(seconds * kRate), 0.0) {}
  std::vector<int16_t> Pcm(double gain) const {
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      double v = std::tanh(s[i] * gain);  // soft limit, no clicks at full scale
      // tanh stays within -1 and 1, so a sample stays within 30000 either way and fits 16 bits
      // however many voices add up. A sum of 2 at gain 1 becomes 0.964, or 28921.
      out[i] = static_cast<int16_t>(std::lround(v * 30000.0));
    }
    return out;
  }
};

enum class TWave { Sine, Square, Triangle, Noise };

// Deterministic noise, so the files are the same on every build.
struct TNoise {
  uint32_t s = 0x1234567u;
  double Next() {
    // The unsigned product wraps at 32 bits by design. The top 24 bits are used because the low
    // bits of such a generator repeat quickly; the result runs from -1 to just below 1.
    s = s * 1664525u + 1013904223u;
    return static_cast<double>(s >> 8) / 8388608.0 - 1.0;
  }
};

// One voice: frequency gliding from f0 to f1, attack then exponential decay.
void Tone(TMix& m, double start, double length, double f0, double f1, TWave wave, double amp,
          double attack, double decay, double vibrato = 0) {
  // A new generator per call makes a noise voice independent of the sounds built before it.
  TNoise n;
  double phase = 0, lowpass = 0;
  const size_t a = static_cast<size_t>(start * kRate);
  const size_t len = static_cast<size_t>(length * kRate);
  // The second bound drops whatever part of a voice would run past the end of the mix.
  for (size_t i = 0; i < len && a + i < m.s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = f0 + (f1 - f0) * (t / length);
    if (vibrato > 0) f *= 1.0 + 0.03 * std::sin(2 * kPi * vibrato * t);
    // Phase is summed sample by sample instead of computed from f * t, so the wave stays
    // continuous while the frequency glides. Keeping its fraction leaves it in 0 to 1, as the wave
    // shapes below expect.
    phase += f / kRate;
    phase -= std::floor(phase);
    double v = 0;
    switch (wave) {
      case TWave::Sine: v = std::sin(2 * kPi * phase); break;
      case TWave::Square: v = phase < 0.5 ? 0.6 : -0.6; break;
      case TWave::Triangle: v = 4 * std::fabs(phase - 0.5) - 1; break;
      // Here the frequencies set brightness, not pitch: 1400 gives a filter step of about 0.38,
      // and from 3675 up the step is held at 1, which leaves the noise unfiltered.
      case TWave::Noise:
        // Noise through a one-pole low-pass whose corner follows the glide.
        lowpass += (n.Next() - lowpass) * std::min(1.0, f / kRate * 6);
        v = lowpass * 2;
        break;
    }
    // decay is a time constant: that many seconds after the attack the level is down to about 37
    // percent. It must not be zero.
    double env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    // A short release at the very end so that no voice stops on a click.
    double tail = length - t;
    if (tail < 0.005) env *= tail / 0.005;
    m.s[a + i] += v * env * amp;
  }
}

std::vector<int16_t> Cursor() {
  TMix m(0.06);
  Tone(m, 0, 0.06, 1760, 1760, TWave::Square, 0.35, 0.002, 0.018);
  Tone(m, 0, 0.06, 3520, 3520, TWave::Sine, 0.15, 0.002, 0.012);
  return m.Pcm(1.0);
}

std::vector<int16_t> Decision() {
  TMix m(0.22);
  Tone(m, 0.00, 0.12, 1318.5, 1318.5, TWave::Square, 0.3, 0.002, 0.04);
  // The higher second note enters while the first still sounds, and the sine below doubles it an
  // octave up.
  Tone(m, 0.06, 0.16, 1975.5, 1975.5, TWave::Square, 0.3, 0.002, 0.06);
  Tone(m, 0.06, 0.16, 3951, 3951, TWave::Sine, 0.12, 0.002, 0.05);
  return m.Pcm(1.0);
}

std::vector<int16_t> Cancel() {
  TMix m(0.18);
  Tone(m, 0.00, 0.10, 1174.7, 1174.7, TWave::Triangle, 0.5, 0.002, 0.04);
  Tone(m, 0.05, 0.13, 784, 784, TWave::Triangle, 0.5, 0.002, 0.05);
  return m.Pcm(1.0);
}

std::vector<int16_t> Buzzer() {
  TMix m(0.25);
  // The two squares stay 8 Hz apart through their glides, which makes them beat roughly, and the
  // 30 Hz vibrato adds to the rasp.
  Tone(m, 0, 0.25, 150, 140, TWave::Square, 0.45, 0.004, 0.2, 30);
  Tone(m, 0, 0.25, 158, 148, TWave::Square, 0.3, 0.004, 0.2, 30);
  return m.Pcm(1.0);
}

std::vector<int16_t> Step() {
  TMix m(0.07);
  Tone(m, 0, 0.07, 1400, 500, TWave::Noise, 0.7, 0.002, 0.015);
  Tone(m, 0, 0.05, 120, 80, TWave::Sine, 0.4, 0.001, 0.012);
  return m.Pcm(1.0);
}

std::vector<int16_t> Chime() {
  // Item found or a saved game: a rising arpeggio with a sparkle.
  TMix m(0.6);
  const double f[4] = {1046.5, 1318.5, 1568, 2093};
  // Each note starts 0.06 s after the last and is shorter by as much, so all four end together
  // with the buffer.
  for (int i = 0; i < 4; ++i) Tone(m, 0.06 * i, 0.6 - 0.06 * i, f[i], f[i], TWave::Sine, 0.3, 0.003, 0.15);
  return m.Pcm(1.0);
}

std::vector<int16_t> Slash() {
  TMix m(0.25);
  Tone(m, 0, 0.2, 3000, 800, TWave::Noise, 0.8, 0.01, 0.06);
  Tone(m, 0.08, 0.17, 180, 60, TWave::Sine, 0.6, 0.002, 0.05);
  return m.Pcm(1.2);
}

std::vector<int16_t> Hit() {
  TMix m(0.2);
  Tone(m, 0, 0.2, 2400, 300, TWave::Noise, 0.9, 0.001, 0.04);
  Tone(m, 0, 0.18, 110, 50, TWave::Sine, 0.8, 0.001, 0.06);
  return m.Pcm(1.3);
}

std::vector<int16_t> Miss() {
  TMix m(0.2);
  Tone(m, 0, 0.2, 600, 2600, TWave::Noise, 0.5, 0.05, 0.06);
  return m.Pcm(1.0);
}

std::vector<int16_t> Spark() {
  TMix m(0.5);
  // Six short glides start 0.05 s apart, each 300 Hz above the one before.
  for (int i = 0; i < 6; ++i)
    Tone(m, 0.05 * i, 0.3, 2000 + 300 * i, 2600 + 300 * i, TWave::Sine, 0.22, 0.002, 0.06);
  Tone(m, 0, 0.4, 4000, 1500, TWave::Noise, 0.2, 0.02, 0.1);
  return m.Pcm(1.0);
}

std::vector<int16_t> BattleStart() {
  TMix m(0.7);
  // Both squares glide linearly in a 2 to 3 ratio, so they stay a fifth apart all the way up.
  Tone(m, 0, 0.7, 200, 1600, TWave::Square, 0.3, 0.01, 0.4);
  Tone(m, 0, 0.7, 300, 2400, TWave::Square, 0.2, 0.01, 0.4);
  Tone(m, 0, 0.7, 5000, 800, TWave::Noise, 0.25, 0.2, 0.2);
  return m.Pcm(1.0);
}

std::vector<int16_t> Escape() {
  TMix m(0.4);
  // Each chirp falls by 200 Hz and starts 120 Hz below the previous one.
  for (int i = 0; i < 4; ++i) Tone(m, 0.07 * i, 0.1, 900 - 120 * i, 700 - 120 * i, TWave::Triangle, 0.4, 0.002, 0.03);
  return m.Pcm(1.0);
}

std::vector<int16_t> Defeat() {
  TMix m(0.6);
  Tone(m, 0, 0.6, 400, 60, TWave::Square, 0.35, 0.005, 0.25);
  Tone(m, 0, 0.5, 1500, 200, TWave::Noise, 0.4, 0.01, 0.12);
  return m.Pcm(1.0);
}

std::vector<int16_t> Door() {
  TMix m(0.3);
  Tone(m, 0, 0.12, 320, 260, TWave::Triangle, 0.5, 0.002, 0.03);
  Tone(m, 0.12, 0.18, 900, 300, TWave::Noise, 0.5, 0.002, 0.04);
  Tone(m, 0.12, 0.15, 140, 90, TWave::Sine, 0.5, 0.001, 0.05);
  return m.Pcm(1.0);
}

}  // namespace

std::vector<uint8_t> WaveFile(const std::vector<int16_t>& samples, int rate) {
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  // Written by index into a buffer of its final size: growing the vector by
  // small inserts makes g++ 12 at -O3 warn falsely about an overflow.
  std::vector<uint8_t> out(44 + size_t{data});
  size_t at = 0;
  auto text = [&](const char* four) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(four[i]);
  };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto u16 = [&](uint16_t v) {
    out[at++] = static_cast<uint8_t>(v);
    out[at++] = static_cast<uint8_t>(v >> 8);
  };
  text("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 1323 samples make 2646 data bytes, a size
  // field of 2682 and a file of 2690 bytes.
  u32(36 + data);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per sample and bits per sample; all three follow from one 16-bit
  // channel and must change together.
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  text("data");
  u32(data);
  // The cast keeps the bit pattern, so negative samples are stored in two's complement, low byte
  // first.
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return out;
}

std::vector<TSoundFile> AllSounds() {
  struct TEntry {
    const char* name;
    std::vector<int16_t> (*make)();
  };
  const TEntry entries[] = {
      {"Cursor", Cursor}, {"Decision", Decision}, {"Cancel", Cancel}, {"Buzzer", Buzzer},
      {"Step", Step},     {"Chime", Chime},       {"Slash", Slash},   {"Hit", Hit},
      {"Miss", Miss},     {"Spark", Spark},       {"BattleStart", BattleStart},
      {"Escape", Escape}, {"Defeat", Defeat},     {"Door", Door},
  };
  std::vector<TSoundFile> out;
  // Results keep the order of the table; a new sound needs just a function and an entry there.
  for (const auto& e : entries) out.push_back({e.name, WaveFile(e.make(), kRate)});
  return out;
}

}  // namespace demo
