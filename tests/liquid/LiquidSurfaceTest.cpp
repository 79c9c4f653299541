// Where the surface lies, how it moves and how it is drawn, and the geometry questions.
#include <cmath>

#include "device/Ameter.h"
#include "liquid/LiquidParticles.h"
#include "liquid/VesselFixture.h"

namespace mixora::liquidtest {
namespace {

constexpr double W = 750, H = 1334;
const double kRes = 6947 / 1.5;

TEST(LiquidPlace, OpenAndClosedVesselCases) {
  const double V100 = 100 * kRes;  // 463,133 px²
  auto span = Liquid::place(V100, 0, false, W, H);
  EXPECT_EQ(span.lie, Liquid::Lie::Span);
  EXPECT_NEAR(span.liquidY, 617.5, 0.05);
  EXPECT_EQ(span.liquidX, W / 2);

  // tan 2 lies beyond triTan 1.647: a corner triangle, mirrored for the other side.
  double a = std::atan(2.0);
  EXPECT_NEAR(Liquid::triTan(V100, W), 1.647, 0.001);
  auto left = Liquid::place(V100, a, false, W, H);
  EXPECT_EQ(left.lie, Liquid::Lie::Corner);
  EXPECT_NEAR(left.liquidY, 680.54, 0.01);
  EXPECT_NEAR(left.liquidX, 340.3, 0.05);
  EXPECT_NEAR(left.liquidWidth, 680.54, 0.02);
  auto right = Liquid::place(V100, -a, false, W, H);
  EXPECT_NEAR(right.liquidY, left.liquidY, 1e-9);
  EXPECT_NEAR(right.liquidX, W - left.liquidX, 1e-9);

  // A closed vessel 60 % full: at tan ±2 the air is a triangle in a top corner.
  const double V60 = 0.6 * W * H, A = W * H - V60;
  EXPECT_NEAR(Liquid::triTan(A, W), 1.423, 0.001);
  EXPECT_NEAR(Liquid::pourTan(A, H), 2.223, 0.001);
  auto air = Liquid::place(V60, a, true, W, H);
  EXPECT_EQ(air.lie, Liquid::Lie::AirCorner);
  double airY = H - std::sqrt(2 * A * 2) / 2;
  EXPECT_NEAR(air.liquidY, airY, 1e-9);
  EXPECT_NEAR(air.liquidX, W - (H - airY) / 2, 1e-9);  // near the right wall
  auto airLeft = Liquid::place(V60, -a, true, W, H);
  EXPECT_NEAR(airLeft.liquidX, (H - airY) / 2, 1e-9);

  // Closed and steep, at most half full: the liquid lies against the side wall.
  auto wall = Liquid::place(V100, deg(80), true, W, H);
  EXPECT_EQ(wall.lie, Liquid::Lie::Wall);
  EXPECT_EQ(wall.liquidY, H / 2);
  EXPECT_NEAR(wall.liquidX, V100 / H, 1e-9);
  // Upside down the closed vessel's liquid lies along the top.
  auto flipped = Liquid::place(V100, deg(180), true, W, H);
  EXPECT_NEAR(flipped.liquidY, H - V100 / W, 1e-6);
}

TEST_F(Vessel, EmptyVesselIsHiddenAtHomeAndOnlyBelowTheFloorHits) {
  frame(3);
  EXPECT_FALSE(liquid->visible);
  EXPECT_EQ(liquid->depth, 0);
  EXPECT_EQ(liquid->liquidY, 0);
  EXPECT_EQ(liquid->liquidX, W / 2);
  EXPECT_FALSE(liquid->hitTestDrop(375, 1300));
  EXPECT_TRUE(liquid->hitTestDrop(375, H + 1));
}

TEST_F(Vessel, DrawnBodyAndSurfaceAnswerHitsAndDepth) {
  water(100);
  frame(30);
  ASSERT_TRUE(liquid->visible);
  double line = H - liquid->liquidY;
  EXPECT_NEAR(liquid->liquidY, 617.5, 0.05);
  // Upright, the depth settles at 0.6 % of H.
  EXPECT_NEAR(liquid->depth, H * 0.006, 0.01);
  EXPECT_TRUE(liquid->hitTestDrop(375, line + 40));
  EXPECT_TRUE(liquid->hitTestDrop(10, H - 5));
  EXPECT_FALSE(liquid->hitTestDrop(375, line - 40));
  // Just above the line but inside the surface ellipse.
  EXPECT_TRUE(liquid->hitTestDrop(375, line - liquid->depth * 0.3));
  EXPECT_NEAR(liquid->getSubmerged(375, line + 10), -10, 1e-9);
  EXPECT_NEAR(liquid->getSubmerged(200, line - 25), 25, 1e-9);

  // The surface ellipse (the first shape) spans the width and is depth high.
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (auto& c : liquid->Surface->graphics.shapes().at(0).path) {
    if (c.kind == platform::PathCmd::Close) continue;
    double px = c.kind == platform::PathCmd::Quad ? c.x2 : c.x1;
    double py = c.kind == platform::PathCmd::Quad ? c.y2 : c.y1;
    x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
  }
  EXPECT_NEAR(x1 - x0, W, 1e-6);
  EXPECT_NEAR(y1 - y0, liquid->depth, 1e-6);
  EXPECT_EQ(liquid->Surface->blend, platform::Blend::Screen);
  EXPECT_EQ(liquid->Surface->y, line);

  // The body fades along the surface's downward normal, over half the screen height.
  const auto& fill = liquid->Below->graphics.shapes().at(0).fill;
  EXPECT_EQ(fill.kind, platform::Fill::Linear);
  EXPECT_NEAR(fill.x0, fill.x1, 1e-9);
  EXPECT_NEAR(fill.y0, line - liquid->depth, 1e-9);
  EXPECT_NEAR(fill.y1 - fill.y0, H / 2, 1e-9);
  EXPECT_EQ(fill.stops.front().color, liquid->color);
  EXPECT_NEAR(fill.stops.front().alpha, liquid->colorAlpha, 1e-12);
  EXPECT_NEAR(fill.stops.back().alpha, liquid->colorAlpha * 0.1, 1e-12);

  // Floor: twice the depth high (redrawn once it moves by a twentieth of a pixel),
  // showing through a clear liquid.
  EXPECT_NEAR(liquid->base->height(), 2 * liquid->depth, 0.06);
  EXPECT_NEAR(liquid->base->alpha, (1 - liquid->colorAlpha) * 0.2, 1e-12);
  EXPECT_NEAR(liquid->base->width(), 1.4 * W, 1e-6);
}

TEST_F(Vessel, LayersFollowTheSurface) {
  water(100);
  Ameter::angle = deg(20);
  frame(90);
  EXPECT_NEAR(liquid->angle, deg(20), 1e-3);
  double sx = liquid->liquidX, sy = H - liquid->liquidY;
  for (auto* n : {liquid->BubblePlace.get(), liquid->DropPlace.get()}) {
    EXPECT_EQ(n->x, sx);
    EXPECT_EQ(n->y, sy);
    EXPECT_NEAR(n->rotation, liquid->angle * 180 / kPi, 1e-9);
  }
  EXPECT_EQ(liquid->SmokePlace->rotation, 0);
  EXPECT_EQ(liquid->SmokePlace->y, sy);
  EXPECT_EQ(liquid->LiquidPourIn->x, W / 2);
  EXPECT_EQ(liquid->LiquidPourIn->y, sy);
  EXPECT_EQ(dynamic_cast<PourIn&>(*liquid->LiquidPourIn).length, sy + 20);
}

TEST_F(Vessel, WavesAreDampedAndSpreadIsCapped) {
  water(100);
  liquid->startWave(40);
  EXPECT_NEAR(liquid->wave, W * 0.4 * liquid->visco, 1e-9);
  EXPECT_NEAR(liquid->waveSpeed, -liquid->wave * 0.2, 1e-9);
  int settled = -1;
  for (int i = 0; i < 300 && settled < 0; ++i) {
    liquid->calcWave();
    if (liquid->wave == 0 && liquid->waveSpeed == 0) settled = i;
  }
  EXPECT_GT(settled, 2);

  engine::Random::seed(7);
  liquid->startSpread(600, 80);
  double capped = liquid->wave, cappedSpeed = liquid->waveSpeed;
  engine::Random::seed(7);
  liquid->startSpread(600, 50);
  EXPECT_EQ(liquid->wave, capped);
  EXPECT_EQ(liquid->waveSpeed, cappedSpeed);
  liquid->startSpread(100, 10);
  EXPECT_LT(liquid->wave, 0);  // the left half pushes the other way
}

TEST_F(Vessel, FrozenLiquidIgnoresTheBlenderAndKeepsItsDepth) {
  water(100);
  liquid->chemList[0]->temp = 0;  // water all ice freezes the liquid
  liquid->chemList[0]->iceShare = 1;
  liquid->calcVolume();
  ASSERT_TRUE(liquid->isFrozen);
  liquid->depth = 8;
  Ameter::zfact = 1;
  liquid->calcDepth();
  EXPECT_EQ(liquid->depth, 8);
  liquid->startBlendWave(300, 900, 1);
  EXPECT_EQ(liquid->wave, 0);
  EXPECT_EQ(liquid->ct, 0);
}

TEST_F(Vessel, LyingFlatDeepensTheSurfaceAndChurnBulgesIt) {
  water(100);
  Ameter::zfact = 0.9;
  for (int i = 0; i < 60; ++i) liquid->calcDepth();
  EXPECT_NEAR(liquid->depth, 0.9 * H * 0.2, 0.5);
  liquid->reposition();
  liquid->ct = 10;
  liquid->drawSurface();
  engine::Rect churned = liquid->Surface->graphics.bounds();
  liquid->ct = 0;
  liquid->drawSurface();
  EXPECT_GT(churned.bottom(), liquid->Surface->graphics.bounds().bottom() + 5);
}

TEST_F(Vessel, ReagentArrivingAtAPointAddsItAndStirsTheSurface) {
  frame(1);
  liquid->addDropLiquid(200, 1200, 0, 20, LiquidTest::chem("H2O"));
  EXPECT_NEAR(liquid->getTotalVolume(), 20, 1e-9);
  // The first drop into an empty vessel tilts the surface for a frame.
  EXPECT_NE(liquid->waveAngle, 0);
  EXPECT_LT(liquid->wave, 0);
  // A splash without liquid changes nothing in the contents.
  liquid->addDropLiquid(500, 1300, 3, 0);
  EXPECT_NEAR(liquid->getTotalVolume(), 20, 1e-9);
}

}  // namespace
}  // namespace mixora::liquidtest
