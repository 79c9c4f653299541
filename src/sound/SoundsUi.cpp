// Interface sounds: soft chimes, ticks and whooshes with gentle onsets.
#include <algorithm>

#include "sound/RecipeKit.h"
#include "sound/Recipes.h"

namespace mixora::recipes {

using synth::addBell;
using synth::addBubble;
using synth::addMode;
using synth::addTick;

namespace {

// A soft note with a short glide into pitch, for the pairing signals: a few
// harmonics, so that it is a voice rather than a bare sine.
void glideNote(Buffer& b, double at, double from, double to, double decay, double amp) {
  synth::Osc o;
  int s0 = synth::frames(at);
  int len = synth::frames(decay * 7);
  double hz = from;
  int taper = len / 5;
  for (int i = 0; i < len && s0 + i < static_cast<int>(b.size()); ++i) {
    double t = double(i) / kRate;
    if ((i & 15) == 0) hz = to + (from - to) * std::exp(-t / 0.025);
    double v = o.soft(hz, 5, 0.7);
    double env = synth::ad(t, 0.006, decay) * (len - i < taper ? double(len - i) / taper : 1.0);
    b[s0 + i] += static_cast<float>(amp * v * env);
  }
}

void whoosh(Buffer& b, Noise& n, double len, double fromHz, double toHz) {
  addNoise(b, n, 0, len, Band::Pass, 1.6,
           [=](double t) { return fromHz * std::pow(toHz / fromHz, std::min(1.0, t / len)); },
           [=](double t) {
             double u = std::min(1.0, t / len);
             return std::pow(std::sin(kPi * u), 2) * (1 - 0.3 * u);
           });
}

}  // namespace

Buffer pickupLiquid() {
  Buffer b = synth::silence(0.3);
  addBubble(b, 0.003, 520, 12, 0.025, 1.0);
  addBubble(b, 0.05, 820, 7, 0.025, 0.45);
  synth::room(b, 0.12, 0.45);
  return b;
}

Buffer pickupGas() {
  Noise n(302);
  Buffer b = synth::silence(0.45);
  addNoise(b, n, 0, 0.45, Band::Pass, 1.4, [](double t) { return 900 + 6000 * t; },
           [](double t) { return synth::ad(t, 0.04, 0.07); });
  addMode(b, 0.01, 1180, 0.06, 0.05, 0.02);
  return b;
}

Buffer pickupNonmetal() {
  Noise n(303);
  Buffer b = synth::silence(0.12);
  // A small solid lifted off a surface: a dry tap, nothing that rings.
  addNoise(b, n, 0.001, 0.05, Band::Pass, 1.1, [](double t) { return 2600 - 12000 * t; },
           [](double t) { return 2.5 * synth::ad(t, 0.0005, 0.006); });
  addMode(b, 0.001, 930, 0.005, 0.1, 0.0005);
  addMode(b, 0.001, 2170, 0.004, 0.08, 0.0005);
  addMode(b, 0.001, 3610, 0.003, 0.06, 0.0005);
  return b;
}

Buffer begin() {
  Buffer b = synth::silence(3.2);
  // A welcoming rising chord over a warm pad.
  static const double kNote[] = {523.25, 659.26, 783.99, 1046.5};
  for (int k = 0; k < 4; ++k) addBell(b, 0.02 + 0.13 * k, kNote[k], 0.5 + 0.05 * k, 0.5, 0.006);
  synth::Osc lo, fifth(0.25);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double v = lo.soft(261.63, 4, 0.35) + 0.6 * fifth.soft(392.0, 3, 0.3);
    b[i] += static_cast<float>(0.18 * v * swell(t, 0.35, 0.9, 0.45));
  }
  synth::room(b, 0.35, 1.0);
  return b;
}

Buffer reagentOpen() {
  Noise n(321);
  Buffer b = synth::silence(0.7);
  whoosh(b, n, 0.4, 450, 3200);
  addBell(b, 0.3, 1318.5, 0.09, 0.12, 0.01);
  synth::room(b, 0.12, 0.4);
  return b;
}

Buffer reagentClose() {
  Noise n(322);
  Buffer b = synth::silence(0.65);
  whoosh(b, n, 0.32, 3000, 420);
  addMode(b, 0.3, 520, 0.02, 0.35, 0.002);
  synth::room(b, 0.12, 0.4);
  return b;
}

Buffer reagentCloseAuto() {
  Noise n(323);
  Buffer b = synth::silence(0.09);
  // A soft click, like a light switch: noise with a little inharmonic body.
  addNoise(b, n, 0.001, 0.04, Band::Pass, 1.3, [](double) { return 3400.0; },
           [](double t) { return 3.0 * synth::ad(t, 0.0004, 0.004); });
  addTick(b, n, 0.001, 6500, 0.9, 0.0006, 0.5);
  addMode(b, 0.001, 1330, 0.004, 0.08, 0.0004);
  addMode(b, 0.001, 2910, 0.003, 0.06, 0.0004);
  return b;
}

Buffer swapname() {
  Noise n(324);
  Buffer b = synth::silence(0.05);
  // One tooth of a soft ratchet: short and mostly noise, so 21 of them in a row
  // sound like a dial turning rather than a buzz.
  addNoise(b, n, 0.0005, 0.02, Band::Pass, 1.6, [](double) { return 4200.0; },
           [](double t) { return 2.5 * synth::ad(t, 0.0003, 0.0025); });
  addMode(b, 0.0005, 2430, 0.003, 0.1, 0.0003);
  addMode(b, 0.0005, 5710, 0.002, 0.06, 0.0003);
  return b;
}

Buffer info() {
  Buffer b = synth::silence(1.2);
  addBell(b, 0.01, 880.0, 0.18, 0.6);
  addBell(b, 0.12, 1318.5, 0.22, 0.5);
  synth::room(b, 0.22, 0.7);
  return b;
}

Buffer discovery() {
  Noise n(341);
  Buffer b = synth::silence(2.2);
  // A quick rising sparkle ending on the octave, with a glitter of high notes.
  static const double kNote[] = {783.99, 987.77, 1174.66, 1567.98};
  for (int k = 0; k < 4; ++k) addBell(b, 0.01 + 0.07 * k, kNote[k], 0.22 + 0.08 * k, 0.5);
  for (int k = 0; k < 14; ++k) {
    addMode(b, n.range(0.2, 0.8), n.range(2500, 5200), n.range(0.03, 0.08), n.range(0.03, 0.08), 0.003);
  }
  synth::room(b, 0.32, 0.8);
  return b;
}

Buffer helpFinish() {
  Buffer b = synth::silence(1.5);
  addBell(b, 0.01, 783.99, 0.22, 0.55);
  addBell(b, 0.14, 1046.5, 0.28, 0.55);
  synth::room(b, 0.28, 0.75);
  return b;
}

Buffer vivuroPaired() {
  Buffer b = synth::silence(1.0);
  glideNote(b, 0.01, 560, 659.26, 0.1, 0.6);
  glideNote(b, 0.14, 860, 987.77, 0.16, 0.6);
  synth::room(b, 0.25, 0.7);
  return b;
}

Buffer vivuroUnpaired() {
  Buffer b = synth::silence(1.0);
  glideNote(b, 0.01, 1080, 987.77, 0.1, 0.55);
  glideNote(b, 0.14, 720, 659.26, 0.16, 0.55);
  synth::room(b, 0.25, 0.7);
  return b;
}

}  // namespace mixora::recipes
