// The blender: a blade pulled up from the bottom edge. Running, it winds up from
// standstill, sweeps under the vessel pushing the lumps, stirs waves into the liquid
// and multiplies reaction rates by `blending` (1 off, up to 13 at full speed).
#pragma once
#include <functional>
#include <memory>

#include "engine/Clip.h"
#include "ui/SlideInContainer.h"

namespace mixora {

struct Lab;

namespace engine {
class Tween;
}
class Liquid;

class Blender : public SlideInContainer {
 public:
  // The lab the tool works on; none for a bare tool.
  Lab* lab = nullptr;
  static constexpr double kMaxSpeed = 0.2;     // radians per frame
  static constexpr double kWindUp = 0.001;     // added per frame below the top speed

  Blender() { name = "MainBlender"; }
  ~Blender() override;

  bool isOpen = false;
  double blending = 1;
  std::shared_ptr<engine::Clip> theBlade;
  double bladeSpeed = 0, bladeScale = 1;
  double bx = 0, by = 0, time = 0;

  // What the blender reads: the liquid it stirs and whether the library is open.
  std::weak_ptr<Liquid> liquid;
  std::function<bool()> libraryOpen;

  // The blade and the blender's own per-frame step; call after setDiv, before init.
  void draw(engine::Stage* stage);
  // Toggles with a 1 s ease-out.
  void Open();
  void updateContent() override;
  // One frame of the running blade.
  void step();
  void teardown();

 private:
  engine::NodePtr child(const char* n) const;
  std::shared_ptr<engine::Tween> open_;
  engine::Stage* stage_ = nullptr;
  int frameHook_ = 0;
};

}  // namespace mixora
