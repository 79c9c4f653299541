// The small scripted pieces of the flame and smoke animations. Each is a clip
// with drawn frames and a few frame scripts; copies jump to a random frame at the
// start so that many of them run out of step. Each starts playing (its frame 1
// script runs) once it is made; put it in its holder where the holder wants it.
//
//   heating flame:  FlameDot (loops 10..19 at the finger), FlameDotOuter (plays once
//                   from 35 px above the finger), FlameDotBurst (the lighting flash;
//                   at its end it sends the clip holding it to frame 2, stopped)
//   smoke:          SmokeLayer (loops 35..67), SmokeStar (random size and opacity)
//   flame:          SmokyFlame (loops 35..78), IgnitionFlicker (loops 5..13)
//
// Positions "at the pointer" are the last touch on the screen, taken into the
// clip's parent's coordinates. Each picture is drawn around its reference point;
// colours are white or warm so that a holder may tint them.
#pragma once
#include <memory>

#include "engine/Clip.h"

namespace mixora::effects {

// Rounds halves up.
int roundUp(double v);

// The last touch position on the screen.
engine::Point pointer();

class FlameDot : public engine::Clip {
 public:
  static constexpr int FRAMES = 19;
  FlameDot();
};

class FlameDotOuter : public engine::Clip {
 public:
  static constexpr int FRAMES = 41;
  FlameDotOuter();
};

class FlameDotBurst : public engine::Clip {
 public:
  static constexpr int FRAMES = 7;
  FlameDotBurst();
};

class SmokeLayer : public engine::Clip {
 public:
  static constexpr int FRAMES = 67;
  SmokeLayer();
};

class SmokeStar : public engine::Clip {
 public:
  static constexpr int FRAMES = 48;
  SmokeStar();
};

class SmokyFlame : public engine::Clip {
 public:
  static constexpr int FRAMES = 78;
  SmokyFlame();
};

class IgnitionFlicker : public engine::Clip {
 public:
  static constexpr int FRAMES = 13;
  IgnitionFlicker();
};

}  // namespace mixora::effects
