// The meter's heating curve: a minute of lab time, gaps while empty, and a range
// that shows a plateau where it happens.
#include <gtest/gtest.h>

#include <cmath>

#include "app/Window.h"
#include "app/main.h"
#include "liquid/Liquid.h"
#include "ui/HeatCurve.h"
#include "ui/MeterBox.h"
#include "ui/meter/MeterOnStage.h"

using namespace mixora;

namespace {

TEST(HeatCurve, KeepsTheLastMinuteAtFiveSamplesASecond) {
  HeatCurve c;
  for (int f = 0; f < 45 * 90; ++f) c.tick(20 + f * 0.01);
  ASSERT_FALSE(c.samples().empty());
  double span = c.samples().back().t - c.samples().front().t;
  EXPECT_LE(span, HeatCurve::kSpanS);
  EXPECT_GT(span, HeatCurve::kSpanS - 0.5);
  EXPECT_NEAR(c.samples().size(), 5 * HeatCurve::kSpanS, 2);
  // The newest sample is this frame's temperature, not an old one.
  EXPECT_NEAR(c.samples().back().temp, 20 + (45 * 90 - 9) * 0.01, 0.1);
}

TEST(HeatCurve, RangeCoversTheDataInWholeTensAndAtLeastTwentyDegrees) {
  struct Case {
    double a, b, lo, hi;
  } cases[] = {{25, 25, 20, 40}, {21, 99.9, 10, 110}, {95, 100, 90, 110}, {-12, 3, -20, 10}, {20, 100, 10, 110}};
  for (const Case& k : cases) {
    HeatCurve c;
    for (int f = 0; f < 45 * 4; ++f) c.tick(f < 90 ? k.a : k.b);
    double lo, hi;
    c.range(lo, hi);
    // Never on the plot's edge: a plateau at the top of the data stays inside.
    EXPECT_LE(lo, std::min(k.a, k.b) - HeatCurve::kMargin) << k.a << " " << k.b;
    EXPECT_GE(hi, std::max(k.a, k.b) + HeatCurve::kMargin);
    EXPECT_EQ(lo, k.lo);
    EXPECT_EQ(hi, k.hi);
  }
}

TEST(HeatCurve, AnEmptyVesselBreaksTheLine) {
  HeatCurve c;
  for (int f = 0; f < 45 * 3; ++f) c.tick(f > 45 && f < 90 ? NAN : 50);
  int gaps = 0;
  for (const auto& s : c.samples()) gaps += !std::isfinite(s.temp);
  EXPECT_GT(gaps, 0);
  double lo, hi;
  c.range(lo, hi);
  EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi));
}

// In the meter, the curve samples the vessel's liquid each frame of lab time, and
// shows only while the panel is out.
struct CurveInMeter : uitest::MeterOnStage {};

TEST_F(CurveInMeter, SamplesWhileParkedAndShowsOnlyWhenOut) {
  frames(45);
  ASSERT_TRUE(box->curve);
  EXPECT_FALSE(box->curve->visible);
  EXPECT_GE(box->curve->samples().size(), 4u);
  for (const auto& s : box->curve->samples()) EXPECT_FALSE(std::isfinite(s.temp));  // no liquid here
  stage->pointerDown(745, 600);
  frames(1);
  stage->pointerMove(560, 600);
  frames(2);
  stage->pointerUp(560, 600);
  frames(20);
  EXPECT_TRUE(box->curve->visible);
  // Above the list, inside the screen.
  EXPECT_LT(box->curve->y, box->txtInfo->y);
  EXPECT_GT(box->x + box->curve->x, 0);
  // Its range and span are written in it, in boxes of their words' size.
  std::vector<std::string> words;
  for (auto& k : box->curve->children())
    if (auto t = std::dynamic_pointer_cast<engine::Text>(k)) {
      words.push_back(t->text());
      EXPECT_FALSE(t->contentBounds().empty()) << t->text();
    }
  EXPECT_EQ(words, (std::vector<std::string>{"40°C", "20°C", "60 s"}));
}

}  // namespace
