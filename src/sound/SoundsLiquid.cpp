// Water, pouring, boiling, steam and ice. Liquid sounds are mostly bubbles: small
// air pockets ringing with a rising pitch, over a bed of filtered noise.
#include <algorithm>

#include "sound/RecipeKit.h"
#include "sound/Recipes.h"

namespace mixora::recipes {

using synth::addBubble;
using synth::addBubbles;
using synth::addMode;
using synth::addTick;
using synth::BubbleCloud;

Buffer drip(int variant) {
  static const double kHz[] = {1150, 1420, 930, 1700};
  static const double kDecay[] = {0.028, 0.024, 0.032, 0.02};
  Noise n(101 + variant);
  Buffer b = synth::silence(0.38);
  double f = kHz[variant & 3];
  // The drop meets the surface with a faint tap, then the trapped bubble rings.
  addTick(b, n, 0.002, 3200, 0.9, 0.0015, 0.25);
  addBubble(b, 0.004, f, 16 + 2 * variant, kDecay[variant & 3], 1.0);
  addBubble(b, 0.035 + 0.006 * variant, f * 1.85, 6, 0.012, 0.18);
  addNoise(b, n, 0.002, 0.1, Band::Pass, 1.2, [](double) { return 2500.0; },
           [](double t) { return 0.06 * synth::ad(t, 0.002, 0.015); });
  synth::room(b, 0.12, 0.45);
  return b;
}

Buffer touchDrip() {
  Noise n(111);
  Buffer b = synth::silence(0.3);
  // A fingertip on the surface: a wet tap, the small bubble it traps and a second,
  // smaller one as the skin of water closes.
  addTick(b, n, 0.002, 2200, 0.8, 0.002, 0.45);
  addBubble(b, 0.004, 780, 12, 0.018, 0.65);
  addBubble(b, 0.03, 1340, 9, 0.012, 0.45);
  synth::room(b, 0.1, 0.4);
  return b;
}

Buffer waterlap(int variant) {
  static const double kLen[] = {0.65, 0.75, 0.65};
  Noise n(121 + variant);
  double len = kLen[variant % 3];
  Buffer b = synth::silence(len);
  // A wave runs up the glass and falls back: a band of noise that swells and
  // dips in pitch, then a smaller echo of it off the far wall.
  for (int k = 0; k < 2; ++k) {
    double at = k * (0.16 + 0.03 * variant);
    double g = k ? 0.45 : 1.0;
    double base = 520 + 90 * variant;
    Wobble w(n, 18);
    addNoise(b, n, at, len, Band::Pass, 0.9,
             [base](double t) { return base * (1.0 + 1.4 * std::exp(-t / 0.06)) + 200 * t; },
             [g, &w](double t) { return g * swell(t, 0.05, 0.07, 0.09) * (0.75 + 0.25 * w.next()); });
  }
  synth::darken(b, 2400);
  BubbleCloud c;
  c.rate = 110;
  c.loHz = 300;
  c.hiHz = 1200;
  c.loDecay = 0.008;
  c.hiDecay = 0.025;
  c.loAmp = 0.03;
  c.hiAmp = 0.3;
  addBubbles(b, n, 0.03, len * 0.5, c);
  synth::room(b, 0.1, 0.5);
  return b;
}

Buffer shake(int variant) {
  Noise n(131 + variant);
  double len = 0.9 + 0.1 * variant;
  Buffer b = synth::silence(len);
  // Liquid thrown against the walls: two heavy slops, a spray of droplets and
  // bubbles, and a faint knock of the vessel itself.
  for (int k = 0; k < 2; ++k) {
    double at = k * (0.22 + 0.05 * variant);
    double g = k ? 0.6 : 1.0;
    Wobble w(n, 25);
    addNoise(b, n, at, len, Band::Pass, 0.7,
             [variant](double t) { return (700 + 120 * variant) * (1.0 + 2.0 * std::exp(-t / 0.05)); },
             [g, &w](double t) { return g * swell(t, 0.03, 0.06, 0.13) * (0.7 + 0.3 * w.next()); });
    BubbleCloud c;
    c.rate = 320;
    c.loHz = 450;
    c.hiHz = 2800;
    c.loDecay = 0.004;
    c.hiDecay = 0.02;
    c.loAmp = 0.02;
    c.hiAmp = 0.2 * g;
    addBubbles(b, n, at + 0.02, at + 0.22, c);
    addMode(b, at + 0.01, 1250 + 60 * variant, 0.03, 0.05 * g);
    addMode(b, at + 0.01, 2950 + 90 * variant, 0.02, 0.03 * g);
  }
  synth::darken(b, 3200);
  synth::room(b, 0.12, 0.55);
  return b;
}

Buffer putdownLiquid() {
  Noise n(141);
  Buffer b = synth::silence(0.6);
  // A body of liquid dropping in: the bright slap of the surface, the crown of
  // spray breaking up into droplets, and a short bloop under it.
  addNoise(b, n, 0.0, 0.25, Band::High, 0.7, [](double t) { return 2500 + 3000 * std::exp(-t / 0.03); },
           [](double t) { return 0.55 * synth::ad(t, 0.002, 0.035); });
  addNoise(b, n, 0.004, 0.45, Band::Pass, 0.9, [](double t) { return 1800 - 900 * std::min(1.0, t / 0.3); },
           [](double t) { return 0.35 * synth::ad(t, 0.008, 0.07); });
  addBubble(b, 0.01, 300, 7, 0.045, 0.5);
  for (int k = 0; k < 16; ++k) {
    double t = n.range(0.03, 0.35);
    addBubble(b, t, n.range(900, 3200), n.range(4, 14), n.range(0.004, 0.012),
              n.range(0.05, 0.22) * std::exp(-t / 0.2));
    addTick(b, n, t, n.range(3500, 7000), 1.0, 0.0006, n.range(0.03, 0.12));
  }
  synth::room(b, 0.12, 0.5);
  return b;
}

namespace {

// A running stream of liquid: a turbulent band of noise, a low splash body and a
// steady rain of small bubbles, all stationary so the ends can overlap.
Buffer stream(uint32_t seed, double len, double bandHz, double bodyHz, double body,
              const BubbleCloud& c) {
  Noise n(seed);
  Buffer b = synth::silence(len);
  Wobble pitch(n, 3), level(n, 14);
  addNoise(b, n, 0, len, Band::Pass, 0.8, [&](double) { return bandHz * (1 + 0.25 * pitch.next()); },
           [&](double) { return 0.22 * (0.75 + 0.25 * level.next()); });
  Wobble slosh(n, 6);
  addNoise(b, n, 0, len, Band::Low, 0.7, [bodyHz](double) { return bodyHz; },
           [&](double) { return body * (0.7 + 0.3 * slosh.next()); });
  addBubbles(b, n, -0.05, len, c);
  // Water heard from a little way off has little air above a few kHz.
  synth::darken(b, 4500);
  return b;
}

}  // namespace

Buffer pour() {
  BubbleCloud c;
  c.rate = 260;
  c.loHz = 550;
  c.hiHz = 2600;
  c.loDecay = 0.004;
  c.hiDecay = 0.014;
  c.loAmp = 0.02;
  c.hiAmp = 0.16;
  return stream(151, 3.2, 1600, 350, 0.35, c);
}

Buffer pourIn() {
  BubbleCloud c;
  c.rate = 300;
  c.loHz = 320;
  c.hiHz = 1600;
  c.loDecay = 0.006;
  c.hiDecay = 0.02;
  c.loAmp = 0.02;
  c.hiAmp = 0.18;
  return stream(152, 3.2, 1100, 260, 0.45, c);
}

Buffer pourFast(int size) {
  static const double kLen[] = {0.85, 1.15, 1.6};
  Noise n(161 + size);
  double len = kLen[size];
  Buffer b = synth::silence(len);
  double hold = len * 0.45;
  double band = 1700 - 350 * size;
  // A gush: the stream swells in, runs and thins out, ending in a few glugs.
  Wobble pitch(n, 4), level(n, 16);
  auto env = [&](double t) { return swell(t, 0.07, hold, len * 0.16) * (0.75 + 0.25 * level.next()); };
  addNoise(b, n, 0, len, Band::Pass, 0.7,
           [&](double t) { return band * (1 + 0.2 * pitch.next()) * (1 - 0.25 * t / len); },
           [&](double t) { return 0.3 * env(t); });
  Wobble slosh(n, 7);
  addNoise(b, n, 0, len, Band::Low, 0.7, [size](double) { return 300.0 - 40 * size; },
           [&](double t) { return 0.5 * swell(t, 0.07, hold, len * 0.16) * (0.7 + 0.3 * slosh.next()); });
  BubbleCloud c;
  c.rate = 380;
  c.loHz = 450 - 80 * size;
  c.hiHz = 2400 - 300 * size;
  c.loDecay = 0.005;
  c.hiDecay = 0.02;
  c.loAmp = 0.02;
  c.hiAmp = 0.2;
  addBubbles(b, n, 0.02, hold + 0.1, c);
  for (int k = 0; k < 2 + size; ++k) {
    addBubble(b, hold + 0.05 + 0.09 * k, n.range(160, 260) - 20 * size, 5, 0.035, 0.35);
  }
  synth::darken(b, 3800);
  synth::room(b, 0.1, 0.55);
  return b;
}

Buffer boil() {
  Noise n(171);
  // Long enough that its bubbles do not come round again as a rhythm.
  double len = 7.0;
  Buffer b = synth::silence(len);
  // A rolling rumble under bursting bubbles of every size.
  Wobble roll(n, 5);
  addNoise(b, n, 0, len, Band::Low, 0.8, [](double) { return 220.0; },
           [&](double) { return 0.4 * (0.65 + 0.35 * roll.next()); });
  addNoise(b, n, 0, len, Band::Pass, 0.7, [](double) { return 4000.0; },
           [](double) { return 0.008; });
  BubbleCloud big;
  big.rate = 45;
  big.loHz = 160;
  big.hiHz = 520;
  big.loRise = 3;
  big.hiRise = 9;
  big.loDecay = 0.015;
  big.hiDecay = 0.04;
  big.loAmp = 0.08;
  big.hiAmp = 0.45;
  addBubbles(b, n, -0.1, len, big);
  // The small bubbles are what a phone's speaker carries of a boil: many of them,
  // so the bed is dense there rather than peaky in the lows it drops.
  BubbleCloud small;
  small.rate = 170;
  small.loHz = 500;
  small.hiHz = 1600;
  small.loDecay = 0.006;
  small.hiDecay = 0.018;
  small.loAmp = 0.05;
  small.hiAmp = 0.3;
  addBubbles(b, n, -0.05, len, small);
  for (double t = -std::log(1 - n.uniform()) / 30; t < len; t += -std::log(1 - n.uniform()) / 30) {
    addTick(b, n, t, n.range(1500, 3500), 1.5, 0.0008, n.range(0.05, 0.2));
  }
  return b;
}

namespace {

// Gas coming out of a liquid: bubbles bursting at the surface as a crackle of tiny
// ticks between 2 and 8 kHz, some of them ringing briefly as small bubbles, over a
// thin hiss. `rate` bursts a second.
Buffer fizz(uint32_t seed, double rate, double hiss) {
  Noise n(seed);
  double len = 4.0;  // long enough not to be heard coming round
  Buffer b = synth::silence(len);
  Wobble w(n, 5);
  addNoise(b, n, 0, len, Band::Pass, 0.7, [](double) { return 5200.0; },
           [&](double) { return hiss * (0.8 + 0.2 * w.next()); });
  double t = -0.01;
  while (t < len) {
    double u = n.uniform();
    double amp = 0.04 + 0.5 * u * u * u;  // mostly tiny, now and then a louder pop
    double hz = 2000 * std::exp2(2 * n.uniform());
    addTick(b, n, t, hz, 1.4, n.range(0.0002, 0.0008), amp);
    if (n.uniform() < 0.12) addBubble(b, t, n.range(1800, 4200), n.range(6, 14), n.range(0.002, 0.005), amp * 0.5);
    // The bursts come in little runs, as a bubble raft breaks up.
    t += -std::log(1 - n.uniform()) / (rate * (0.6 + 0.8 * (0.5 + 0.5 * w.next())));
  }
  return b;
}

}  // namespace

Buffer fizzSparse() { return fizz(185, 160, 0.012); }
Buffer fizzDense() { return fizz(186, 1400, 0.05); }

Buffer steamImpact() {
  Noise n(181);
  double len = 1.4;
  Buffer b = synth::silence(len);
  // A hot body hitting water: a sharp hiss that thins to a sizzle.
  Wobble w(n, 30);
  addNoise(b, n, 0, len, Band::High, 0.7, [](double t) { return 2800 + 2000 * t; },
           [&](double t) { return 0.5 * synth::ad(t, 0.012, 0.28) * (0.7 + 0.3 * w.next()); });
  addNoise(b, n, 0, len, Band::Pass, 1.0, [](double) { return 1500.0; },
           [](double t) { return 0.3 * synth::ad(t, 0.01, 0.12); });
  double t = 0.01;
  while (t < len - 0.1) {
    double rate = 400 * std::exp(-t / 0.35) + 15;
    addTick(b, n, t, n.range(3000, 7500), 1.2, n.range(0.0003, 0.001),
            n.range(0.1, 0.6) * std::exp(-t / 0.4));
    t += -std::log(1 - n.uniform()) / rate;
  }
  for (int k = 0; k < 3; ++k) addBubble(b, 0.05 + 0.07 * k, n.range(500, 900), 8, 0.02, 0.15);
  return b;
}

Buffer freeze() {
  Noise n(191);
  double len = 1.9;
  Buffer b = synth::silence(len);
  // Ice spreading: crackles that thicken then die away, glassy tinkles and a
  // thin cold shimmer.
  double t = 0.01;
  while (t < len - 0.15) {
    double u = t / (len - 0.15);
    double rate = 8 + 80 * std::sin(kPi * std::min(1.0, u * 1.3));
    double amp = n.range(0.05, 0.5) * (1 - 0.6 * u);
    addTick(b, n, t, n.range(2500, 8000), 1.5, n.range(0.0002, 0.0009), amp);
    if (n.uniform() < 0.15) addMode(b, t, n.range(350, 700), 0.012, amp * 0.25);
    t += -std::log(1 - n.uniform()) / rate;
  }
  for (int k = 0; k < 11; ++k) {
    double at = n.range(0.05, 1.1);
    addMode(b, at, n.range(3200, 7200), n.range(0.05, 0.16), n.range(0.03, 0.1), 0.002);
  }
  addNoise(b, n, 0, len, Band::Pass, 6, [](double t) { return 6000 + 1500 * t; },
           [](double t) { return 0.05 * swell(t, 0.25, 0.5, 0.3); });
  synth::room(b, 0.2, 0.6);
  return b;
}

}  // namespace mixora::recipes
