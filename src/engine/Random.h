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
  // A stream of its own, seeded with the same seed, for what only shows (froth, the
  // flecks of a blast): a picture made or not made takes nothing from the lab's
  // sequence, so the chemistry of a run is the same whatever is drawn.
  static double look();
};

}  // namespace mixora::engine
