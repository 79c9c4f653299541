/*
 * Plays the scripted flame and smoke clips through the fixture's frame() and checks where they
 * start, which frames they loop over or stop on, and how they place themselves from the pointer
 * and the device angle. Start frames, tilts and sizes are drawn at random, so the tests make clips
 * in batches and check sets and ranges instead of single values. The pointer is set before a clip
 * that uses it is made, since a clip can read it as soon as it joins the layer.
 */
#include "matter/effects/ScriptedClips.h"

#include <cmath>
#include <functional>
#include <set>

#include "device/Ameter.h"
#include "matter/effects/EffectFixture.h"

namespace mixora::effecttest {

using effects::roundUp;
using engine::Clip;
using ClipsTest = EffectTest;

TEST(EffectRound, HalvesGoUp) {
  EXPECT_EQ(roundUp(2.5), 3);
  EXPECT_EQ(roundUp(2.49), 2);
  // A negative half goes up to zero, where std::round would give -1.
  EXPECT_EQ(roundUp(-0.5), 0);
  // 35 × 0.99 is 34.65, which rounds to 35, so the sum is 36, the highest start frame of the two
  // smoke clips below.
  EXPECT_EQ(roundUp(35 * 0.99) + 1, 36);
}

TEST_F(ClipsTest, FlameDotsStartOutOfStepAndFollowTheFingerInALoop) {
  layer->x = 100;  // positions are taken into the holder's coordinates
  layer->y = 50;
  Ameter::angle = 0.4;
  stage->pointerMove(300, 600);
  std::set<int> starts;
  std::vector<std::shared_ptr<effects::FlameDot>> dots;
  for (int i = 0; i < 200; ++i) {
    auto d = engine::make<effects::FlameDot>();
    starts.insert(d->currentFrame());
    EXPECT_NEAR(d->width(), 1334 * 0.035, 1e-9);
    EXPECT_NEAR(d->height(), 1334 * 0.035, 1e-9);
    EXPECT_TRUE(d->isPlaying());
    layer->addChild(d);
    dots.push_back(d);
  }
  EXPECT_EQ(starts, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  // The dots were added with the finger at (300, 600), so the new spot shows that they keep
  // following: 320 - 100 = 220 and 640 - 50 = 590 in the layer.
  stage->pointerMove(320, 640);
  // Thirty frames carry even a dot from frame 1 past 18, so all are inside the loop.
  for (int i = 0; i < 30; ++i) frame();
  double deg = 0.4 * 180 / M_PI;
  for (auto& d : dots) {
    EXPECT_GE(d->currentFrame(), 10);
    EXPECT_LE(d->currentFrame(), 18);  // 19 sends it back to 10 at once
    EXPECT_NEAR(d->x, 220, 1e-9);
    EXPECT_NEAR(d->y, 590, 1e-9);
    EXPECT_GE(d->rotation, deg - 2.5 - 1e-9);
    EXPECT_LE(d->rotation, deg + 2.5 + 1e-9);
  }
}

TEST_F(ClipsTest, OuterDotPlaysOnceFromAboveTheFinger) {
  stage->pointerMove(300, 600);
  std::vector<std::shared_ptr<effects::FlameDotOuter>> dots;
  for (int i = 0; i < 50; ++i) {
    auto d = engine::make<effects::FlameDotOuter>();
    EXPECT_LE(d->currentFrame(), 11);
    EXPECT_GE(d->rotation, -2.5);
    EXPECT_LE(d->rotation, 2.5);
    layer->addChild(d);
    dots.push_back(d);
  }
  for (int i = 0; i < 60; ++i) frame();
  for (auto& d : dots) {
    EXPECT_EQ(d->currentFrame(), 41);
    EXPECT_FALSE(d->isPlaying());
    EXPECT_NEAR(d->x, 300, 1e-9);
    // 600 - 35 = 565: the dot sits 35 above the finger.
    EXPECT_NEAR(d->y, 565, 1e-9);
  }
}

TEST_F(ClipsTest, BurstSendsItsHolderToFrameTwoAndStopsIt) {
  stage->pointerMove(200, 400);
  auto holder = engine::make<Clip>(5);
  layer->addChild(holder);
  holder->play();
  auto burst = engine::make<effects::FlameDotBurst>();
  holder->addChild(burst);
  EXPECT_NEAR(burst->y, 365, 1e-9);
  for (int i = 0; i < 12; ++i) frame();
  // The holder has five frames and was playing, so resting on 2 can only come from the burst.
  EXPECT_EQ(holder->currentFrame(), 2);
  EXPECT_FALSE(holder->isPlaying());
  EXPECT_EQ(burst->currentFrame(), 7);
  EXPECT_FALSE(burst->isPlaying());
}

TEST_F(ClipsTest, LoopingPiecesStartAtRandomAndStayInTheirLoop) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Clip>()> make;
    int firstStart, lastStart, loopFrom, loopTo;
  } cases[] = {
      {"smoke layer", [] { return engine::make<effects::SmokeLayer>(); }, 1, 36, 35, 66},
      {"smoky flame", [] { return engine::make<effects::SmokyFlame>(); }, 1, 36, 35, 77},
      {"ignition flicker", [] { return engine::make<effects::IgnitionFlicker>(); }, 1, 1, 5, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<int> starts;
    std::vector<std::shared_ptr<Clip>> clips;
    for (int i = 0; i < 300; ++i) {
      auto k = c.make();
      starts.insert(k->currentFrame());
      layer->addChild(k);
      clips.push_back(k);
    }
    EXPECT_EQ(*starts.begin(), c.firstStart);
    EXPECT_EQ(*starts.rbegin(), c.lastStart);
    // With the lowest and highest start known, this count proves there is no gap between them.
    EXPECT_EQ(static_cast<int>(starts.size()), c.lastStart - c.firstStart + 1);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
      frame();
      // A clip that starts on frame 1 needs 76 steps to reach 77, so recording waits for 80; the
      // remaining 120 ticks cover the longest loop, 35 to 77, more than twice.
      if (i >= 80)
        for (auto& k : clips) seen.insert(k->currentFrame());
    }
    EXPECT_EQ(*seen.begin(), c.loopFrom);
    EXPECT_EQ(*seen.rbegin(), c.loopTo);
    layer->removeChildren();
  }
}

TEST_F(ClipsTest, SmokyFlameAndSmokeStarTakeARandomSizeEachTimeRound) {
  for (int i = 0; i < 100; ++i) {
    auto f = engine::make<effects::SmokyFlame>();
    EXPECT_GE(f->scaleX, 0.5);
    EXPECT_LE(f->scaleX, 1);
    auto s = engine::make<effects::SmokeStar>();
    EXPECT_GT(s->scaleX, 0);
    EXPECT_LE(s->scaleX, 0.5);
    EXPECT_NEAR(s->scaleY, 1.5 * s->scaleX, 1e-12);
    EXPECT_GE(s->alpha, 0.2);
    EXPECT_LE(s->alpha, 1);
  }
  // A star that comes round to frame 1 again draws a new look.
  auto s = engine::make<effects::SmokeStar>();
  layer->addChild(s);
  double first = s->scaleX;
  bool changed = false;
  for (int i = 0; i < 50 && !changed; ++i) {
    frame();
    changed = s->scaleX != first;
  }
  EXPECT_TRUE(changed);
}

}  // namespace mixora::effecttest
