// A 750 x 1334 stage with one effect layer, on the app's virtual clock: frame()
// runs one tick the way the backends do (timers, tweens, clips, frame hooks).
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "app/Window.h"
#include "engine/Stage.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "liquid/Liquid.h"
#include "matter/Smoke.h"
#include "support/Fresh.h"

namespace mixora::effecttest {

class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh::freshStatics();
    Window::setSize(750, 1334);
    stage = std::make_unique<engine::Stage>(750, 1334);
    Window::stage = stage.get();
    layer = engine::make<engine::Node>("layer");
    stage->addChild(layer);
    liquid = std::make_shared<Liquid>();
  }
  void TearDown() override {
    Smoke::lidClosed = nullptr;
    engine::Tween::reset();
    layer.reset();
    stage.reset();
    Window::stage = nullptr;
    liquid.reset();
    Window::setSize(1000, 1000);
  }

  void frame() {
    now += 1000.0 / 45;
    engine::Timers::advanceTo(now);
    engine::Tween::stepAll(now);
    stage->advanceClips();
    stage->runFrameHooks();
  }

  double now = 0;
  std::unique_ptr<engine::Stage> stage;
  engine::NodePtr layer;
  std::shared_ptr<Liquid> liquid;
};

}  // namespace mixora::effecttest
