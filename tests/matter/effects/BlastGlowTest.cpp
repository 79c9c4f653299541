// The blast, the glow of bright burning and the froth on the liquid: they play out
// and leave, the flashes keep to three a second, and the sizes follow what burnt.
#include <cmath>
#include <memory>

#include "engine/Timers.h"
#include "liquid/LiquidParticles.h"
#include "matter/Blast.h"
#include "matter/Glow.h"
#include "matter/Mass.h"
#include "matter/effects/EffectFixture.h"

namespace mixora::effecttest {

using BlastTest = EffectTest;

TEST_F(BlastTest, FlashesKeepToThreeInAnySecond) {
  ScreenFlash::reset();
  int allowed = 0;
  // A blast every 100 ms for two seconds: three in the first second, three in the next.
  for (int i = 0; i < 20; ++i) allowed += ScreenFlash::take(i * 100.0);
  EXPECT_EQ(allowed, 6);
  EXPECT_TRUE(ScreenFlash::take(5000));
  ScreenFlash::reset();
  // As the blasts see it: the fourth within the second shows no flash.
  int flashing = 0;
  for (int i = 0; i < 4; ++i) {
    auto b = Blast::make(*layer, 300, 600, 80, 0xFFFFFF);
    flashing += b->flashing();
    frame();
  }
  EXPECT_EQ(flashing, 3);
  ScreenFlash::reset();
}

TEST_F(BlastTest, PlaysOutAndLeavesItsLayer) {
  ScreenFlash::reset();
  auto b = Blast::make(*layer, 375, 700, 120, 0xA0C0FF, 0xDDEBFF);
  EXPECT_FALSE(b->graphics.isEmpty());
  int frames = 0;
  while (b->parent() && frames < 400) {
    frame();
    ++frames;
  }
  EXPECT_TRUE(b->ended());
  EXPECT_GE(frames, Blast::kFrames);
  EXPECT_LT(frames, 3 * Blast::kFrames);
  EXPECT_EQ(layer->numChildren(), 0u);
  // A second blast where one is still young is the same blast.
  auto c = Blast::make(*layer, 375, 700, 120, 0xFFFFFF);
  EXPECT_EQ(Blast::near(*layer, 380, 705, 120), c);
  EXPECT_EQ(Blast::near(*layer, 375, 100, 120), nullptr);
  ScreenFlash::reset();
}

TEST_F(BlastTest, AGasBlastGrowsWithTheGasBurnt) {
  const double W = 750;
  const double whiff = Blast::gasSize(0.001, W), one = Blast::gasSize(2.5, W), five = Blast::gasSize(12.5, W);
  EXPECT_LT(whiff, one);
  EXPECT_LT(one, five);
  EXPECT_NEAR(one, 0.2 * W, 1e-9);
  EXPECT_GT(five, 2 * one);  // five portions fill far more of the vessel
  EXPECT_LE(five, 0.55 * W);
  EXPECT_GE(whiff, 0.06 * W);  // still seen
}

TEST_F(BlastTest, AGlowFollowsItsLumpWhileAskedAndThenDiesDown) {
  auto lump = engine::make<Mass>();
  lump->x = 200;
  lump->y = 900;
  lump->Life = true;
  stage->addChild(lump);
  auto g = Glow::around(*layer, lump, 0xFFFFFF, 300, 0.8);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Glow::around(*layer, lump, 0xFFFFFF, 300, 0.8), g);  // one glow per lump
    frame();
  }
  EXPECT_GT(g->strength(), 0.7);
  EXPECT_EQ(layer->numChildren(), 1u);
  int frames = 0;
  while (g->parent() && frames < 200) {
    frame();
    ++frames;
  }
  EXPECT_TRUE(g->ended());
  EXPECT_LT(frames, 90);  // gone within two seconds of the last asking
  lump->removeFromParent();
}

TEST_F(BlastTest, FrothGathersUpToItsMostAndPopsAway) {
  auto froth = std::make_shared<Froth>();
  layer->addChild(froth);
  for (int i = 0; i < 100; ++i) froth->add(0, 40, 5, 1);
  EXPECT_EQ(froth->cells(), Froth::kMost);
  int frames = 0;
  while (froth->parent() && frames < 400) {
    frame();
    ++frames;
  }
  EXPECT_EQ(froth->cells(), 0u);
  EXPECT_FALSE(froth->parent());
  EXPECT_LE(frames, 45 * 4 + 2);  // the longest-lived bubble lasts 4 s
}

}  // namespace mixora::effecttest
