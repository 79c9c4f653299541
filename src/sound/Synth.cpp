#include "sound/Synth.h"

#include <algorithm>

namespace mixora::synth {

void Svf::set(double hz, double q) {
  // The upper limit of 19845 Hz keeps the tangent below away from its pole at half the sample
  // rate.
  hz = std::clamp(hz, 10.0, kRate * 0.45);
  double g = std::tan(kPi * hz / kRate);
  // Damping is the inverse of q, so the band output peaks at a gain of about q; the floor caps
  // damping at 20.
  k_ = 1.0 / std::max(q, 0.05);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

float Osc::soft(double hz, int partials, double tilt) {
  tune(hz);
  // Higher partials by the Chebyshev recurrence from the phasor.
  double c2 = 2 * c_;
  // Seeds sin(0) and sin(x); each step yields sin((k+1)x) = 2cos(x)sin(kx) - sin((k-1)x).
  double prev = 0, cur = s_;
  double v = 0, w = 1, norm = 0;
  for (int k = 1; k <= partials; ++k) {
    if (hz * k > kRate * 0.45) break;
    v += w * cur;
    norm += w;
    w *= tilt;
    double next = c2 * cur - prev;
    prev = cur;
    cur = next;
  }
  rotate();
  // Dividing by the weights actually used keeps the level within 1 when high partials are dropped.
  // With tilt 0.35 and four partials the sum is about 1.515.
  return static_cast<float>(norm > 0 ? v / norm : 0);
}

void fadeEnds(Buffer& b, double inSec, double outSec) {
  int n = static_cast<int>(b.size());
  int fi = std::min(frames(inSec), n);
  int fo = std::min(frames(outSec), n);
  // A zero-length fade skips its loop, so there is no division by zero.
  for (int i = 0; i < fi; ++i) b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / fi));
  for (int i = 0; i < fo; ++i) {
    b[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / fo));
  }
}

void addBubble(Buffer& b, double at, double hz, double rise, double decay, double amp) {
  int start = frames(at);
  int len = frames(decay * 6);
  int n = static_cast<int>(b.size());
  // The pitch climbs linearly, so the per-sample rotation is itself rotated by a
  // constant step: a chirp without a sine call per sample.
  double w = 2 * kPi * hz / kRate;
  // Pitch follows hz * (1 + rise * t): 1150 Hz with rise 16 reaches about 4240 Hz after 0.168 s,
  // the full length for decay 0.028.
  double dw = 2 * kPi * hz * rise / (double(kRate) * kRate);
  double zr = 1, zi = 0;
  double rr = std::cos(w), ri = std::sin(w);
  double sr = std::cos(dw), si = std::sin(dw);
  double g = amp, r = std::exp(-1.0 / (decay * kRate));
  int attack = std::max(1, frames(0.0015));
  int taper = len / 4;  // ease the last of the tail out instead of cutting it
  for (int i = 0; i < len && start + i < n; ++i) {
    // The cosine of the per-sample angle passes -0.95 at about 19.8 kHz; stopping there prevents
    // aliasing.
    if (rr < -0.95) break;  // climbed near the top of the band
    // A bubble starting before the buffer still advances phase and decay, so it enters already
    // ringing.
    if (start + i >= 0) {
      double env = i < attack ? double(i) / attack : 1.0;
      if (len - i < taper) env *= double(len - i) / taper;
      b[start + i] += static_cast<float>(g * env * zi);
    }
    double nzr = zr * rr - zi * ri;
    zi = zr * ri + zi * rr;
    zr = nzr;
    double nrr = rr * sr - ri * si;
    ri = rr * si + ri * sr;
    rr = nrr;
    g *= r;
  }
}

void addBubbles(Buffer& b, Noise& n, double from, double to, const BubbleCloud& c) {
  // Exponential gaps averaging 1/rate make the arrivals irregular. Uniform draws stay below 1, so
  // the logarithm never sees zero.
  double t = from + -std::log(1 - n.uniform()) / c.rate;
  double octaves = std::log2(c.hiHz / c.loHz);
  while (t < to) {
    double hz = c.loHz * std::exp2(octaves * n.uniform());
    double u = n.uniform();
    // Mostly small ones, now and then a loud one.
    double amp = c.loAmp + (c.hiAmp - c.loAmp) * u * u * u;
    addBubble(b, t, hz, n.range(c.loRise, c.hiRise), n.range(c.loDecay, c.hiDecay), amp);
    t += -std::log(1 - n.uniform()) / c.rate;
  }
}

void addMode(Buffer& b, double at, double hz, double decay, double amp, double attack) {
  if (hz >= kRate * 0.45) return;
  int start = frames(at);
  int len = frames(decay * 7 + attack);
  // Two-pole resonator recursion: one multiply-add per sample.
  double w = 2 * kPi * hz / kRate;
  double r = std::exp(-1.0 / (decay * kRate));
  double c = 2 * r * std::cos(w);
  // These are the two samples before time zero of a decaying sine, which makes the first output
  // zero and avoids a click.
  double y1 = amp * std::sin(-w) / r, y2 = amp * std::sin(-2 * w) / (r * r);
  int ramp = std::max(1, frames(attack));
  int taper = len / 5;
  for (int i = 0; i < len && start + i < static_cast<int>(b.size()); ++i) {
    double y = c * y1 - r * r * y2;
    y2 = y1;
    y1 = y;
    // Skipped only after the recursion has advanced, so a negative start keeps the correct phase.
    if (start + i < 0) continue;
    double env = 1.0;
    if (i < ramp) {
      double u = double(i) / ramp;
      env = u * u * (3 - 2 * u);
    }
    if (len - i < taper) env *= double(len - i) / taper;
    b[start + i] += static_cast<float>(y * env);
  }
}

void addBell(Buffer& b, double at, double hz, double decay, double amp, double attack) {
  // Strong upper partials, as a struck bar or small bell has: the note is heard, but
  // its fundamental holds only about half of its energy, so it never rings as a beep.
  static const double kRatio[] = {1.0, 2.0, 2.76, 4.07, 5.43, 6.8};
  static const double kAmp[] = {1.0, 0.75, 0.55, 0.4, 0.28, 0.18};
  static const double kDecay[] = {1.0, 0.75, 0.55, 0.4, 0.3, 0.22};
  for (int k = 0; k < 6; ++k) {
    addMode(b, at, hz * kRatio[k], decay * kDecay[k], amp * kAmp[k], attack);
  }
}

void addTick(Buffer& b, Noise& n, double at, double hz, double q, double len, double amp) {
  Svf f(hz, q);
  int start = frames(at);
  // With one frame the half-sine window would be just its zero start, leaving the tick silent.
  int count = std::max(2, frames(len));
  int ring = count + frames(q / hz * 2);  // let the filter ring out
  for (int i = 0; i < ring && start + i < static_cast<int>(b.size()); ++i) {
    double u = double(i) / count;
    double env = i < count ? std::sin(kPi * u) : 0.0;
    // Noise is drawn during the ring-out too, so changing hz, q or len shifts later draws.
    float y = f.bp(static_cast<float>(n.white() * env));
    if (start + i >= 0) b[start + i] += static_cast<float>(amp * y);
  }
}

void mix(Buffer& dst, const Buffer& src, double at, double gain) {
  int start = frames(at);
  for (size_t i = 0; i < src.size(); ++i) {
    long j = start + static_cast<long>(i);
    if (j >= 0 && j < static_cast<long>(dst.size())) dst[j] += static_cast<float>(src[i] * gain);
  }
}

namespace {

// One delay line of the room, a slice of a shared block.
struct Line {
  // Borrowed from the block in room, which must outlive the line.
  float* d;
  int len, pos = 0;
  float read() const { return d[pos]; }
  void write(float v) {
    d[pos] = v;
    if (++pos == len) pos = 0;
  }
};

}  // namespace

void room(Buffer& b, double wet, double size) {
  static const int kLen[] = {1116, 1188, 1277, 1356, 556, 441};
  int len[6], total = 0;
  for (int i = 0; i < 6; ++i) {
    // At size 0.5 the delays are 558, 594, 638, 678, 278 and 220 samples. The minimum of 1 keeps
    // each write index inside its slice.
    len[i] = std::max(1, static_cast<int>(kLen[i] * size));
    total += len[i];
  }
  std::vector<float> block(total, 0.0f);
  Line l[6] = {{nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}};
  // The offset must advance before i does, or it would add the wrong line's length.
  for (int i = 0, at = 0; i < 6; at += len[i], ++i) l[i] = Line{block.data() + at, len[i]};
  const float fb = 0.78f, damp = 0.3f, w = static_cast<float>(wet);
  float lp0 = 0, lp1 = 0, lp2 = 0, lp3 = 0;
  // Written out by hand: the four combs run independently, which keeps it quick
  // at any optimisation level.
  for (float& x : b) {
    float in = x * 0.25f;
    float y0 = l[0].read(), y1 = l[1].read(), y2 = l[2].read(), y3 = l[3].read();
    // Low-passing the feedback makes highs fade faster; its unity gain at DC leaves the loop at
    // 0.78, so echoes die out.
    lp0 = y0 + (lp0 - y0) * damp;
    lp1 = y1 + (lp1 - y1) * damp;
    lp2 = y2 + (lp2 - y2) * damp;
    lp3 = y3 + (lp3 - y3) * damp;
    l[0].write(in + lp0 * fb);
    l[1].write(in + lp1 * fb);
    l[2].write(in + lp2 * fb);
    l[3].write(in + lp3 * fb);
    float acc = y0 + y1 + y2 + y3;
    for (int a = 4; a < 6; ++a) {
      float y = l[a].read();
      l[a].write(acc + y * 0.5f);
      acc = y - acc * 0.5f;
    }
    // The dry signal stays at full level, and the tail is cut at the buffer's end, so callers
    // leave room for it.
    x += w * acc;
  }
}

void darken(Buffer& b, double hz) {
  // Two separate filters, because each pass needs its own state.
  OnePole a(hz), c(hz);
  for (float& x : b) x = c.lp(a.lp(x));
}

void dcBlock(Buffer& b) {
  double x1 = 0, y1 = 0;
  const double r = 1.0 - 2 * kPi * 20.0 / kRate;
  for (float& x : b) {
    // A constant input gives no difference, so the output decays by about 0.997 per sample.
    double y = x - x1 + r * y1;
    x1 = x;
    y1 = y;
    x = static_cast<float>(y);
  }
}

double peak(const Buffer& b) {
  double p = 0;
  for (float x : b) p = std::max(p, static_cast<double>(std::fabs(x)));
  return p;
}

}  // namespace mixora::synth
