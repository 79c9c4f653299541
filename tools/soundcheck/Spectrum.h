// Where a sound's energy lies: its power spectrum averaged over the whole sound
// (Hann windows of 4096 samples, overlapping by three quarters).
#pragma once
#include <vector>

namespace mixora::soundcheck {

class Spectrum {
 public:
  Spectrum(const std::vector<float>& x, int rate);
  // The largest share of the energy within ±3 % of one frequency (the window's own
  // spread of a bin either side included), and that frequency.
  double toneShare() const;
  double toneHz() const;
  // Share of the energy between lo and hi Hz.
  double bandShare(double lo, double hi) const;
  double binHz() const { return binHz_; }
  const std::vector<double>& power() const { return power_; }

 private:
  void findTone();
  std::vector<double> power_;
  double binHz_ = 0, total_ = 0, tone_ = 0, toneHz_ = 0;
};

}  // namespace mixora::soundcheck
