#include "sound/Fizz.h"

#include <algorithm>
#include <cmath>

#include "engine/Timers.h"
#include "sound/SoundBot.h"

namespace mixora {

namespace {
constexpr const char* kSparse = "Au_Fizz";
constexpr const char* kDense = "Au_Fizz_dense";
constexpr double kFrameMs = 1000.0 / 45;
// A fizz swells within a tenth of a second; once the gas stops it dies away at
// about 30 dB a second, gone within a second.
constexpr double kRiseMs = 100, kFallMs = 120;

struct State {
  double pending = 0;  // mol/s reported since the last settle
  double heard = 0;    // eased
  double lastMs = -1;
  double armedFor = -1;  // when the settling timer is due (a dropped one counts as gone)
  bool playing = false;
};
State& state() {
  static State s;
  return s;
}

// Where a rate lies between the quietest and the loudest heard, 0..1, on a log scale.
double place(double rate) {
  if (!(rate > Fizz::kQuietest)) return 0;
  const double u = std::log10(rate / Fizz::kQuietest) / std::log10(Fizz::kLoudest / Fizz::kQuietest);
  return std::clamp(u, 0.0, 1.0);
}
// Overall gain: from 24 dB under the usual volume to 3 dB over it.
double gain(double u) { return std::pow(10.0, (-24 + 27 * u) / 20); }
constexpr double kUsual = 0.5;

void arm(State& s) {
  const double now = engine::Timers::now();
  if (s.armedFor >= 0 && now <= s.armedFor + kFrameMs) return;
  s.armedFor = now + kFrameMs;
  engine::Timers::after(kFrameMs, [] {
    state().armedFor = -1;
    Fizz::settle(engine::Timers::now());
  });
}
}  // namespace

double Fizz::sparseVolume(double rate) {
  const double u = place(rate);
  if (u <= 0) return 0;
  return kUsual * gain(u) * (1 - 0.5 * u * u);
}

double Fizz::denseVolume(double rate) {
  const double u = place(rate);
  if (u <= 0) return 0;
  return kUsual * gain(u) * u * u;
}

double Fizz::heard() { return state().heard; }

void Fizz::gas(double molPerSecond) {
  if (!(molPerSecond > 0) || !std::isfinite(molPerSecond)) return;
  State& s = state();
  s.pending += molPerSecond;
  arm(s);
}

void Fizz::settle(double nowMs) {
  State& s = state();
  const double dt = s.lastMs >= 0 && nowMs > s.lastMs ? std::min(nowMs - s.lastMs, 200.0) : kFrameMs;
  s.lastMs = nowMs;
  const double want = s.pending;
  s.pending = 0;
  const double k = 1 - std::exp(-dt / (want > s.heard ? kRiseMs : kFallMs));
  s.heard += (want - s.heard) * k;
  if (s.heard < kQuietest) {
    s.heard = 0;
    if (s.playing) {
      SoundBot::streamStop(kSparse);
      SoundBot::streamStop(kDense);
      s.playing = false;
    }
    return;
  }
  s.playing = true;
  SoundBot::stream(kSparse, sparseVolume(s.heard));
  const double dense = denseVolume(s.heard);
  if (dense > 0.01) SoundBot::stream(kDense, dense);
  else SoundBot::streamStop(kDense);
  arm(s);  // and keeps easing down after the reports stop
}

void Fizz::reset() { state() = State{}; }

}  // namespace mixora
