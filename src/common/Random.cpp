#include "common/Random.h"

namespace vsk {

int32_t TRandom::Range(int32_t lo, int32_t hi) {
  if (hi <= lo) return lo;
  // Our own mapping (not std::uniform_int_distribution) so that a seed gives
  // the same numbers with every standard library.
  const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  do {
    v = engine_();
  } while (v >= limit);
  return int32_t(int64_t(lo) + int64_t(v % span));
}

TRandom& GameRandom() {
  static TRandom random;
  return random;
}

}  // namespace vsk
