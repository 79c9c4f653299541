// A liquid set up as in the app (layers, drawing, particles) on a 750 × 1334 stage,
// with the pour messages recorded instead of sent.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Window.h"
#include "engine/Stage.h"
#include "liquid/LiquidFixtures.h"

namespace mixora::liquidtest {

constexpr double kPi = 3.14159265358979323846;
inline double deg(double d) { return d * kPi / 180; }

class Vessel : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh::freshStatics();
    Database::reset();
    SoundBot::reset();
    platform::Platform p;
    p.audio = &audio;
    platform::install(p);
    Window::setSize(750, 1334);
    stage = std::make_shared<engine::Stage>(750, 1334);
    Window::stage = stage.get();
    Database::installChemicals(testing::table(testing::chemHeader(), LiquidTest::rows()));
    effects = engine::make("EffectPlace");
    effectsUp = engine::make("EffectPlaceUp");
    stage->addChild(effects);
    liquid = std::make_shared<Liquid>();
    stage->addChild(liquid);
    stage->addChild(effectsUp);
    liquid->init(stage.get(), effects, effectsUp);
    liquid->hooks.PourStart = [this] { sent.push_back("start"); };
    liquid->hooks.Pour = [this](const std::string& r) { sent.push_back("pour " + r); };
    liquid->hooks.PourStop = [this] { sent.push_back("stop"); };
  }
  void TearDown() override {
    liquid->teardown();
    liquid.reset();
    stage.reset();
    Window::stage = nullptr;
    engine::Tween::reset();
    SoundBot::reset();
    Database::reset();
    platform::reset();
    Ameter::reset();
    Window::setSize(1000, 1000);
  }

  // A frame of the particles and clips, then the liquid's own step.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      stage->advanceClips();
      stage->runFrameHooks();
    }
  }
  void water(double ml, double temp = 25) {
    liquid->addVolume(ml, LiquidTest::chem("H2O"), temp);
    liquid->calcVolume();
  }
  static double screenH() { return Window::H; }
  // Only the first word of each message: start, pour, stop.
  std::vector<std::string> kinds() const {
    std::vector<std::string> k;
    for (auto& s : sent) k.push_back(s.substr(0, s.find(' ')));
    return k;
  }

  soundtest::FakeAudio audio;
  std::shared_ptr<engine::Stage> stage;
  engine::NodePtr effects, effectsUp;
  std::shared_ptr<Liquid> liquid;
  std::vector<std::string> sent;
};

}  // namespace mixora::liquidtest
