// Pictures of the short-lived effects: the smoke puff, the spark, the frost and the
// frames of the scripted flame and smoke pieces. Each draws into a node's graphics
// around (0, 0) at a small nominal size; the effect scales it. A tint (colour c,
// amount k) is baked into the colours, channel by channel (1 - k)·v + k·c, so the
// picture needs no tint layer.
#pragma once
#include <cstdint>

#include "engine/Graphics.h"

namespace mixora::art::effects {

struct Tint {
  uint32_t color = 0;
  double amount = 0;
};
uint32_t tinted(uint32_t v, const Tint& t);

// A deterministic stream of numbers in [0, 1) for the irregular shapes, so that a
// picture redrawn with the same seed comes out the same.
class Wobble {
 public:
  explicit Wobble(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {}
  double next();

 private:
  uint32_t s_;
};

// Nominal 40 x 40: a soft cloud of overlapping lobes, densest in the middle.
constexpr double kSmokeSize = 40;
void drawSmokePuff(engine::Graphics& g, uint32_t seed, const Tint& t = {});

// Nominal 10 x 10: a white-hot core with four rays and a warm glow.
constexpr double kSparkSize = 10;
void drawSpark(engine::Graphics& g, const Tint& t = {});

// Nominal 50 x 50: a soft mist of rime over a freezing liquid; grown (0..1) is how
// far it has spread.
constexpr double kFrostSize = 50;
void drawFrost(engine::Graphics& g, uint32_t seed, double grown, const Tint& t = {});

// Frames of the scripted pieces, each in a nominal 40 x 40 box (kept by a
// transparent square so that sizing by width and height stays steady).
constexpr double kPieceSize = 40;
void paintFlameDot(engine::Graphics& g, int frame);       // 19 frames, shows on 10..19
void paintFlameDotOuter(engine::Graphics& g, int frame);  // 41 frames, shows on 11..40
void paintFlameDotBurst(engine::Graphics& g, int frame);  // 7 frames
void paintSmokeLayer(engine::Graphics& g, int frame);     // 67 frames, 35..67 loop
void paintSmokeStar(engine::Graphics& g, int frame);      // 48 frames
void paintSmokyFlame(engine::Graphics& g, int frame);     // 78 frames, 35..78 loop
void paintIgnitionFlicker(engine::Graphics& g, int frame);  // 13 frames, 5..13 loop

}  // namespace mixora::art::effects
