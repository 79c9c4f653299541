// Helpers shared by the recipe files.
#pragma once
#include <algorithm>
#include <cmath>

#include "sound/Synth.h"

namespace mixora::recipes {

using synth::Buffer;
using synth::Noise;
using synth::kPi;
using synth::kRate;

// A smooth random curve in [-1, 1]: smooth steps between random points `rate`
// times a second.
class Wobble {
 public:
  Wobble(Noise& n, double rate) : n_(n), step_(kRate / rate), a_(n.white()), b_(n.white()) {}
  double next() {
    if (++i_ >= step_) {
      i_ = 0;
      a_ = b_;
      b_ = n_.white();
    }
    double u = i_ / step_;
    u = u * u * (3 - 2 * u);
    return a_ + (b_ - a_) * u;
  }

 private:
  Noise& n_;
  double step_;
  double a_, b_;
  int i_ = 0;
};

enum class Band { Low, Pass, High };

// Adds noise over [from, to) through a filter whose centre (Hz) and level follow
// functions of the time since `from`. The filter is retuned every 32 samples.
template <class HzFn, class EnvFn>
void addNoise(Buffer& b, Noise& n, double from, double to, Band band, double q, HzFn hz,
              EnvFn env) {
  int s0 = std::max(0, synth::frames(from));
  int s1 = std::min(static_cast<int>(b.size()), synth::frames(to));
  synth::Svf f;
  double tuned = -1;
  for (int i = s0; i < s1; ++i) {
    double t = double(i - s0) / kRate;
    if (((i - s0) & 31) == 0) {
      double h = hz(t);
      if (h != tuned) f.set(tuned = h, q);
    }
    auto o = f.tick(n.white());
    float y = band == Band::Low ? o.lp : band == Band::Pass ? o.bp : o.hp;
    b[i] += static_cast<float>(y * env(t));
  }
}

// A smooth one-shot envelope: rise over `attack`, hold to `hold`, then exponential.
inline double swell(double t, double attack, double hold, double decay) {
  if (t < 0) return 0;
  if (t < attack) {
    double u = t / attack;
    return u * u * (3 - 2 * u);
  }
  if (t < hold) return 1;
  return std::exp(-(t - hold) / decay);
}

}  // namespace mixora::recipes
