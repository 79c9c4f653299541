// Small building blocks for making sounds by code: noise, oscillators, filters,
// envelopes and a light room reverb. Everything works on float buffers at kRate.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace mixora::synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

inline int frames(double seconds) { return static_cast<int>(seconds * kRate + 0.5); }
inline Buffer silence(double seconds) { return Buffer(frames(seconds), 0.0f); }

// Own generator with a fixed seed per sound: the sounds come out the same on every
// start and take nothing from the app's random sequence.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
  uint32_t bits() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  double uniform() { return bits() * (1.0 / 4294967296.0); }       // [0, 1)
  double range(double a, double b) { return a + (b - a) * uniform(); }
  float white() { return static_cast<float>(uniform() * 2.0 - 1.0); }  // [-1, 1)

 private:
  uint32_t s_;
};

// Zero-delay-feedback state variable filter; stable under per-sample modulation.
class Svf {
 public:
  struct Out {
    float lp, bp, hp;
  };
  Svf() { set(1000, 0.707); }
  Svf(double hz, double q) { set(hz, q); }
  void set(double hz, double q);
  Out tick(float x) {
    double v3 = x - ic2_;
    double v1 = a1_ * ic1_ + a2_ * v3;
    double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
  }
  float lp(float x) { return tick(x).lp; }
  float bp(float x) { return tick(x).bp; }
  float hp(float x) { return tick(x).hp; }

 private:
  double ic1_ = 0, ic2_ = 0;
  double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
};

class OnePole {
 public:
  explicit OnePole(double hz = 1000) { set(hz); }
  void set(double hz) { a_ = 1.0 - std::exp(-2 * kPi * hz / kRate); }
  float lp(float x) {
    z_ += a_ * (x - z_);
    return static_cast<float>(z_);
  }
  float hp(float x) { return x - lp(x); }

 private:
  double a_ = 0, z_ = 0;
};

// Sine oscillator kept as a rotating phasor: a steady note costs no sine calls;
// a new frequency costs one sincos.
class Osc {
 public:
  explicit Osc(double phase = 0)
      : c_(std::cos(2 * kPi * phase)), s_(std::sin(2 * kPi * phase)) {}
  float sine(double hz) {
    tune(hz);
    float v = static_cast<float>(s_);
    rotate();
    return v;
  }
  // Sine and its second harmonic, for a slightly fuller tone.
  float sine2(double hz, double second) {
    tune(hz);
    float v = static_cast<float>(s_ + second * 2 * s_ * c_);
    rotate();
    return v;
  }
  // A few sine partials with falling weight: soft, and free of aliasing.
  float soft(double hz, int partials, double tilt);

 private:
  void tune(double hz) {
    if (hz == hz_) return;
    hz_ = hz;
    rc_ = std::cos(2 * kPi * hz / kRate);
    rs_ = std::sin(2 * kPi * hz / kRate);
  }
  void rotate() {
    double nc = c_ * rc_ - s_ * rs_;
    s_ = c_ * rs_ + s_ * rc_;
    c_ = nc;
    if (++n_ == 4096) {  // keep the phasor on the unit circle
      n_ = 0;
      double g = 1.0 / std::sqrt(c_ * c_ + s_ * s_);
      c_ *= g;
      s_ *= g;
    }
  }
  double c_, s_;
  double rc_ = 1, rs_ = 0, hz_ = -1;
  int n_ = 0;
};

// Smooth rise over `attack` seconds, then an exponential fall with time constant `decay`.
inline double ad(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) {
    double u = t / attack;
    return u * u * (3 - 2 * u);
  }
  return std::exp(-(t - attack) / decay);
}

// Raised-cosine ramps at both ends.
void fadeEnds(Buffer& b, double inSec, double outSec);

// Adds one bubble: a sine whose pitch rises (rise: fraction per second) as it
// decays, the sound of a small air pocket ringing in water.
void addBubble(Buffer& b, double at, double hz, double rise, double decay, double amp);

// Adds a damped resonance struck at `at`: frequency, decay time constant, amplitude;
// `attack` softens the strike.
void addMode(Buffer& b, double at, double hz, double decay, double amp, double attack = 0.0008);

// A soft chime: a few bell-like partials over the fundamental.
void addBell(Buffer& b, double at, double hz, double decay, double amp, double attack = 0.004);

// Many bubbles arriving at random over [from, to): rate per second, and ranges for
// pitch (spread evenly in octaves), rise, decay and amplitude.
struct BubbleCloud {
  double rate = 100;
  double loHz = 400, hiHz = 2000;
  double loRise = 3, hiRise = 15;
  double loDecay = 0.004, hiDecay = 0.015;
  double loAmp = 0.05, hiAmp = 0.3;
};
void addBubbles(Buffer& b, Noise& n, double from, double to, const BubbleCloud& c);

// Adds a short band-passed noise tick, a crackle or a contact click.
void addTick(Buffer& b, Noise& n, double at, double hz, double q, double len, double amp);

// Mixes src into dst starting at `at` seconds with a gain.
void mix(Buffer& dst, const Buffer& src, double at, double gain);

// Light reverb (parallel combs into allpasses); `wet` is the level of the room.
void room(Buffer& b, double wet, double size);

// Two one-pole low-passes in a row: a gentle 12 dB per octave roll-off.
void darken(Buffer& b, double hz);

// Removes a DC offset and rumble below ~20 Hz.
void dcBlock(Buffer& b);

double peak(const Buffer& b);

}  // namespace mixora::synth
