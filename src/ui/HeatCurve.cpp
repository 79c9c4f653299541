/*
 * Samples a temperature at a fixed frame interval into a queue, oldest first, and plots the queue
 * against its newest entry. The per-frame call feeds it and drops what has aged out; drawing only
 * reads it and scales both axes to the box. Readings that are not finite stay in the queue as NaN,
 * so time runs on while the curve breaks.
 */
#include "ui/HeatCurve.h"

#include <algorithm>
#include <cmath>

#include "chem/Subscriptor.h"

namespace mixora {

namespace {

std::shared_ptr<engine::Text> label(double size) {
  auto t = engine::make<engine::Text>();
  t->setSize(size);
  t->setColor(0xFFFFFF);
  t->alpha = 0.6;
  t->setMultiline(false);
  t->setWordWrap(false);
  t->setAutoSize(engine::Text::AutoSize::Left);  // the box follows the words
  t->mouseEnabled = false;
  return t;
}

}  // namespace

HeatCurve::HeatCurve() {
  name = "heatCurve";
  mouseEnabled = false;
  mouseChildren = false;
  plot_ = engine::make<engine::Node>("heatPlot");
  addChild(plot_);
}

// The counter goes back with the samples: times restart near 0, and the next tick takes a sample
// at once.
void HeatCurve::clear() {
  samples_.clear();
  frames_ = 0;
}

void HeatCurve::tick(double temp) {
  // Calls 1, 10 and 19 are sampled. The count is already raised when t is taken, so they stand at
  // 1/45, 10/45 and 19/45 s.
  if (frames_++ % kFramesPerSample != 0) return;
  double t = frames_ * kFrameS;
  samples_.push_back({t, std::isfinite(temp) ? temp : NAN});
  while (!samples_.empty() && samples_.front().t < t - kSpanS) samples_.pop_front();
}

void HeatCurve::range(double& lo, double& hi) const {
  lo = 1e9, hi = -1e9;
  for (const Sample& s : samples_) {
    if (!std::isfinite(s.temp)) continue;
    lo = std::min(lo, s.temp);
    hi = std::max(hi, s.temp);
  }
  // Without a finite sample lo stays above hi; 25 then gives 20 to 30 here and 20 to 40 after the
  // widening below.
  if (lo > hi) lo = hi = 25;
  // A few degrees of room at each side: a boiling plateau at 100 °C is drawn under the
  // plot's top line, not on it.
  lo = std::floor((lo - kMargin) / 10) * 10;
  hi = std::ceil((hi + kMargin) / 10) * 10;
  if (hi - lo < 20) {
    double mid = std::round((lo + hi) / 20) * 10;
    lo = mid - 10, hi = mid + 10;
  }
}

void HeatCurve::draw(double w, double h) {
  if (!top_) {
    double size = std::max(8.0, h * 0.16);
    top_ = label(size);
    bottom_ = label(size);
    unit_ = label(size);
    addChild(top_);
    addChild(bottom_);
    addChild(unit_);
  }
  double lo, hi;
  range(lo, hi);
  engine::Graphics& g = plot_->graphics;
  g.clear();
  // The frame and a faint line at each ten degrees.
  g.lineStyle(1, 0xFFFFFF, 0.18);
  g.drawRoundRect(0, 0, w, h, h * 0.08);
  // Turned over, since y grows downwards: lo lands on h and hi on 0. range() leaves at least 20
  // between them, so the divisor is never 0.
  auto yOf = [&](double temp) { return h - (temp - lo) / (hi - lo) * h; };
  int step = hi - lo > 100 ? 50 : 10;
  for (double v = std::ceil(lo / step) * step + step; v < hi; v += step) {
    g.lineStyle(1, 0xFFFFFF, v == 0 || v == 100 ? 0.22 : 0.08);
    g.moveTo(0, yOf(v));
    g.lineTo(w, yOf(v));
  }
  // The curve, broken where the vessel was empty; the newest sample at the right.
  if (!samples_.empty()) {
    double now = samples_.back().t;
    g.lineStyle(std::max(1.5, h * 0.025), 0xFF9A3C, 0.95);
    bool pen = false;
    for (const Sample& s : samples_) {
      if (!std::isfinite(s.temp)) {
        pen = false;
        continue;
      }
      // A sample 30 s older than the newest stands at w / 2.
      double x = w - (now - s.t) / kSpanS * w, y = yOf(s.temp);
      if (pen) {
        g.lineTo(x, y);
      } else {
        g.moveTo(x, y);
      }
      pen = true;
    }
  }
  // The words go in before the placing below, which measures them.
  top_->setText(Subscriptor::getDeci(hi, 0) + "°C");
  bottom_->setText(Subscriptor::getDeci(lo, 0) + "°C");
  unit_->setText("60 s");
  double pad = h * 0.04;
  top_->x = pad * 2;
  top_->y = pad;
  bottom_->x = pad * 2;
  bottom_->y = h - pad - bottom_->textHeight();
  unit_->x = w - pad * 2 - unit_->textWidth();
  unit_->y = h - pad - unit_->textHeight();
}

}  // namespace mixora
