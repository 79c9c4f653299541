// Small objects that make the liquid look alive: splash drops, bubbles in and above
// the liquid, clouds of substance, a poured-in reagent's stream and the stream that
// arrives from the paired device. Each steps itself once per tick while on stage.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Clip.h"

namespace mixora {

class Liquid;
class Chem;

// Marks the liquid's particles, so the liquid can take them out of shared layers.
class LiquidParticle {
 public:
  virtual ~LiquidParticle() = default;
};

// A 12-frame splash, painted in one colour; removed after its last frame.
class LiquidDrop : public engine::Clip, public LiquidParticle {
 public:
  LiquidDrop(uint32_t color);
  void enterFrame() override;
  static constexpr int kFrames = 12;
};

class Bubble : public engine::Node, public LiquidParticle {
 public:
  explicit Bubble(std::weak_ptr<Liquid> liquid);
  double ysp = 0;  // rise speed, px per frame
  double yth = 0;  // surface level, px from the surface line
  double xsp = 0;  // sideways wander while it rises, px per frame
  double grow = 0;  // change of size per frame as it rises (a boiling bubble swells)
  bool fizz = false;  // one of a reaction's small bubbles, counted in fizzTotal
  bool burst = false;  // bursts through the surface (a boiling bubble) with a splash
  void enterFrame() override;
  void pop();
  uint64_t pictureKey() const override { return 1; }  // every bubble shows one picture

 private:
  std::weak_ptr<Liquid> liquid_;
  bool popped_ = false;
};

class AirBubble : public engine::Node, public LiquidParticle {
 public:
  AirBubble(std::weak_ptr<Liquid> liquid, uint32_t color);
  double sp = 0;   // speed
  double yth = 0;  // end height (px, screen y)
  bool inLiquid_ = false;  // born under the surface: it bursts there
  void enterFrame() override;
  uint64_t pictureKey() const override { return uint64_t{color_} << 8 | 2; }

 private:
  void end();
  std::weak_ptr<Liquid> liquid_;
  uint32_t color_;
  bool ended_ = false;
};

class SolutionEffect : public engine::Node, public LiquidParticle {
 public:
  SolutionEffect(uint32_t color, bool sinking);
  double ysp = 0, xsp = 0;
  bool isDown = false;
  void enterFrame() override;
};

// A fresh precipitate's haze: it spreads through the liquid in the substance's colour,
// hangs there (20 to 60 s by the size of its grains), then sinks and thins out as the
// grains settle. Counted in the liquid's turbidNumber.
class Turbidity : public engine::Node, public LiquidParticle {
 public:
  Turbidity(std::weak_ptr<Liquid> liquid, uint32_t color);
  double peak = 0.4;   // opacity once spread
  double life = 200;   // frames
  double sink = 0.5;   // px per frame
  double age = 0;
  void enterFrame() override;

 private:
  void end();
  std::weak_ptr<Liquid> liquid_;
  bool ended_ = false;
};

// Foam on the surface: small bubbles gathered where gas comes out (a collar round a
// fizzing lump) or left behind a metal skating on the water. Each bubble lasts a
// while and pops; where many gather they pile up into a band. Lives in the drop
// layer (at the surface centre, turned with it) and leaves it once the last is gone.
class Froth : public engine::Node, public LiquidParticle {
 public:
  static constexpr size_t kMost = 240;
  Froth();
  // n new bubbles around x (the froth's own coordinates), `spread` px either side,
  // lasting `life` times the usual 1.5 to 4 s.
  void add(double x, double spread, int n, double life);
  size_t cells() const { return cells_.size(); }
  void enterFrame() override;

 private:
  struct Cell {
    double x, y, r, age, life;
  };
  void draw();
  std::vector<Cell> cells_;
};

// 45 frames of a reagent's stream meeting the liquid; stops on the last and goes.
class Leak : public engine::Clip, public LiquidParticle {
 public:
  Leak(uint32_t color);
  void enterFrame() override;
  static constexpr int kFrames = 45;
};

// The incoming stream: frame 1 idle; from 2 it falls and keeps falling until sent to
// 10; from 10 its tail runs out and it comes to rest on 1. Anchored at its lower end.
class PourIn : public engine::Clip {
 public:
  PourIn();
  double length = 100;  // px from the anchor up
  uint32_t color = 0xFFFFFF;
  double streamAlpha = 0.5;
  void enterFrame() override;
  static constexpr int kFrames = 18;
  static constexpr int kLoopFrom = 6, kLoopTo = 9, kTail = 10;
};

namespace liquidart {
// Nominal pictures (100 px across) the particles scale.
void bubble(engine::Graphics& g, uint32_t color);
void cloud(engine::Graphics& g, uint32_t color);
void haze(engine::Graphics& g, uint32_t color);
void splash(engine::Graphics& g, int frame, uint32_t color);
void leak(engine::Graphics& g, int frame, uint32_t color);
void stream(engine::Graphics& g, int frame, double length, double width, uint32_t color,
            double alpha);
uint32_t mix(uint32_t from, uint32_t to, double k);
}  // namespace liquidart

}  // namespace mixora
