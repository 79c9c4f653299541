/*
 * Follows smoke puffs from creation to removal: their rise, fade and drift, the lid that holds
 * them, and the count of places they take in the liquid. Each puff adds one to liquid->smokeNumber
 * when made and must give it back once, whichever way it ends, because a leaked place would lower
 * the limit of 80 for good. The last tests check the tint rule on plain numbers and then on a
 * puff's own picture.
 */
#include <cmath>
#include <vector>

#include "app/Macro.h"
#include "art/effects/EffectArt.h"
#include "device/Ameter.h"
#include "matter/effects/EffectFixture.h"

namespace mixora::effecttest {

using SmokeTest = EffectTest;

TEST_F(SmokeTest, PuffPeaksRisesStretchesAndGivesItsPlaceBackWhenItFades) {
  // Strength counts only up to 0.15, so 1.0 and 0.15 share a peak and a life. Below that both
  // shrink in proportion: 0.05 is a third of 0.15 and gives 0.02 for 0.06 and 1.3 s for 3.9 s.
  struct Case {
    double strength, peak, lifeBase;  // life = lifeBase + up to 1 s at random
  } cases[] = {{1.0, 0.06, 1.2 + 2.7}, {0.15, 0.06, 3.9}, {0.05, 0.02, 1.3}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    auto p = Smoke::make(liquid, *layer, 375, 900, c.strength);
    ASSERT_TRUE(p);
    EXPECT_EQ(liquid->smokeNumber, 1u);
    EXPECT_FALSE(p->mouseEnabled);
    EXPECT_DOUBLE_EQ(p->sp, std::min(c.strength, 0.15));
    EXPECT_DOUBLE_EQ(p->alpha, 0.01);
    EXPECT_GE(p->width(), 0.8 * 750 - 1e-6);
    EXPECT_LE(p->width(), 1.3 * 750 + 1e-6);
    EXPECT_GE(p->height(), 0.25 * 1334 - 1e-6);
    EXPECT_LE(p->height(), 0.5 * 1334 + 1e-6);

    double v = p->sp * 150 * Macro::TW, peak = 0;
    int frames = 0;
    // The longest life, 4.9 s, is about 221 frames at 45 a second; the limit of 400 only ends the
    // loop for a puff that never leaves.
    while (p->parent() && frames < 400) {
      double y0 = p->y, sy0 = p->scaleY;
      frame();
      ++frames;
      peak = std::max(peak, p->alpha);
      EXPECT_NEAR(p->y, y0 - v, 1e-9);
      EXPECT_NEAR(p->x, 375, 1e-9);
      EXPECT_NEAR(p->scaleY, sy0 + p->sp / 5 * Macro::TW, 1e-9);
    }
    EXPECT_TRUE(p->ended());
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_EQ(liquid->smokeNumber, 0u);
    // Alpha starts at 0.01, so a puff of strength 0 still peaks there.
    EXPECT_NEAR(peak, std::max(c.peak, 0.01), 0.002);
    double life = frames / 45.0;
    EXPECT_GE(life, c.lifeBase - 0.05);
    EXPECT_LE(life, c.lifeBase + 1.0 + 0.05);
  }
}

TEST_F(SmokeTest, PuffDriftsAgainstTheDevicesGravity) {
  for (double angle : {M_PI / 2, -M_PI / 6, M_PI}) {
    SCOPED_TRACE(angle);
    Ameter::angle = angle;
    auto p = Smoke::make(liquid, *layer, 375, 900, 0.1);
    double v = 0.1 * 150 * Macro::TW;
    frame();
    // At π/2 the whole step goes to +x, at -π/6 half of it goes to -x, and at π the puff moves
    // down the screen.
    EXPECT_NEAR(p->x, 375 + v * std::sin(angle), 1e-9);
    EXPECT_NEAR(p->y, 900 - v * std::cos(angle), 1e-9);
    p->removeFromParent();
  }
}

TEST_F(SmokeTest, UnderAClosedLidSmokeGathersAtTheTopEdge) {
  layer->y = 500;  // the puff's own y is in the layer; the lid looks at the screen
  bool lid = true;
  Smoke::lidClosed = [&] { return lid; };
  Ameter::angle = 0.2;
  auto p = Smoke::make(liquid, *layer, 375, -380, 0.15);
  double v = 0.15 * 150 * Macro::TW;
  for (int i = 0; i < 60 && p->parent(); ++i) {
    double x0 = p->x;
    frame();
    EXPECT_GE(p->localToGlobal({0, 0}).y, -v);  // at most one step above the edge
    EXPECT_NEAR(p->x, x0 + v * std::sin(0.2), 1e-9);  // still drifts sideways
  }
  double held = p->y;
  lid = false;
  frame();
  // The tilt of 0.2 leaves cos 0.2 = 0.98 of a step upwards, hence 0.9 as the bound.
  EXPECT_LT(p->y, held - v * 0.9);  // lid off: it leaves through the top
}

TEST_F(SmokeTest, AtEightyPuffsNoneIsMadeUntilOneEnds) {
  liquid->smokeNumber = 79;  // the liquid's own fumes share the count
  auto last = Smoke::make(liquid, *layer, 0, 0, 0.01);
  ASSERT_TRUE(last);
  EXPECT_EQ(liquid->smokeNumber, 80u);
  EXPECT_FALSE(Smoke::make(liquid, *layer, 0, 0, 1));
  // A refused request must leave the count alone, or it would creep past 80.
  EXPECT_FALSE(Smoke::takePlace(*liquid));
  EXPECT_EQ(liquid->smokeNumber, 80u);
  EXPECT_EQ(layer->numChildren(), 1u);
  for (int i = 0; i < 200 && last->parent(); ++i) frame();
  EXPECT_EQ(liquid->smokeNumber, 79u);
  EXPECT_TRUE(Smoke::make(liquid, *layer, 0, 0, 1));
  EXPECT_EQ(liquid->smokeNumber, 80u);
}

TEST_F(SmokeTest, APuffTakenAwayEarlyStillGivesItsPlaceBackOnce) {
  auto a = Smoke::make(liquid, *layer, 0, 0, 0.15);
  auto b = Smoke::make(liquid, *layer, 0, 0, 0.15);
  EXPECT_EQ(liquid->smokeNumber, 2u);
  a->removeFromParent();  // the layer was cleared
  frame();
  EXPECT_EQ(liquid->smokeNumber, 1u);
  EXPECT_TRUE(a->ended());
  // More ticks must not give the same place back twice; b still holds the other one.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(liquid->smokeNumber, 1u);
  // Dropped without ever stepping: its destructor gives the place back.
  layer->removeChildren();
  engine::Tween::reset();
  b.reset();
  EXPECT_EQ(liquid->smokeNumber, 0u);
  // The count's owner gone first: ending the puff must not reach it.
  auto c = Smoke::make(liquid, *layer, 0, 0, 0.01);
  liquid.reset();
  for (int i = 0; i < 120 && c->parent(); ++i) frame();
  EXPECT_TRUE(c->ended());
}

TEST_F(SmokeTest, WithoutAStageAPuffIsMadeButHasNoFrameToStepOn) {
  Window::stage = nullptr;
  auto p = Smoke::make(liquid, *layer, 10, 20, 0.1);
  // frame() runs the fixture's stage whatever Window::stage holds, so an unmoved puff shows that
  // it hooked onto nothing when made.
  frame();
  EXPECT_DOUBLE_EQ(p->y, 20);
  Window::stage = stage.get();
}

TEST(EffectTint, EachChannelMovesTowardTheTintColour) {
  using art::effects::tinted;
  // Each channel is v + (c - v) × k, rounded: white toward red at 0.3 leaves green at 255 × 0.7 =
  // 178.5, which becomes 179 or 0xB3.
  struct Case {
    uint32_t v, c;
    double k;
    uint32_t out;
  } cases[] = {{0x000000, 0xFFFFFF, 0.5, 0x808080}, {0xFFFFFF, 0xFF0000, 0.3, 0xFFB3B3},
               {0x123456, 0xABCDEF, 0, 0x123456},   {0x123456, 0xABCDEF, 1, 0xABCDEF},
               {0x204060, 0x000000, 0.25, 0x183048}};
  for (const Case& c : cases) EXPECT_EQ(tinted(c.v, {c.c, c.k}), c.out) << std::hex << c.v;
}

TEST_F(SmokeTest, TintingRecoloursEveryColourOfThePictureByTheRule) {
  auto p = Smoke::make(liquid, *layer, 0, 0, 0.1);
  auto stopsOf = [&] {
    std::vector<uint32_t> out;
    for (auto& s : p->g->graphics.shapes())
      for (auto& st : s.fill.stops) out.push_back(st.color);
    return out;
  };
  auto before = stopsOf();
  ASSERT_FALSE(before.empty());
  p->tintTo(0x3366FF, 0.3);
  auto after = stopsOf();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(after[i], art::effects::tinted(before[i], {0x3366FF, 0.3}));
  EXPECT_EQ(p->tint.amount, 0);  // no tint layer
}

}  // namespace mixora::effecttest
