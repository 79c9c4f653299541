// A blast: a ball of fire, the shock ring running out from it, hot flecks and
// droplets flying, and a flash of the whole screen. Its size follows what burnt.
// It steps on its own frame hook (also while the lab is paused) and leaves its layer
// when it is over.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/Node.h"
#include "matter/effects/FrameStep.h"

namespace mixora {

// Flashes of the screen keep to the rule for people who are sensitive to light: no
// more than three in any one second. A flash not allowed is left out.
class ScreenFlash {
 public:
  static constexpr int kMostPerSecond = 3;
  // Whether a flash may start at nowMs (app clock); if so it is counted.
  static bool take(double nowMs);
  static void reset();

 private:
  static std::deque<double>& times();
};

class Blast : public engine::Node {
 public:
  // A blast of fire-ball radius `size` px at (x, y) in `layer`, leaning to `color`
  // (the reaction's flame colour); `droplets` throws liquid of that colour too
  // (0: none). `flash` asks for a flash of the screen.
  static std::shared_ptr<Blast> make(engine::Node& layer, double x, double y, double size, uint32_t color,
                                     uint32_t droplets = 0, bool flash = true);
  // Radius of the fire ball of a gas explosion of `mol` of reaction on a screen W wide.
  static double gasSize(double mol, double W);

  double size() const { return size_; }
  double age() const { return age_; }
  engine::Point centre() const { return {cx_, cy_}; }
  // A blast still young near (x, y) in `layer`: a second one there would only double
  // it (a lump going off check after check); null when there is none.
  static std::shared_ptr<Blast> near(engine::Node& layer, double x, double y, double within);
  bool flashing() const { return flash_ > 0; }
  bool ended() const { return ended_; }
  static constexpr int kFrames = 60;

 private:
  struct Bit {
    double x, y, vx, vy, size, life, age;
    bool droplet;
  };
  void start(double x, double y, double size, uint32_t color, uint32_t droplets, bool flash);
  void step();
  void draw();
  std::vector<Bit> bits_;
  double cx_ = 0, cy_ = 0, size_ = 0, age_ = 0, flash_ = 0;
  uint32_t color_ = 0xFFFFFF, dropColor_ = 0;
  effects::FrameStep hook_;
  bool ended_ = false;
};

}  // namespace mixora
