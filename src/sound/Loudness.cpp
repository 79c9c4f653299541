#include "sound/Loudness.h"

#include <algorithm>
#include <cmath>

namespace mixora::loudness {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Transposed direct form II biquad.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  double tick(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of the broadcast loudness weighting, made for any rate from their
// analogue prototypes: a +4 dB shelf above ~1.7 kHz and a high-pass at ~38 Hz.
Biquad shelf(int rate) {
  double f0 = 1681.974450955533, g = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(kPi * f0 / rate);
  double vh = std::pow(10.0, g / 20), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q + k * k;
  Biquad f;
  f.b0 = (vh + vb * k / q + k * k) / a0;
  f.b1 = 2 * (k * k - vh) / a0;
  f.b2 = (vh - vb * k / q + k * k) / a0;
  f.a1 = 2 * (k * k - 1) / a0;
  f.a2 = (1 - k / q + k * k) / a0;
  return f;
}

Biquad highPass(int rate, double f0, double q) {
  double w = 2 * kPi * f0 / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  double a0 = 1 + alpha;
  Biquad f;
  f.b0 = (1 + c) / 2 / a0;
  f.b1 = -(1 + c) / a0;
  f.b2 = (1 + c) / 2 / a0;
  f.a1 = -2 * c / a0;
  f.a2 = (1 - alpha) / a0;
  return f;
}

}  // namespace

double toDb(double ratio) { return ratio > 0 ? 20 * std::log10(ratio) : -200; }

Level measure(const float* x, size_t n, int rate, double gain, bool phone) {
  Level out;
  if (n == 0 || rate <= 0 || !(gain > 0)) return out;
  Biquad s = shelf(rate), h = highPass(rate, 38.13547087602444, 0.5003270373238773);
  // A phone's speaker: two second-order high-passes at 500 Hz (24 dB per octave).
  Biquad p1 = highPass(rate, 500, 0.7071), p2 = highPass(rate, 500, 0.7071);
  int hop = std::max(1, rate / 100);
  int window = rate * 4 / 10;
  // Squares summed per 10 ms hop; a window is 40 hops. The sound is followed by
  // silence so a short sound is judged over a whole window, as the ear does.
  std::vector<double> hops;
  double acc = 0, peak = 0;
  size_t total = n + static_cast<size_t>(window);
  for (size_t i = 0; i < total; ++i) {
    double v = i < n ? x[i] * gain : 0.0;
    peak = std::max(peak, std::fabs(v));
    if (phone) v = p2.tick(p1.tick(v));
    double k = h.tick(s.tick(v));
    acc += k * k;
    if ((i + 1) % hop == 0) {
      hops.push_back(acc);
      acc = 0;
    }
  }
  int per = window / hop;
  double best = 0, run = 0;
  for (size_t i = 0; i < hops.size(); ++i) {
    run += hops[i];
    if (i >= static_cast<size_t>(per)) run -= hops[i - per];
    best = std::max(best, run);
  }
  out.peakDb = toDb(peak);
  double ms = best / window;
  out.lufs = ms > 0 ? -0.691 + 10 * std::log10(ms) : -200;
  return out;
}

Level measure(const std::vector<float>& x, int rate, double gain, bool phone) {
  return measure(x.data(), x.size(), rate, gain, phone);
}

}  // namespace mixora::loudness
