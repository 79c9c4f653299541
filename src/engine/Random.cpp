/*
 * Two Mersenne Twister generators, started from one built-in seed, feed next() and look(); seed()
 * restarts both.
 */
#include "engine/Random.h"

#include <random>

namespace mixora::engine {

namespace {
// mt19937_64's raw output is fixed by the standard, unlike the distributions.
std::mt19937_64& gen() {
  static std::mt19937_64 g(20261223);
  return g;
}
std::mt19937_64& lookGen() {
  static std::mt19937_64 g(20261223 ^ 0x9E3779B97F4A7C15ull);
  return g;
}
uint64_t& seeded() {
  static uint64_t s = 20261223;
  return s;
}
}  // namespace

void Random::seed(uint64_t s) {
  seeded() = s;
  gen().seed(s);
  // The same constant as in lookGen(), so giving the built-in seed restarts both streams as an
  // unseeded run begins.
  lookGen().seed(s ^ 0x9E3779B97F4A7C15ull);
}

uint64_t Random::lastSeed() { return seeded(); }

// The top 53 bits fit a double exactly; the largest, 2^53 - 1, times 2^-53 stays below 1.
double Random::next() { return static_cast<double>(gen()() >> 11) * (1.0 / 9007199254740992.0); }

double Random::look() { return static_cast<double>(lookGen()() >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace mixora::engine
