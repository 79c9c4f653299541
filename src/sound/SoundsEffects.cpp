// Fire, explosions, solids striking things, and the tools.
#include <algorithm>

#include "sound/RecipeKit.h"
#include "sound/Recipes.h"

namespace mixora::recipes {

using synth::addMode;
using synth::addTick;

Buffer burnSmall() {
  Noise n(201);
  // Long enough that the crackles never settle into a beat.
  double len = 6.0;
  Buffer b = synth::silence(len);
  // A small flame: a soft flickering roar, a breathy top and dry crackles. The roar
  // sits in the low middle, where a phone's speaker still carries it; the deep part
  // of a real flame's rumble would be lost there.
  Wobble flicker(n, 7), flutter(n, 23);
  addNoise(b, n, 0, len, Band::Pass, 0.5, [](double) { return 850.0; },
           [&](double) { return 0.7 * (0.65 + 0.25 * flicker.next() + 0.1 * flutter.next()); });
  addNoise(b, n, 0, len, Band::Low, 0.6, [](double) { return 320.0; },
           [&](double) { return 0.25 * (0.7 + 0.3 * flicker.next()); });
  addNoise(b, n, 0, len, Band::Pass, 0.8, [](double) { return 2600.0; },
           [](double) { return 0.09; });
  synth::darken(b, 3500);  // the roar only; the crackles below stay crisp
  double t = -0.01;
  while (t < len) {
    double amp = n.uniform();
    amp = 0.05 + 0.6 * amp * amp * amp;
    addTick(b, n, t, n.range(1400, 5200), 1.2, n.range(0.0004, 0.0018), amp);
    if (amp > 0.35) addMode(b, t, n.range(500, 800), 0.008, amp * 0.3);
    t += -std::log(1 - n.uniform()) / 28;
  }
  return b;
}

Buffer light() {
  Noise n(211);
  double len = 1.1;
  Buffer b = synth::silence(len);
  // Match strike: a gritty scratch, the flare of the head, then a soft flame.
  Wobble grit(n, 250);
  addNoise(b, n, 0, 0.14, Band::Pass, 1.3, [](double t) { return 3000 + 6000 * t; },
           [&](double t) {
             double g = grit.next();
             return 0.6 * swell(t, 0.01, 0.1, 0.02) * (g > 0 ? g : 0.1);
           });
  addNoise(b, n, 0.07, len, Band::Low, 0.8, [](double t) { return 700 + 6000 * std::exp(-t / 0.08); },
           [](double t) { return 0.9 * synth::ad(t, 0.015, 0.14); });
  addNoise(b, n, 0.15, len, Band::Low, 0.6, [](double) { return 450.0; },
           [](double t) { return 0.25 * swell(t, 0.1, 0.35, 0.2); });
  for (int k = 0; k < 9; ++k) {
    addTick(b, n, n.range(0.1, 0.8), n.range(1500, 4500), 1.2, 0.0008, n.range(0.05, 0.25));
  }
  return b;
}

// A blast as a phone can play it: its body is a roar of noise between about 200 and
// 2,000 Hz, where a small speaker has its output; the crack of the front sits above
// it and a short low thump under it, never the bulk of the energy.
Buffer explosion(int size) {
  static const double kLen[] = {1.1, 1.7, 2.6};
  static const double kBurst[] = {0.08, 0.14, 0.22};
  static const double kTail[] = {0.22, 0.42, 0.75};
  Noise n(221 + size);
  double len = kLen[size];
  Buffer b = synth::silence(len);
  double burst = kBurst[size], tail = kTail[size];
  // The crack of the front: bright and over in a few tens of milliseconds.
  addNoise(b, n, 0, 0.12, Band::High, 0.7, [](double) { return 2200.0; },
           [](double t) { return 0.5 * synth::ad(t, 0.0008, 0.01); });
  // The body: a wide band that starts high and falls as the blast opens out.
  Wobble growl(n, 13);
  addNoise(b, n, 0.001, len, Band::Pass, 0.55,
           [burst](double t) { return 380 + 900 * std::exp(-t / (burst * 1.5)); },
           [&, burst, tail](double t) {
             return 1.6 * synth::ad(t, 0.002, burst) * (0.85 + 0.15 * growl.next()) +
                    0.7 * swell(t, 0.02, 0.04, tail) * (0.75 + 0.25 * growl.next());
           });
  // A lower roar under it, around 250 Hz, rolling as it dies.
  Wobble roll(n, 7);
  addNoise(b, n, 0.004, len, Band::Pass, 0.8, [size](double) { return 260.0 - 20 * size; },
           [&, tail](double t) { return 0.6 * swell(t, 0.01, 0.05, tail) * (0.7 + 0.3 * roll.next()); });
  // The thump: short, with harmonics a small speaker can carry.
  Buffer thump = synth::silence(0.5);
  synth::Osc o;
  double hz = 0;
  for (size_t i = 0; i < thump.size(); ++i) {
    double t = double(i) / kRate;
    if ((i & 15) == 0) hz = 55 + (110 - 10 * size) * std::exp(-t / 0.05);
    thump[i] = static_cast<float>(o.soft(hz, 5, 0.7) * synth::ad(t, 0.003, 0.06 + 0.02 * size));
  }
  for (float& v : thump) v = static_cast<float>(std::tanh(3 * v) / std::tanh(3.0));
  synth::mix(b, thump, 0, 0.18);
  // Falling debris: hard bits landing, some ringing as glass or stone, heard from
  // across the room rather than at the ear.
  {
    Buffer debris = synth::silence(len);
    double t = 0.06;
    while (t < len * 0.8) {
      double fade = std::exp(-t / (tail * 1.2));
      double amp = n.range(0.08, 0.4) * fade;
      addTick(debris, n, t, n.range(900, 4500), 1.1, n.range(0.0006, 0.003), amp);
      if (n.uniform() < 0.3) addMode(debris, t, n.range(1800, 4200), n.range(0.01, 0.03), amp * 0.4);
      t += -std::log(1 - n.uniform()) / (14.0 + 12.0 * size);
    }
    synth::darken(debris, 3500);
    synth::mix(b, debris, 0, 1.2);
  }
  // Heard through the air of a room, the top of a blast is soft.
  synth::darken(b, 4500);
  synth::room(b, 0.25 + 0.05 * size, 0.9);
  return b;
}

// A gas cloud lighting up: a soft-fronted "whoomp" whose band opens and closes, with
// an airy rush behind it; the same phone-sized body as a blast.
Buffer explosionGas() {
  Noise n(231);
  double len = 1.8;
  Buffer b = synth::silence(len);
  Wobble g(n, 11);
  addNoise(b, n, 0, len, Band::Pass, 0.6,
           [](double t) { return 300 + 1300 * std::sin(kPi * std::min(1.0, t / 0.3)) * std::exp(-t / 0.22); },
           [&](double t) { return 1.4 * synth::ad(t, 0.025, 0.2) * (0.85 + 0.15 * g.next()); });
  addNoise(b, n, 0.01, len, Band::Pass, 0.8, [](double) { return 280.0; },
           [](double t) { return 0.5 * swell(t, 0.04, 0.08, 0.3); });
  Buffer thump = synth::silence(0.6);
  synth::Osc o;
  double hz = 0;
  for (size_t i = 0; i < thump.size(); ++i) {
    double t = double(i) / kRate;
    if ((i & 15) == 0) hz = 60 + 60 * std::exp(-t / 0.08);
    thump[i] = static_cast<float>(o.soft(hz, 5, 0.7) * synth::ad(t, 0.02, 0.09));
  }
  for (float& v : thump) v = static_cast<float>(std::tanh(3 * v) / std::tanh(3.0));
  synth::mix(b, thump, 0, 0.15);
  Wobble w(n, 9);
  Buffer rush = synth::silence(len);
  addNoise(rush, n, 0.05, len, Band::Pass, 0.6, [](double) { return 1400.0; },
           [&](double t) { return 0.35 * swell(t, 0.08, 0.12, 0.3) * (0.7 + 0.3 * w.next()); });
  synth::darken(rush, 4000);
  synth::mix(b, rush, 0, 1);
  synth::room(b, 0.3, 0.9);
  return b;
}

namespace {

// A small hard piece striking: a sharp contact click and inharmonic partials of a
// struck bar that die fast, so it reads as a clink, not a note.
void clink(Buffer& b, Noise& n, double at, double hz, double amp) {
  static const double kRatio[] = {1.0, 2.76, 5.40, 8.93, 13.3};
  static const double kDecay[] = {0.035, 0.022, 0.014, 0.009, 0.006};
  static const double kAmp[] = {0.7, 0.55, 0.4, 0.25, 0.15};
  addNoise(b, n, at, at + 0.05, Band::Pass, 0.9, [](double) { return 5000.0; },
           [amp](double t) { return amp * 3.0 * synth::ad(t, 0.0003, 0.004); });
  addTick(b, n, at + 0.0005, 9000, 0.9, 0.0008, amp * 0.6);
  double detune = n.range(0.98, 1.02);
  for (int k = 0; k < 5; ++k) addMode(b, at, hz * kRatio[k] * detune, kDecay[k] * 0.5, amp * kAmp[k] * 0.15);
  // The piece settles with a quick rattle.
  for (int k = 1; k <= 3; ++k) addTick(b, n, at + 0.012 * k + n.range(0, 0.004), 4500, 0.8, 0.001, amp * 0.5 / k);
}

// A knock on stone or wood: a puff of mid noise and quickly damped, spread
// partials, bright enough to be heard on a small speaker.
void knock(Buffer& b, Noise& n, double at, double hz, double amp) {
  addNoise(b, n, at, at + 0.09, Band::Pass, 1.0, [](double t) { return 2000 - 6000 * t; },
           [amp](double t) { return amp * 3.5 * synth::ad(t, 0.0006, 0.014); });
  addTick(b, n, at, 3200, 0.8, 0.0015, amp * 0.6);
  addMode(b, at, hz, 0.016, amp * 0.25);
  addMode(b, at, hz * 2.63, 0.01, amp * 0.2);
  addMode(b, at, hz * 4.1, 0.006, amp * 0.15);
  addMode(b, at, hz * 6.7, 0.004, amp * 0.1);
}

}  // namespace

// A lump hit is played softly (0.1), so a single strike would be a click lost in
// the loudness window: the piece bounces and chatters as it settles, which carries.
Buffer hitMetal() {
  Noise n(241);
  Buffer b = synth::silence(0.25);
  clink(b, n, 0.001, 1720, 1.0);
  clink(b, n, 0.034, 1745, 0.6);
  clink(b, n, 0.071, 1700, 0.4);
  clink(b, n, 0.102, 1730, 0.25);
  addNoise(b, n, 0.001, 0.16, Band::Pass, 1.2, [](double) { return 4300.0; },
           [](double t) { return 0.8 * synth::ad(t, 0.002, 0.05); });
  synth::room(b, 0.06, 0.4);
  return b;
}

Buffer hitNonmetal() {
  Noise n(242);
  Buffer b = synth::silence(0.3);
  knock(b, n, 0.001, 610, 1.0);
  knock(b, n, 0.041, 640, 0.5);
  knock(b, n, 0.083, 600, 0.3);
  synth::room(b, 0.08, 0.5);
  return b;
}

Buffer fallMetal() {
  Noise n(243);
  Buffer b = synth::silence(0.85);
  clink(b, n, 0.001, 1540, 1.0);
  clink(b, n, 0.19, 1555, 0.45);
  clink(b, n, 0.32, 1548, 0.2);
  synth::room(b, 0.12, 0.6);
  return b;
}

Buffer fallNonmetal() {
  Noise n(244);
  Buffer b = synth::silence(0.55);
  knock(b, n, 0.001, 480, 1.0);
  knock(b, n, 0.13, 530, 0.45);
  knock(b, n, 0.21, 505, 0.2);
  synth::room(b, 0.1, 0.6);
  return b;
}

namespace {

// Glass against glass or plastic: a hard click, then the shell's own partials, which
// are not harmonics of one another, so the knock rings as glass rather than as a note.
// Each partial holds about the same energy (the higher ones louder but shorter) and
// dies within a few tens of milliseconds.
void glassKnock(Buffer& b, Noise& n, double at, double hz, double amp) {
  static const double kRatio[] = {1.0, 1.47, 2.32, 3.16, 4.25, 5.53};
  static const double kDecay[] = {0.022, 0.018, 0.014, 0.011, 0.008, 0.006};
  static const double kWeight[] = {1.0, 1.0, 0.9, 0.8, 0.7, 0.6};
  addNoise(b, n, at, at + 0.03, Band::High, 0.8, [](double) { return 2600.0; },
           [amp](double t) { return amp * 2.6 * synth::ad(t, 0.0002, 0.0012); });
  addTick(b, n, at, 6500, 0.9, 0.0006, amp * 0.7);
  for (int k = 0; k < 6; ++k) addMode(b, at, hz * kRatio[k], kDecay[k], amp * kWeight[k] * 0.06 / std::sqrt(kDecay[k]),
                                      0.0003);
  // The lid's own body: a short dull knock under the ring.
  addNoise(b, n, at, at + 0.05, Band::Pass, 1.1, [](double) { return 750.0; },
           [amp](double t) { return amp * 1.1 * synth::ad(t, 0.0005, 0.006); });
}

}  // namespace

Buffer cap() {
  Noise n(251);
  Buffer b = synth::silence(0.3);
  glassKnock(b, n, 0.002, 1900, 1.0);
  synth::room(b, 0.1, 0.4);
  return b;
}

Buffer uncap() {
  Noise n(252);
  Buffer b = synth::silence(0.35);
  // A soft pop as the seal lets go: a puff of air whose band falls, not a tone.
  addNoise(b, n, 0.002, 0.1, Band::Pass, 2.2, [](double t) { return 500 + 900 * std::exp(-t / 0.012); },
           [](double t) { return 1.6 * synth::ad(t, 0.0015, 0.016); });
  addTick(b, n, 0.002, 2500, 0.8, 0.0012, 0.4);
  glassKnock(b, n, 0.03, 2300, 0.3);
  synth::room(b, 0.1, 0.4);
  return b;
}

Buffer capOn() {
  Noise n(253);
  Buffer b = synth::silence(0.4);
  // Sliding into place and latching: a light knock, then a firmer one.
  glassKnock(b, n, 0.002, 1700, 0.45);
  glassKnock(b, n, 0.045, 2150, 1.0);
  synth::room(b, 0.12, 0.45);
  return b;
}

Buffer capOff() {
  Noise n(254);
  Buffer b = synth::silence(0.38);
  glassKnock(b, n, 0.002, 1950, 0.8);
  glassKnock(b, n, 0.05, 1500, 0.4);
  addNoise(b, n, 0.05, 0.3, Band::Pass, 1.2, [](double t) { return 2500 - 4000 * t; },
           [](double t) { return 0.12 * swell(t, 0.03, 0.05, 0.04); });
  synth::room(b, 0.1, 0.45);
  return b;
}

Buffer antiG() {
  double len = 2.1;
  Buffer b = synth::silence(len);
  // A field powering up: two detuned voices climbing two octaves, a wobble that
  // grows with them, and a filter that opens as they rise.
  synth::Osc a, c(0.3), top(0.6);
  synth::Svf f;
  double hz = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    if ((i & 15) == 0) {
      double u = std::min(1.0, t / 1.25);
      double vib = 1 + 0.012 * u * std::sin(2 * kPi * 6.5 * t);
      hz = 170 * std::exp2(2 * u * u * (3 - 2 * u)) * vib;
      if ((i & 31) == 0) f.set(hz * 3.5, 0.9);
    }
    double v = 0.5 * a.soft(hz, 8, 0.7) + 0.5 * c.soft(hz * 1.006, 8, 0.7) + 0.25 * top.sine(hz * 2);
    b[i] = static_cast<float>(f.lp(static_cast<float>(v)) * swell(t, 0.18, 1.2, 0.12));
  }
  synth::room(b, 0.25, 0.8);
  return b;
}

Buffer blender() {
  Noise n(271);
  double len = 3.0;  // long enough not to be heard coming round
  Buffer b = synth::silence(len);
  // The motor hums as narrow bands of noise on its harmonics rather than pure
  // tones, so copies overlapping at the loop's ends never cancel.
  static const double kHarm[] = {1, 2, 3, 4, 6, 8};
  static const double kAmp[] = {1.0, 0.8, 0.55, 0.45, 0.3, 0.2};
  for (int k = 0; k < 6; ++k) {
    double h = kHarm[k];
    addNoise(b, n, 0, len, Band::Pass, 40, [h](double) { return 148.0 * h; },
             [k](double) { return kAmp[k] * 1.2; });
  }
  Wobble churn(n, 11);
  addNoise(b, n, 0, len, Band::Pass, 1.5, [](double) { return 2600.0; },
           [&](double) { return 0.12 * (0.8 + 0.2 * churn.next()); });
  addNoise(b, n, 0, len, Band::Low, 0.7, [](double) { return 400.0; },
           [&](double t) { return 0.35 * (0.75 + 0.25 * std::sin(2 * kPi * 9 * t + churn.next())); });
  return b;
}

Buffer swipe() {
  Noise n(281);
  Buffer b = synth::silence(0.15);
  addNoise(b, n, 0, 0.15, Band::Pass, 1.3, [](double t) { return 900 * std::exp2(t / 0.07); },
           [](double t) { return std::pow(std::sin(kPi * std::min(1.0, t / 0.13)), 2); });
  synth::darken(b, 5000);
  return b;
}

}  // namespace mixora::recipes
