/*
 * Feeds accelerometer samples to Ameter and checks its smoothed axes, angle and two shake levels,
 * then the geometry in PointTransform. Ameter's state is static and outlives a test, so the
 * fixture resets it and supplies the liquid volume, which decides the level a shake raises.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "device/Ameter.h"
#include "device/PointTransform.h"
#include "support/Fresh.h"

using namespace mixora;

namespace {
struct AmeterTest : ::testing::Test {
  double volume = 10;
  void SetUp() override {
    fresh::freshStatics();
    Ameter::liquidVolume = [this] { return volume; };
  }
  // The hook points into this fixture, which is destroyed after the test.
  void TearDown() override { Ameter::liquidVolume = nullptr; }
  // Alternates far from the filter so each sample is a shake.
  void shakes(int n) {
    for (int i = 0; i < n; ++i) Ameter::sample(i % 2 ? -2 : 2, 1, 0);
  }
};
}  // namespace

TEST_F(AmeterTest, ExactlyThresholdIsCalm) {
  // 0.3 away on x and z (exact in doubles from 0); y stays, since 1 ± 0.3 is not exact.
  Ameter::sample(0.3, 1.0, -0.3);
  EXPECT_EQ(Ameter::shaking, 1);
  EXPECT_EQ(Ameter::shaking2, 3);
  Ameter::reset();
  Ameter::sample(0.31, 1.0, 0);
  EXPECT_EQ(Ameter::shaking, 1.5);
}

TEST_F(AmeterTest, ShakingGrowsToFiftyAndCalmsDown) {
  // Each shake adds 0.5 to the starting 1: 1 + 98 * 0.5 = 50, the cap.
  shakes(98);
  EXPECT_DOUBLE_EQ(Ameter::shaking, 50);
  shakes(3);
  EXPECT_DOUBLE_EQ(Ameter::shaking, 50);
  EXPECT_DOUBLE_EQ(Ameter::shaking2, 1);  // the dry level did not move

  Ameter::reset();
  Ameter::shaking = 1.5;
  Ameter::sample(0, 1, 0);
  // Calm takes 1 off 1.5; the next calm sample brings 0.5 back up to 1.
  EXPECT_DOUBLE_EQ(Ameter::shaking, 0.5);
  Ameter::sample(0, 1, 0);
  EXPECT_DOUBLE_EQ(Ameter::shaking, 1);
}

TEST_F(AmeterTest, DryVesselRaisesOnlyTheDryLevel) {
  volume = 0;
  shakes(4);
  EXPECT_DOUBLE_EQ(Ameter::shaking, 1);
  EXPECT_DOUBLE_EQ(Ameter::shaking2, 3);
  // The filter's own values are at distance zero from it.
  Ameter::sample(Ameter::xfact, Ameter::yfact, Ameter::zfact);  // calm: alternates 3 and 0
  EXPECT_DOUBLE_EQ(Ameter::shaking2, 0);
  Ameter::sample(Ameter::xfact, Ameter::yfact, Ameter::zfact);
  EXPECT_DOUBLE_EQ(Ameter::shaking2, 3);
}

TEST_F(AmeterTest, SmoothingAngleAndHeadDown) {
  Ameter::sample(1, 0, 0);
  // The new sample weighs 0.9 and the old value 0.1, so the second gives 0.09 + 0.9 = 0.99.
  EXPECT_NEAR(Ameter::xfact, 0.9, 1e-12);
  Ameter::sample(1, 0, 0);
  EXPECT_NEAR(Ameter::xfact, 0.99, 1e-12);
  EXPECT_NEAR(Ameter::angle, std::atan2(Ameter::xfact, Ameter::yfact), 1e-12);
  for (int i = 0; i < 30; ++i) Ameter::sample(0.001, -1, 0);
  EXPECT_TRUE(Ameter::HeadDown());
  // Upside down lies near pi or -pi depending on the sign of x.
  EXPECT_NEAR(std::fabs(Ameter::angle), M_PI, 0.01);
}

TEST(PointTransform, RotationIsClockwiseAndDistanceIsPositiveBelow) {
  auto p = PointTransform::rotatePoint({10, 0}, {0, 0}, M_PI / 2);
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 10, 1e-12);  // y down: a quarter turn clockwise
  EXPECT_NEAR(PointTransform::PointToLineDistance(0, 100, 0, 50, 130), 30, 1e-12);
  // The point is 100 straight above the line; the slope shortens that to 100 / sqrt(2), negative
  // because above.
  EXPECT_NEAR(PointTransform::PointToLineDistance(0, 100, M_PI / 4, 0, 0), -100 / std::sqrt(2.0), 1e-9);
}

TEST_F(AmeterTest, ReadingsNotFiniteAreDroppedAndEachAxisHeldToEightG) {
  struct Case {
    double x, y, z;
    bool taken;
  } cases[] = {
      {NAN, 1, 0, false},      {0, INFINITY, 0, false}, {0, 1, -INFINITY, false},
      {0, 0, 17, true},        {1e38, -1e38, 0, true},  {-9, 0, 8, true},
  };
  for (const Case& c : cases) {
    Ameter::reset();
    Ameter::sample(c.x, c.y, c.z);
    if (!c.taken) {
      EXPECT_EQ(Ameter::xfact, 0);
      EXPECT_EQ(Ameter::yfact, 1);
      EXPECT_EQ(Ameter::zfact, 0);
      EXPECT_EQ(Ameter::shaking, 1);
      continue;
    }
    auto held = [](double v) { return 0.9 * std::clamp(v, -8.0, 8.0); };
    EXPECT_NEAR(Ameter::xfact, held(c.x), 1e-9);
    // Reset leaves y at 1, and a tenth of that remains after one sample.
    EXPECT_NEAR(Ameter::yfact, held(c.y) + 0.1, 1e-9);
    EXPECT_NEAR(Ameter::zfact, held(c.z), 1e-9);
    EXPECT_TRUE(std::isfinite(Ameter::angle));
  }
}
