/*
 * Creates the shared generator on first use, with seed 0 until reseeded.
 */
#include "common/Random.h"

namespace vsk {

TRandom& GameRandom() {
  static TRandom random;
  return random;
}

}  // namespace vsk
