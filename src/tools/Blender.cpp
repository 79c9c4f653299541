/*
 * Slides the blade up from the bottom edge, runs it once it is in place and turns its speed into
 * the reaction multiplier. Slide and motor are separate: Open() or a drag moves y, updateContent()
 * turns y into isOpen, and the frame hook set by draw() calls step(), which does its work while
 * isOpen holds. Both sides share bladeSpeed, time and blending: a start resets the first two, a
 * stop puts blending back to 1.
 */
#include "tools/Blender.h"

#include <algorithm>
#include <cmath>

#include "lab/Lab.h"
#include "app/Window.h"
#include "art/tools/vessel/VesselArt.h"
#include "device/Ameter.h"
#include "engine/Stage.h"
#include "engine/Tween.h"
#include "liquid/Liquid.h"
#include "sound/SoundBot.h"
#include "tools/Cap.h"
#include "ui/NameDisplay.h"
#include "ui/AirTool.h"

namespace mixora {

namespace {
constexpr double kHalfPi = 1.5707963267948966;
}

Blender::~Blender() { teardown(); }

void Blender::teardown() {
  // The tween and the frame hook both call back through a raw `this`, so both must be gone before
  // the object is.
  if (open_) open_->stop();
  open_.reset();
  if (stage_ && frameHook_) engine::Stage::removeHook(stage_, frameHook_);
  frameHook_ = 0;
  stage_ = nullptr;
  if (isOpen) SoundBot::streamStop("Au_Blender");
  detach();
}

engine::NodePtr Blender::child(const char* n) const {
  return theBlade ? theBlade->childByName(n) : nullptr;
}

void Blender::draw(engine::Stage* stage) {
  bx = by = 0;
  time = 0;
  if (stage_ && frameHook_) engine::Stage::removeHook(stage_, frameHook_);
  stage_ = stage;
  frameHook_ = stage ? stage->addFrameHook([this] { step(); }) : 0;
  mouseEnabled = false;
  theBlade = art::makeBlade(Window::getWidth(), Window::getHeight(15));
  theBlade->setWidth(Window::getWidth());
  theBlade->setHeight(Window::getHeight(15));
  theBlade->x = Window::getWidth(50);
  theBlade->y = 0;
  theBlade->alpha = 1;
  addChild(theBlade);
  if (auto b = child("blade")) bladeScale = b->scaleX;
}

void Blender::Open() {
  if (open_) open_->stop();
  const double H = Window::getHeight();
  // isOpen turns true at the end of the slide in but false at the start of the slide out, so a
  // second call in mid-slide sends the blade in.
  const double to = isOpen ? H + Window::getHeight(10) : H;
  auto self = std::static_pointer_cast<Blender>(shared_from_this());
  open_ = engine::Tween::to(self, &y, y, to, 1, engine::Ease::QuadOut, {},
                            [this](double) { updateContent(); });
}

void Blender::updateContent() {
  if (dragging) AirTool::hideArrowFor("mixora.blender");
  const double H = Window::getHeight();
  auto blade = child("blade");
  if (y <= H) {
    // Starts only once the finger has let go of it in its place.
    if (!isOpen && !dragging) {
      bladeSpeed = 0;
      time = 0;
      isOpen = true;
      SoundBot::stream("Au_Blender", 0.1);
      if (lab && lab->MainNameDisplay) lab->MainNameDisplay->Show("Blender");
      SoundBot::play("Au_CapOn", 1);
    }
  } else {
    if (isOpen) {
      SoundBot::streamStop("Au_Blender");
      blending = 1;
      isOpen = false;
      SoundBot::play("Au_CapOff", 1);
    }
    // step() leaves the blade at whatever width its turn had reached; the drawn width comes back
    // only at the parked position.
    if (y == H + Window::getHeight(10) && blade) blade->scaleX = bladeScale;
  }
  if (auto bevel = child("bevel"); bevel && blade) bevel->scaleX = blade->scaleX;
}

void Blender::step() {
  if (!isOpen) return;
  // The hum goes on as long as the blender runs.
  SoundBot::stream("Au_Blender", 0.1);
  // With the library open the blade, the waves and the wind-up hold still, and blending keeps its
  // last value.
  if (libraryOpen && libraryOpen()) return;
  auto l = liquid.lock();
  // Repeated every frame while the liquid is frozen, this keeps blending at 1 and time still;
  // after a thaw the wind-up starts over.
  if (l && l->isFrozen) bladeSpeed = 0;
  // At the top speed of 0.2 this gives 60 * 0.2 + 1 = 13, reached after about 200 frames of 0.001.
  blending = 60 * bladeSpeed + 1;
  by = Window::getHeight(104);
  // Swings between -10% and 110% of the width, starting at 110% because time starts at 0.
  bx = std::cos(time) * Window::getWidth(60) + Window::getWidth(50);
  if (VesselWorld::Blend) VesselWorld::Blend(bx, by);
  if (l && std::fabs(Ameter::angle) < kHalfPi) l->startBlendWave(bx, by, bladeSpeed);
  auto blade = child("blade");
  if (blade) blade->scaleX = bladeScale * std::cos(time);
  if (auto bevel = child("bevel")) {
    if (blade) bevel->scaleX = blade->scaleX;
    bevel->alpha = 0.35 + 0.65 * bladeSpeed / kMaxSpeed;
  }
  time += bladeSpeed;
  if (bladeSpeed < kMaxSpeed) bladeSpeed = std::min(kMaxSpeed, bladeSpeed + kWindUp);
}

}  // namespace mixora
