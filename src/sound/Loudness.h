// Loudness as a listener hears it: K-weighted, momentary (400 ms) loudness in LUFS,
// optionally through a small phone speaker that carries nothing much below 500 Hz.
#pragma once
#include <cstddef>
#include <vector>

namespace mixora::loudness {

struct Level {
  double peakDb = -200;  // sample peak, dBFS
  double lufs = -200;    // loudest 400 ms window
};

// x is mono at `rate`; `gain` scales it first (a play volume).
Level measure(const float* x, size_t n, int rate, double gain = 1.0, bool phone = false);
Level measure(const std::vector<float>& x, int rate, double gain = 1.0, bool phone = false);

double toDb(double ratio);

}  // namespace mixora::loudness
