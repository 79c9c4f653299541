/*
 * Steps sparks and frost patches one frame at a time and compares each with the motion worked out
 * from its own random speeds. A spark moves and fades until its alpha is used up and then leaves
 * the layer. A frost patch grows until its alpha passes 0.1, then stays as it is for as long as
 * its liquid exists and is frozen.
 */
#include <cmath>

#include "app/Macro.h"
#include "matter/FreezeEffect.h"
#include "matter/Spark.h"
#include "matter/effects/EffectFixture.h"

namespace mixora::effecttest {

using SparkTest = EffectTest;
using FrostTest = EffectTest;

TEST_F(SparkTest, FliesAtItsSpeedsFadesAndLeaves) {
  for (int i = 0; i < 40; ++i) {
    auto s = Spark::make(*layer, 300, 800, 0xFF8800, 0.8);
    EXPECT_GE(s->width(), 5 - 1e-9);
    EXPECT_LE(s->width(), 10 + 1e-9);
    EXPECT_NEAR(s->height(), s->width(), 1e-9);
    EXPECT_GE(s->sp, 25);
    EXPECT_LT(s->sp, 75);
    EXPECT_GE(s->sp2, -25);
    EXPECT_LT(s->sp2, 25);
    EXPECT_GE(s->alpha, 0);
    EXPECT_LT(s->alpha, 1);
    double a = s->alpha;
    // Alpha falls by sp / 600 a frame: 0.5 at speed 50 lasts 0.5 / 0.0833 = 6 frames. The 1e-9
    // keeps a quotient a hair above a whole number from adding a frame, and the lower bound of 1
    // covers a spark born with alpha 0.
    int expected = std::max(1, static_cast<int>(std::ceil(a / (s->sp / 600) - 1e-9)));
    int frames = 0;
    while (s->parent() && frames < 100) {
      double x0 = s->x, y0 = s->y;
      frame();
      ++frames;
      EXPECT_NEAR(s->y, y0 - s->sp * Macro::TW, 1e-9);
      EXPECT_NEAR(s->x, x0 - s->sp2 * Macro::TW, 1e-9);
    }
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(s->ended());
  }
  EXPECT_EQ(layer->numChildren(), 0u);
}

TEST_F(SparkTest, ASparkBornAlmostInvisibleIsGoneAfterOneFrame) {
  auto s = Spark::make(*layer, 0, 0);
  // The slowest spark loses 25 / 600, about 0.042, in a frame, far more than this.
  s->alpha = 0.001;
  frame();
  EXPECT_EQ(s->parent(), nullptr);
}

TEST_F(FrostTest, GrowsFromASmallSeedThenStays) {
  liquid->isFrozen = true;
  liquid->color = 0x66AAFF;
  auto f = engine::make<FreezeEffect>();
  f->x = 375;
  f->y = 700;
  layer->addChild(f);
  f->init(liquid, 0.3);
  EXPECT_FALSE(f->mouseEnabled);
  EXPECT_EQ(f->blend, platform::Blend::Screen);
  EXPECT_DOUBLE_EQ(f->alpha, 0);
  EXPECT_NEAR(f->rotation, 0.3 * 180 / M_PI, 1e-9);
  EXPECT_GE(f->width(), 75 - 1e-9);
  EXPECT_LE(f->width(), 225 + 1e-9);
  double ratio = f->height() / f->width();
  EXPECT_GE(ratio, 0.5 - 1e-9);
  EXPECT_LE(ratio, 1.5 + 1e-9);
  EXPECT_GE(f->ysp, 1);
  EXPECT_LT(f->ysp, 3);
  EXPECT_GE(f->xsp, -1);
  EXPECT_LT(f->xsp, 1);

  double step = f->ysp / 150 * Macro::TW;
  // The limit is tested before a step, so the last one overshoots: with a step of 0.03 alpha reads
  // 0.03, 0.06, 0.09 and then 0.12, which is floor(3.33) + 1 = 4 steps.
  int growth = static_cast<int>(std::floor(0.1 / step)) + 1;  // steps taken while alpha <= 0.1
  double w0 = f->width(), sx0 = f->scaleX;
  for (int i = 0; i < growth; ++i) {
    double x0 = f->x, y0 = f->y, sx = f->scaleX, sy = f->scaleY;
    frame();
    EXPECT_NEAR(f->y, y0 + 10 * f->ysp * Macro::TW, 1e-9);
    EXPECT_NEAR(f->x, x0 + f->xsp / 7 * Macro::TW, 1e-9);
    EXPECT_NEAR(f->scaleX, sx + f->ysp * Macro::TW, 1e-9);
    EXPECT_NEAR(f->scaleY, sy + f->ysp * Macro::TW, 1e-9);
  }
  EXPECT_GT(f->alpha, 0.1);
  EXPECT_LE(f->alpha, 0.1 + step + 1e-9);
  EXPECT_NEAR(f->width(), w0 / sx0 * f->scaleX, 1e-6);  // the picture keeps its box as it spreads
  double x = f->x, y = f->y, sx = f->scaleX, a = f->alpha;
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_DOUBLE_EQ(f->x, x);
  EXPECT_DOUBLE_EQ(f->y, y);
  EXPECT_DOUBLE_EQ(f->scaleX, sx);
  EXPECT_DOUBLE_EQ(f->alpha, a);
  EXPECT_FALSE(f->growing());
  EXPECT_EQ(f->parent(), layer.get());
}

TEST_F(FrostTest, GoesAtOnceWhenTheLiquidThawsOrIsGone) {
  for (int thawAfter : {0, 3, 40}) {
    SCOPED_TRACE(thawAfter);
    liquid->isFrozen = true;
    auto f = engine::make<FreezeEffect>();
    layer->addChild(f);
    f->init(liquid);
    for (int i = 0; i < thawAfter; ++i) frame();
    liquid->isFrozen = false;
    frame();
    EXPECT_TRUE(f->dead());
    EXPECT_EQ(f->parent(), nullptr);
  }
  // A liquid that has gone must count as thawed even though isFrozen was still true.
  liquid->isFrozen = true;
  auto f = engine::make<FreezeEffect>();
  layer->addChild(f);
  f->init(liquid);
  frame();
  liquid.reset();
  frame();
  EXPECT_EQ(f->parent(), nullptr);
}

TEST_F(FrostTest, DieTakesItAwayEvenWhenTheParentHeldTheLastReference) {
  auto l = std::make_shared<Liquid>();
  l->isFrozen = true;
  // Once the block ends only the layer owns the patch. The pointer from lock() keeps it alive
  // until Die has returned, and with that released nothing else may hold it.
  std::weak_ptr<FreezeEffect> w;
  {
    auto f = engine::make<FreezeEffect>();
    layer->addChild(f);
    f->init(l);
    w = f;
  }
  w.lock()->Die();
  EXPECT_TRUE(w.expired());
  frame();  // its hook goes quietly
  EXPECT_EQ(layer->numChildren(), 0u);
}

}  // namespace mixora::effecttest
