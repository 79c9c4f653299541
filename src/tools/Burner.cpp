/*
 * Moves a strip sideways along the bottom edge and switches its tool on or off from the offset x
 * alone. Open() or a drag changes x; the subclass's updateContent() then plays the swish, lifts
 * the vessel and calls switchOn() or switchOff() when x crosses its limit. isOpen records the last
 * switch, so each one runs once per crossing. draw() has to come first, since build() creates the
 * light that the switches fade.
 */
#include "tools/Burner.h"

#include <cmath>

#include "app/Window.h"
#include "lab/Lab.h"
#include "art/Draw.h"
#include "art/tools/heat/HeatArt.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "liquid/Liquid.h"
#include "sound/SoundBot.h"
#include "tools/Blender.h"
#include "ui/NameDisplay.h"
#include "ui/AirTool.h"

namespace mixora {

using engine::Ease;
using engine::Tween;

BottomStrip::BottomStrip(const char* name) { this->name = name; }

void BottomStrip::build(engine::NodePtr lineArt, engine::NodePtr lightArt, double pageX) {
  swipeStep = Window::getWidth(5);
  // outOffset() is virtual and pure in this class, so this belongs here and not in the
  // constructor, where the subclass's version could not be reached.
  swipe = SlideSwipe(outOffset());
  mouseEnabled = false;  // only the grab area takes presses
  line = lineArt;
  line->x = pageX;
  addChild(line);
  light = lightArt;
  light->x = pageX;
  light->alpha = 0;
  addChild(light);
  grab = engine::make<engine::Node>("grab");
  // Spans 70% to 130% of the width, across the border of the two pages: the burner shows its first
  // 30% at offset 0 and its last 30% at -W, so it can be grabbed in both places.
  art::hitRect(grab->graphics, Window::getWidth(70), -Window::getHeight(10), Window::getWidth(60),
               Window::getHeight(10));
  addChild(grab);
  init(grab);
}

void BottomStrip::liftVessel(double amount) const {
  if (!lab) return;
  // Each y is set outright, not added to, so calling this at every step of a slide does not pile
  // up the lift.
  if (lab->MainLiquid) lab->MainLiquid->y = -amount;
  if (lab->MassPlace) lab->MassPlace->y = -amount;
  if (lab->MainRoundCorner) lab->MainRoundCorner->y = -amount;
  if (lab->MainBlender && lab->MainBlender->theBlade) lab->MainBlender->theBlade->y = -amount;
}

void BottomStrip::swipeSound() {
  if (swipe.moved(x, engine::Timers::now(), swipeStep)) SoundBot::play("Au_Swipe", 0.6);
}

void BottomStrip::switchOn(const char* name) {
  isOpen = 1;
  SoundBot::play("Au_CapOn", 1);
  if (auto p = partner.lock()) p->visible = false;
  if (lab && lab->MainNameDisplay) lab->MainNameDisplay->Show(name);
  // The earlier fade must stop first, or two tweens would write the same alpha when the tool is
  // switched quickly.
  if (fade_) fade_->stop();
  fade_ = Tween::to(light, &light->alpha, light->alpha, 1, 1, Ease::Linear);
}

void BottomStrip::switchOff() {
  isOpen = 0;
  if (auto p = partner.lock()) p->visible = true;
  SoundBot::play("Au_CapOff", 1);
  if (fade_) fade_->stop();
  fade_ = Tween::to(light, &light->alpha, light->alpha, 0, 0.1, Ease::Linear);
}

void BottomStrip::Open() {
  double target = isOpen == 0 ? inOffset() : outOffset();
  if (open_) open_->stop();
  // The callback holds the strip weakly, so it does not keep the strip alive and does nothing once
  // the strip is gone.
  std::weak_ptr<BottomStrip> self = std::static_pointer_cast<BottomStrip>(shared_from_this());
  open_ = Tween::to(shared_from_this(), &x, x, target, 1, Ease::QuadOut, {}, [self](double) {
    if (auto s = self.lock()) s->updateContent();
  });
}

Burner::Burner() : BottomStrip("Burner") {}

double Burner::inOffset() const { return -Window::getWidth(); }

void Burner::draw() {
  double w = Window::getWidth(), h = Window::getHeight(kLineHeight);
  build(art::tools::makeBurnerLine(w, h), art::tools::makeBurnerLight(w, h), w);
}

void Burner::updateContent() {
  const double W = Window::getWidth();
  AirTool::hideArrowFor("mixora.burner");
  swipeSound();
  // Halfway in, at x = -W/2, the lift is 0.85% of the height. The test skips offsets above 0,
  // where fabs would raise the vessel again.
  if (x <= 0) liftVessel(Window::getHeight(kLift) * std::fabs(x) / W);
  // Pulling past -W still counts as in, unlike the cooler, which needs its exact offset.
  if (x <= -W && isOpen == 0) switchOn("Burner");
  else if (x > -W && isOpen != 0) switchOff();
}

}  // namespace mixora
