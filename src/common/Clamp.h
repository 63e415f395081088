#pragma once
#include <algorithm>
#include <cstdint>

namespace vsk {

template <typename T>
constexpr T Clamp(T v, T lo, T hi) {
  return std::min(std::max(v, lo), hi);
}

// Floor modulo: the result has the sign of the divisor (used where maps wrap).
constexpr int64_t FloorMod(int64_t a, int64_t b) {
  if (b == 0) return 0;
  int64_t r = a % b;
  return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

}  // namespace vsk
