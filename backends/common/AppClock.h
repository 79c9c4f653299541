// The app's clock and frame rate as the backends that drive engine::Timers see them:
// the time is the timers' own, and the rate is what the lab last asked for.
#pragma once
#include "engine/Timers.h"
#include "platform/Platform.h"

namespace mixora::backend {

class TimersClock : public platform::Clock {
 public:
  double now() const override { return engine::Timers::now(); }
};

class SetRate : public platform::FrameRate {
 public:
  void set(int fps) override { fps_ = fps > 0 ? fps : 45; }
  int get() const override { return fps_; }

 private:
  int fps_ = 45;
};

}  // namespace mixora::backend
