#include "soundcheck/Spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>

namespace mixora::soundcheck {

namespace {
constexpr int kSize = 4096;
constexpr int kHop = kSize / 4;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

Spectrum::Spectrum(const std::vector<float>& x, int rate) {
  binHz_ = double(rate) / kSize;
  power_.assign(kSize / 2 + 1, 0.0);
  double* in = fftw_alloc_real(kSize);
  fftw_complex* out = fftw_alloc_complex(kSize / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(kSize, in, out, FFTW_ESTIMATE);
  // Windows start before the sound and run past its end, so that with the overlap
  // every sample weighs the same (Hann windows a quarter apart sum to a constant).
  const long n = static_cast<long>(x.size());
  for (long at = kHop - kSize; at < n; at += kHop) {
    for (int i = 0; i < kSize; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * kPi * i / kSize);
      const long j = at + i;
      in[i] = j >= 0 && j < n ? x[j] * w : 0.0;
    }
    fftw_execute(plan);
    for (int k = 0; k <= kSize / 2; ++k) power_[k] += out[k][0] * out[k][0] + out[k][1] * out[k][1];
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
  power_[0] = 0;  // any offset left is no tone
  for (double p : power_) total_ += p;
  findTone();
}

void Spectrum::findTone() {
  if (!(total_ > 0)) return;
  const int n = static_cast<int>(power_.size());
  // Running sums make every centre's band a subtraction.
  std::vector<double> cum(n + 1, 0.0);
  for (int k = 0; k < n; ++k) cum[k + 1] = cum[k] + power_[k];
  for (int k = 1; k < n; ++k) {
    const int half = static_cast<int>(std::floor(0.03 * k)) + 1;
    const int lo = std::max(1, k - half), hi = std::min(n - 1, k + half);
    const double share = (cum[hi + 1] - cum[lo]) / total_;
    if (share > tone_) {
      tone_ = share;
      toneHz_ = k * binHz_;
    }
  }
}

double Spectrum::toneShare() const { return tone_; }
double Spectrum::toneHz() const { return toneHz_; }

double Spectrum::bandShare(double lo, double hi) const {
  if (!(total_ > 0)) return 0;
  double e = 0;
  for (size_t k = 1; k < power_.size(); ++k) {
    const double f = k * binHz_;
    if (f >= lo && f < hi) e += power_[k];
  }
  return e / total_;
}

}  // namespace mixora::soundcheck
