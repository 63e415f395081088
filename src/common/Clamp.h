#pragma once
#include <algorithm>
#include <cstdint>

namespace vsk {

template <typename T>
constexpr T Clamp(T v, T lo, T hi) {
  return std::min(std::max(v, lo), hi);
}

// a + b, held at the ends of the 64-bit range instead of wrapping (counts
// that scripts and saves can push anywhere).
constexpr int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
  return r;
}
constexpr int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? INT64_MAX : INT64_MIN;
  return r;
}

// Floor modulo: the result has the sign of the divisor (used where maps wrap).
constexpr int64_t FloorMod(int64_t a, int64_t b) {
  if (b == 0) return 0;
  int64_t r = a % b;
  return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

}  // namespace vsk
