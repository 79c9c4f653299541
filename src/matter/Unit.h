// Base of things that fall freely across the screen along the device's gravity,
// without the physics world.
#pragma once
#include "engine/Clip.h"

namespace mixora {
namespace engine {
class Stage;
}

class Unit : public engine::Clip {
 public:
  explicit Unit(int totalFrames = 1, Painter painter = {});
  ~Unit() override;

  double xspeed = 0, yspeed = 0;  // pixels per frame
  double visco = 1;               // share of its speed moved each frame

  // Starts the fall: one step per frame until remove().
  void init();
  void remove();
  bool isFalling() const { return hook_ != 0; }
  // One frame of the fall (also what the frame hook runs).
  void fall();

 private:
  int hook_ = 0;
  engine::Stage* stage_ = nullptr;  // where the hook sits
};

}  // namespace mixora
