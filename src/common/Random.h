#pragma once
// The one uniform integer source of the game. Seeded from the clock at
// start-up, or from --seed for repeatable runs.
#include <cstdint>
#include <random>

namespace vsk {

class TRandom {
 public:
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // Uniform integer in lo..hi inclusive; lo when hi < lo.
  int32_t Range(int32_t lo, int32_t hi);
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
