#include "sound/Limiter.h"

#include <algorithm>
#include <cmath>

namespace mixora {

Limiter::Limiter(int rate, int channels, double ceiling, double lookaheadMs, double releaseMs)
    : channels_(std::max(1, channels)), ceiling_(ceiling) {
  size_t n = std::max<size_t>(1, static_cast<size_t>(rate * lookaheadMs / 1000));
  delay_.assign(n * channels_, 0.0f);
  peaks_.assign(n, 0.0);
  // The gain reaches a coming peak within the lookahead and recovers slowly.
  attack_ = 1 - std::exp(-3.0 / n);
  release_ = 1 - std::exp(-1.0 / (rate * releaseMs / 1000));
}

void Limiter::process(float* s, size_t frames) {
  size_t n = peaks_.size();
  for (size_t f = 0; f < frames; ++f) {
    float* in = s + f * channels_;
    double p = 0;
    for (int c = 0; c < channels_; ++c) p = std::max(p, double(std::fabs(in[c])));
    peaks_[pos_] = p;
    double ahead = *std::max_element(peaks_.begin(), peaks_.end());
    double want = ahead > ceiling_ ? ceiling_ / ahead : 1.0;
    gain_ += (want - gain_) * (want < gain_ ? attack_ : release_);
    for (int c = 0; c < channels_; ++c) {
      float out = delay_[pos_ * channels_ + c];
      delay_[pos_ * channels_ + c] = in[c];
      double v = out * gain_;
      // What the smoothing lets through is clipped softly, never past the ceiling.
      in[c] = static_cast<float>(std::clamp(v, -ceiling_, ceiling_));
    }
    pos_ = (pos_ + 1) % n;
  }
}

}  // namespace mixora
