#pragma once
// The one uniform integer source of the game. Seeded from the clock at
// start-up, or from --seed for repeatable runs.
#include <cstdint>
#include <random>

namespace vsk {

class TRandom {
 public:
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // Uniform integer in lo..hi inclusive; lo when hi < lo. Inline: the map
  // generator draws a million times for a large map.
  int32_t Range(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    // Our own mapping (not std::uniform_int_distribution) so that a seed
    // gives the same numbers with every standard library.
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
    // A power of two: the same numbers as the general case, without dividing.
    const bool pow2 = (span & (span - 1)) == 0;
    const uint64_t limit = pow2 ? UINT64_MAX - (span - 1) : UINT64_MAX - UINT64_MAX % span;
    uint64_t v;
    do {
      v = engine_();
    } while (v >= limit);
    return int32_t(int64_t(lo) + int64_t(pow2 ? v & (span - 1) : v % span));
  }
  // Uniform integer in 0..n-1; 0 when n <= 0.
  int32_t Below(int32_t n) { return n <= 0 ? 0 : Range(0, n - 1); }
  // Chance test: draw 0..99 and succeed when below the percentage.
  bool Percent(int32_t percent) { return Range(0, 99) < percent; }

 private:
  std::mt19937_64 engine_{0};
};

// The process-wide source; tests may reseed it.
TRandom& GameRandom();

}  // namespace vsk
