// A peak limiter for the final mix: busy scenes (the blender with its laps, a pour
// with drips) add up past full scale, and a hard clip on a phone sounds broken.
#pragma once
#include <cstddef>
#include <vector>

namespace mixora {

class Limiter {
 public:
  // `lookaheadMs` delays the output so the gain is already down when a peak arrives.
  Limiter(int rate, int channels, double ceiling = 0.89, double lookaheadMs = 1.5,
          double releaseMs = 80);
  // Limits interleaved samples in place.
  void process(float* samples, size_t frames);
  double ceiling() const { return ceiling_; }

 private:
  int channels_;
  double ceiling_;
  double attack_, release_;
  double gain_ = 1;
  std::vector<float> delay_;  // interleaved ring of lookahead frames
  std::vector<double> peaks_;  // per-frame peak of the ring, for the lookahead
  size_t pos_ = 0;
};

}  // namespace mixora
