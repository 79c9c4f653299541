// A bare stage 750 x 1334 with frames driven like the app's loop: timers, tweens,
// then the frame hooks, at 45 per second.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "app/Window.h"
#include "engine/Stage.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "sound/FakeAudio.h"
#include "support/Fresh.h"

namespace mixora::uitest {

struct StageFixture : ::testing::Test {
  std::unique_ptr<engine::Stage> stage;
  soundtest::FakeAudio audio;
  double now = 0;
  int frameCount = 0;

  void SetUp() override {
    fresh::freshStatics();
    platform::Platform p;
    p.screen = {750, 1334};
    p.audio = &audio;
    audio.lengths["Au_Reagent_close_auto"] = 100;
    platform::install(p);
    stage = std::make_unique<engine::Stage>(750, 1334);
    Window::init(stage.get());
  }
  void TearDown() override {
    stage->removeChildren();
    engine::Tween::reset();
    engine::Timers::reset();
    Window::stage = nullptr;
    stage.reset();
    platform::reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      now += 1000.0 / 45;
      audio.advance(1000.0 / 45);
      engine::Timers::advanceTo(now);
      engine::Tween::stepAll(now);
      stage->runFrameHooks();
      ++frameCount;
    }
  }
  // Runs frames until done() or the limit; returns the frames run.
  template <class F>
  int framesUntil(F done, int limit = 400) {
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (done()) return i;
    }
    return -1;
  }
};

}  // namespace mixora::uitest
