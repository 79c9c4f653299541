// The one random source of the app: seedable, so a scripted run repeats exactly.
#pragma once
#include <cstdint>

namespace mixora::engine {

class Random {
 public:
  static void seed(uint64_t s);
  static double next();  // uniform in [0, 1)
};

}  // namespace mixora::engine
