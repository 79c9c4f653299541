// Drops, bubbles, air bubbles, smoke, clouds and poured streams, and their caps.
#include <cmath>

#include "liquid/AverageColor.h"
#include "liquid/LiquidParticles.h"
#include "liquid/VesselFixture.h"
#include "matter/FreezeEffect.h"
#include "matter/Smoke.h"

namespace mixora::liquidtest {
namespace {

template <class T>
size_t countOf(const engine::Node& place) {
  size_t n = 0;
  for (auto& c : place.children())
    if (dynamic_cast<T*>(c.get())) ++n;
  return n;
}

TEST_F(Vessel, BubblesFollowViscosityAndStopAt200OfBothKinds) {
  water(100);
  frame(1);
  liquid->createBubble();
  EXPECT_EQ(liquid->bubbleTotal, 1u);  // amount 1 × visco 0.66 rounds to one
  liquid->addBubble(300, 900, 2.5, true);
  EXPECT_EQ(countOf<AirBubble>(*effectsUp), 3u);
  EXPECT_EQ(liquid->bubbleTotal, 4u);

  liquid->createBubble(0, 0, 400);
  EXPECT_EQ(liquid->bubbleTotal, 200u);
  liquid->createBubble();
  liquid->addBubble(300, 900, 1, true);
  EXPECT_EQ(liquid->bubbleTotal, 200u);
  EXPECT_EQ(countOf<AirBubble>(*effectsUp), 3u);
  EXPECT_EQ(liquid->BubblePlace->numChildren() + countOf<AirBubble>(*effectsUp), 200u);

  // Bubbles rise to the surface and pop there; each gives its place back.
  frame(400);
  EXPECT_EQ(liquid->BubblePlace->numChildren() + countOf<AirBubble>(*effectsUp), liquid->bubbleTotal);
  EXPECT_LT(liquid->bubbleTotal, 200u);
  liquid->createBubble();
  EXPECT_GT(liquid->BubblePlace->numChildren(), 0u);
}

TEST_F(Vessel, FrozenLiquidMakesNoBubblesAndNoDrops) {
  water(100);
  liquid->chemList[0]->temp = 0;
  liquid->chemList[0]->iceShare = 1;
  liquid->calcVolume();
  ASSERT_TRUE(liquid->isFrozen);
  liquid->createBubble(0, 0, 5);
  liquid->createDrop(375, 700, 3);
  EXPECT_EQ(liquid->bubbleTotal, 0u);
  EXPECT_EQ(liquid->DropPlace->numChildren(), 0u);
}

TEST_F(Vessel, DropInAClearLiquidIsWhiteAndLeavesAfter12Frames) {
  liquid->addVolume(50, LiquidTest::chem("HA"));  // no colour at all
  liquid->calcColor();
  liquid->calcVolume();
  frame(1);
  ASSERT_EQ(liquid->colorAlpha, 0);
  liquid->createDrop(375, screenH() - liquid->liquidY + 50, 2);
  ASSERT_EQ(liquid->DropPlace->numChildren(), 1u);
  auto& drop = *liquid->DropPlace->childAt(0);
  EXPECT_EQ(drop.alpha, 0.3);
  EXPECT_EQ(drop.graphics.shapes().at(0).fill.stops.at(1).color, 0xFFFFFFu);
  // Never deeper than half the surface depth.
  EXPECT_LE(drop.y, liquid->depth / 2);
  EXPECT_NEAR(drop.scaleX * 100, 750 * (6.5 + 2.0 / 5) / 100, 1e-9);
  frame(LiquidDrop::kFrames - 1);
  EXPECT_EQ(liquid->DropPlace->numChildren(), 1u);
  frame(1);
  EXPECT_EQ(liquid->DropPlace->numChildren(), 0u);
}

TEST_F(Vessel, SmokeComesAboutOnceIn50AndStopsAt80) {
  water(100);
  frame(1);
  int made = 0;
  for (int i = 0; i < 2000; ++i) {
    unsigned before = liquid->smokeNumber;
    liquid->createSmoke(1);
    made += liquid->smokeNumber > before;
    if (liquid->smokeNumber == Smoke::MAX) break;
  }
  EXPECT_GT(made, 20);
  EXPECT_LT(made, 65);
  EXPECT_EQ(liquid->SmokePlace->numChildren(), liquid->smokeNumber);
  liquid->smokeNumber = Smoke::MAX;
  size_t puffs = liquid->SmokePlace->numChildren();
  for (int i = 0; i < 500; ++i) liquid->createSmoke(5);
  EXPECT_EQ(liquid->SmokePlace->numChildren(), puffs);
}

TEST_F(Vessel, SinkingCloudOutsideTheLiquidShowsNothing) {
  water(100);
  frame(2);
  const Chem* salt = LiquidTest::chem("Salt");
  double line = screenH() - liquid->liquidY;
  liquid->addSolution(375, line - 300, salt, 20, 1, 3, true);
  EXPECT_EQ(liquid->SoftPlace->numChildren(), 0u);
  liquid->addSolution(375, line + 300, salt, 5, 1, 3, true);
  EXPECT_EQ(countOf<SolutionEffect>(*liquid->SoftPlace), 3u);
  // Rising clouds show anywhere and fade away.
  liquid->addSolution(375, line - 300, salt, 20, 1, 1.2, false);
  EXPECT_EQ(countOf<SolutionEffect>(*liquid->SoftPlace), 5u);
  frame(600);
  EXPECT_EQ(countOf<SolutionEffect>(*liquid->SoftPlace), 0u);
}

TEST_F(Vessel, PouredStreamTakesTheIndicatorsLookEndsOnTheSurfaceAndPlaysOnce) {
  water(100);
  liquid->addSoloVolume(5, LiquidTest::chem("HA"));  // acid
  frame(1);
  const double line = screenH() - liquid->liquidY;
  // Met deep under the surface, the stream still ends on it, over the liquid.
  liquid->addLeak(375, line + 200, LiquidTest::chem("Litmus"));
  ASSERT_EQ(countOf<Leak>(*effectsUp), 1u);
  auto& leak = dynamic_cast<Leak&>(*effectsUp->childAt(effectsUp->numChildren() - 1));
  EXPECT_EQ(leak.alpha, 1);
  EXPECT_NEAR(leak.localToGlobal({0, 0}).y, line, 1e-6);
  EXPECT_NEAR(leak.scaleY * 100, screenH() * 0.2, 1e-9);  // the picture is 100 high
  // Pink-red in acid: white tinted by 0.9 towards litmus's acid colour.
  frame(8);
  bool red = false;
  const uint32_t want = liquidart::mix(0xFFFFFF, AverageColor::kLitmusAcid, 0.9);
  for (auto& sh : leak.graphics.shapes())
    for (auto& st : sh.fill.stops) red = red || st.color == want;
  EXPECT_TRUE(red);
  // A clear liquid is still seen falling.
  liquid->addLeak(300, line, LiquidTest::chem("H2O"));
  EXPECT_GE(effectsUp->childAt(effectsUp->numChildren() - 1)->alpha, 0.5);
  frame(Leak::kFrames);
  EXPECT_EQ(countOf<Leak>(*effectsUp), 0u);
}

TEST_F(Vessel, BoilingWaterBubblesAndFreezingShowsFrost) {
  water(100, 25);
  liquid->chemList[0]->temp = 100;
  liquid->chemList[0]->iceShare = 0;
  frame(200);
  EXPECT_GT(liquid->bubbleTotal, 0u);
  liquid->chemList[0]->temp = 0;
  liquid->chemList[0]->iceShare = 1;
  liquid->calcVolume();
  EXPECT_TRUE(liquid->isFrozen);
  EXPECT_EQ(countOf<FreezeEffect>(*effects), 1u);  // the frost, behind the liquid
  // The frozen block is drawn over the body: clear at the top, whiter down into it,
  // with a milky core.
  frame(1);
  ASSERT_TRUE(liquid->Ice->visible);
  const auto& shapes = liquid->Ice->graphics.shapes();
  ASSERT_GE(shapes.size(), 2u);
  EXPECT_LT(shapes[0].fill.stops.front().alpha, shapes[0].fill.stops.back().alpha);
  EXPECT_EQ(shapes[1].fill.kind, platform::Fill::Radial);
  EXPECT_EQ(shapes[1].fill.stops.front().color, 0xFFFFFFu);
  liquid->chemList[0]->temp = 10;
  liquid->calcVolume();
  frame(1);
  EXPECT_FALSE(liquid->Ice->visible);
}

}  // namespace
}  // namespace mixora::liquidtest
