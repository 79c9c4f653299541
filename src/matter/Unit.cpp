/*
 * Adds tilt gravity to a clip's speed each frame and moves it, from init until remove or
 * destruction.
 */
#include "matter/Unit.h"

#include <algorithm>
#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "device/Ameter.h"
#include "engine/Stage.h"

namespace mixora {

Unit::Unit(int totalFrames, Painter painter) : engine::Clip(totalFrames, std::move(painter)) {}

Unit::~Unit() { remove(); }

void Unit::init() {
  // A second init must not add another hook, which would double the fall speed.
  if (hook_) return;
  stage_ = Window::stage;
  if (!stage_) return;
  hook_ = stage_->addFrameHook([this] { fall(); });
}

void Unit::remove() {
  if (hook_ && stage_) engine::Stage::removeHook(stage_, hook_);
  hook_ = 0;
  stage_ = nullptr;
}

void Unit::fall() {
  double xf = Ameter::xfact, yf = Ameter::yfact;
  double len = std::sqrt(xf * xf + yf * yf);
  // Only an unslowed unit accelerates; a slowed one drifts on its last speed.
  if (visco == 1 && len > 0) {
    // Dividing by len leaves only the tilt's direction: factors 3 and 4 give 0.6 and 0.8 of G.
    double c = Macro::G / len;
    xspeed -= c * xf;
    yspeed += c * yf;
  }
  x += xspeed * visco;
  y += yspeed * visco;
  // Only x is bounded; y may run off the screen.
  x = std::clamp(x, 0.0, std::max(0.0, Window::getWidth()));
}

}  // namespace mixora
