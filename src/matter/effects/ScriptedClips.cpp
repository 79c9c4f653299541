/*
 * Builds the flame and smoke clips out of painted frames and scripts tied to single frames. Each
 * constructor turns off mouse input, registers its scripts and only then plays frame 1, so that
 * frame's script is already in place. The scripts pick a random entry frame, follow the pointer,
 * or jump back to make a loop.
 */
#include "matter/effects/ScriptedClips.h"

#include <cmath>

#include "app/Window.h"
#include "art/effects/EffectArt.h"
#include "device/Ameter.h"
#include "engine/Random.h"
#include "engine/Stage.h"

namespace mixora::effects {

using engine::Clip;
using engine::Random;
namespace art = mixora::art::effects;

// Halves go toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
int roundUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

engine::Point pointer() {
  if (!Window::stage) return {};
  return {Window::stage->pointerX(), Window::stage->pointerY()};
}

namespace {

// A screen point in the coordinates the clip is placed in.
engine::Point inParent(const Clip& c, engine::Point p) {
  // Without a parent the screen point is used unchanged.
  return c.parent() ? c.parent()->globalToLocal(p) : p;
}

void moveTo(Clip& c, engine::Point screen) {
  engine::Point p = inParent(c, screen);
  c.x = p.x;
  c.y = p.y;
}

// Jumps to a frame and plays on; a jump to the frame it stands on just plays on
// (its script has already run).
void jump(Clip& c, int frame) {
  if (frame == c.currentFrame()) c.play();
  else c.gotoAndPlay(frame);
}

// Every piece paints its frames the same way and ignores the finger.
template <void (*Paint)(engine::Graphics&, int)>
Clip::Painter painter() {
  // Paint is a template argument, so the lambda needs no captures.
  return [](Clip& c, int f) { Paint(c.graphics, f); };
}

void quiet(Clip& c) {
  c.mouseEnabled = false;
  c.mouseChildren = false;
}

}  // namespace

FlameDot::FlameDot() : Clip(FRAMES, painter<art::paintFlameDot>()) {
  quiet(*this);
  setScript(1, [](Clip& c) {
    // Gives frames 1 to 11; the two end frames come up half as often as the others.
    jump(c, roundUp(1 + 10 * Random::next()));
    c.setWidth(Window::getHeight(3.5));
    c.setHeight(Window::getHeight(3.5));
  });
  setScript(10, [](Clip& c) {
    moveTo(c, pointer());
    c.rotation = 5 * Random::next() - 2.5 + Ameter::angle * 180 / M_PI;
  });
  // Going back to 10 reruns its script, so the flame takes up the pointer and tilt once per loop,
  // not every frame.
  setScript(19, [](Clip& c) { c.gotoAndPlay(10); });
  gotoAndPlay(1);
}

FlameDotOuter::FlameDotOuter() : Clip(FRAMES, painter<art::paintFlameDotOuter>()) {
  quiet(*this);
  setScript(1, [](Clip& c) {
    jump(c, roundUp(1 + 10 * Random::next()));
    c.rotation = 5 * Random::next() - 2.5;
  });
  setScript(11, [](Clip& c) {
    engine::Point p = pointer();
    // The 35 is subtracted before the conversion, so it is in screen pixels whatever the parent's
    // scale.
    moveTo(c, {p.x, p.y - 35});
  });
  setScript(41, [](Clip& c) { c.stop(); });
  gotoAndPlay(1);
}

FlameDotBurst::FlameDotBurst() : Clip(FRAMES, painter<art::paintFlameDotBurst>()) {
  quiet(*this);
  setScript(1, [](Clip& c) {
    engine::Point p = pointer();
    moveTo(c, {p.x, p.y - 35});
  });
  setScript(7, [](Clip& c) {
    c.stop();
    // A parent that is not a Clip is left alone.
    if (auto* holder = dynamic_cast<Clip*>(c.parent())) holder->gotoAndStop(2);
  });
  gotoAndPlay(1);
}

SmokeLayer::SmokeLayer() : Clip(FRAMES, painter<art::paintSmokeLayer>()) {
  quiet(*this);
  setScript(1, [](Clip& c) { jump(c, roundUp(35 * Random::next()) + 1); });
  // The loop skips the opening frames, so they show only on the first pass.
  setScript(67, [](Clip& c) { c.gotoAndPlay(35); });
  gotoAndPlay(1);
}

SmokeStar::SmokeStar() : Clip(FRAMES, painter<art::paintSmokeStar>()) {
  quiet(*this);
  setScript(1, [](Clip& c) {
    jump(c, roundUp(35 * Random::next()) + 1);
    // Width and height share one draw to keep the 1:1.5 proportion: a draw of 0.5 gives scales
    // 0.25 and 0.375.
    c.scaleX = 0.5 - 0.5 * Random::next();
    c.scaleY = 1.5 * c.scaleX;
    c.alpha = 0.2 + 0.8 * Random::next();
  });
  gotoAndPlay(1);
}

SmokyFlame::SmokyFlame() : Clip(FRAMES, painter<art::paintSmokyFlame>()) {
  quiet(*this);
  setScript(1, [](Clip& c) {
    jump(c, roundUp(35 * Random::next()) + 1);
    // Only the width varies, from half to full.
    c.scaleX = 0.5 + 0.5 * Random::next();
  });
  setScript(78, [](Clip& c) { c.gotoAndPlay(35); });
  gotoAndPlay(1);
}

IgnitionFlicker::IgnitionFlicker() : Clip(FRAMES, painter<art::paintIgnitionFlicker>()) {
  quiet(*this);
  // There is no random entry here, so copies made together flicker in step.
  setScript(13, [](Clip& c) { c.gotoAndPlay(5); });
  gotoAndPlay(1);
}

}  // namespace mixora::effects
