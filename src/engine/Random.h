// The one random source of the app: seedable, so a scripted run repeats exactly.
#pragma once
#include <cstdint>

namespace mixora::engine {

class Random {
 public:
  static void seed(uint64_t s);
  // The seed last given (or the built-in one): what a recording of this run keeps.
  static uint64_t lastSeed();
  static double next();  // uniform in [0, 1)
};

}  // namespace mixora::engine
