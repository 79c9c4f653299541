// Following the tilt, pouring out, dumping, the reports, and the incoming stream.
#include <cmath>

#include "device/Ameter.h"
#include "engine/Tween.h"
#include "liquid/LiquidParticles.h"
#include "liquid/VesselFixture.h"
#include "link/VivUro.h"

namespace mixora::liquidtest {
namespace {

// The fixture's stage height: an open vessel's rim lies this far above its floor.
constexpr double H = 1334;

TEST_F(Vessel, OpenVesselPoursOverTheRimBeyondAbout47Degrees) {
  water(150);
  // 150 mL is 694,700 px², a level of 926.3 px over the 750 px width. The high edge stands at
  // 926.3 + 375 × tan: 1332.7 at 47.3°, just under the rim, and 1373.2 at 50°, 39.2 px over it,
  // which pours 0.392 mL.
  liquid->angle = deg(47.3);
  liquid->reposition();
  EXPECT_FALSE(liquid->isPouring);
  liquid->angle = deg(50);
  liquid->reposition();
  EXPECT_TRUE(liquid->isPouring);
  EXPECT_NEAR(150 - liquid->getTotalVolume(), 0.392, 0.001);

  // Steeper than the corner, the triangle's height above the rim pours.
  liquid->angle = std::atan(2.6);
  liquid->calcVolume();
  double before = liquid->getTotalVolume();
  // Past a tangent of about 2.47 (twice the area over the width squared) the liquid no longer
  // covers the floor. liquidY is then the middle of the surface, so the wall side stands 2 ×
  // liquidY high, and the part above H pours at 0.01 mL per px.
  liquid->reposition();
  EXPECT_EQ(liquid->liquidX, liquid->liquidY / 2.6);
  EXPECT_NEAR(before - liquid->getTotalVolume(), (2 * liquid->liquidY - H) * 0.01, 1e-9);

  liquid->angle = 0;
  liquid->reposition();
  EXPECT_FALSE(liquid->isPouring);
  EXPECT_EQ(kinds(), (std::vector<std::string>{"start", "pour", "stop"}));
}

TEST_F(Vessel, PourStartsReportsEvery11FramesAndEndsWithReportAndStop) {
  water(100);
  liquid->pourOut(1);
  for (int i = 0; i < 22; ++i) liquid->pourTraffic();
  liquid->pourStop();
  liquid->pourStop();  // nothing runs any more
  EXPECT_EQ(kinds(), (std::vector<std::string>{"start", "pour", "pour", "pour", "stop"}));
  // The counter is kept from pour to pour.
  EXPECT_EQ(liquid->pourTrafficLight, 0);
}

TEST_F(Vessel, ReportListsWhatLeftEachEntryWithKeyAndTemperature) {
  water(100, 25);
  liquid->chemList[0]->temp = 40.5;
  liquid->pourOut(4);
  EXPECT_EQ(liquid->pourReport(1700000000123), "4_^H2O_^40.5_^1700000000123");
  // A new snapshot: nothing has left since.
  liquid->takePourSnapshot();
  // The ethanol arrives after the snapshot, so it has no earlier mass to compare with and is
  // reported as 0, not as a negative loss.
  liquid->addVolume(5, LiquidTest::chem("EtOH"));
  EXPECT_EQ(liquid->pourReport(1), "0_0_^H2O_EtOH_^40.5_25_^1");
}

TEST_F(Vessel, PouringTakesEachEntrysShareAndConvertsByItsState) {
  liquid->addVolume(90, LiquidTest::chem("H2O"));
  liquid->addSoloVolume(10, LiquidTest::chem("Salt"));
  liquid->calcVolume();
  liquid->pourOut(10);
  // The entries are taken in turn, against what is left: water gives 90/100 of the 10 mL and keeps
  // 81, so the salt's share is 10/91, about 1.1 mL or 2.37 in mass, which leaves 7.63.
  EXPECT_NEAR(liquid->chemList[0]->mass, 81, 1e-9);
  // The salt is solid at its temperature: 10/91 × 10 mL weighs Density1 per mL.
  EXPECT_NEAR(liquid->chemList[1]->mass, 10 - 10.0 / 91 * 10 * 2.16, 1e-9);
}

TEST_F(Vessel, DumpingAtTheSteepestAngleReportsWholeMasses) {
  water(60);
  liquid->addVolume(20, LiquidTest::chem("EtOH"));
  liquid->calcVolume();
  liquid->angle = deg(89.6);
  liquid->reposition();
  EXPECT_TRUE(liquid->chemList.empty());
  ASSERT_EQ(sent.size(), 2u);
  // The report ends in a number not known beforehand, so rfind at position 0 compares just the
  // beginning.
  EXPECT_EQ(sent[0].rfind("pour 60_20_^H2O_EtOH_^25_25_^", 0), 0u) << sent[0];
  EXPECT_EQ(sent[1], "stop");
  liquid->calcVolume();
  EXPECT_FALSE(liquid->visible);
}

TEST_F(Vessel, TurnedPastUprightPoursThroughTheTiltAndShowsAtMost88Degrees) {
  water(150);
  liquid->netAngle = deg(100);
  Ameter::angle = deg(120);
  Ameter::yfact = -1;  // head down
  liquid->calcAngle();
  // The amount goes by the device's 120°, not by the followed 100°: 667 × 0.01 × 120/180 × 5 is
  // about 22.2 mL.
  EXPECT_NEAR(150 - liquid->getTotalVolume(), H / 2 * 0.01 * (deg(120) / kPi) * 5, 1e-9);
  EXPECT_NEAR(150 - liquid->getTotalVolume(), 22.2, 0.05);
  EXPECT_NEAR(liquid->targetAngle, deg(88.2), 1e-12);
  EXPECT_LT(liquid->netAngle, deg(100));
}

TEST_F(Vessel, ShakenVesselDoesNotPour) {
  water(100);
  Ameter::shaking = 2;
  liquid->pourOut(5);
  EXPECT_FALSE(liquid->isPouring);
  EXPECT_NEAR(liquid->getTotalVolume(), 100, 1e-12);
  EXPECT_TRUE(sent.empty());
}

TEST_F(Vessel, TiltIsFollowedByViscosityAndWrapsRoundAtOnce) {
  water(100);
  Ameter::angle = deg(30);
  liquid->calcAngle();
  double first = liquid->netAngle;
  // The tilt enters twice: with water's visco near 0.66 the step from 0 is 30° × 0.42 × 0.66 ×
  // 30/45, about 5.5°, so a small tilt is followed more slowly than in proportion.
  EXPECT_NEAR(first, deg(30) * 0.42 * liquid->visco * (30.0 / 45), 1e-12);
  // Across ±π the followed angle jumps and the drawn one holds for the frame.
  double drawn = liquid->angle;
  // 170° and −170° lie 20° apart but 340° by subtraction; easing across that would swing the
  // surface the long way round.
  liquid->netAngle = deg(170);
  Ameter::angle = deg(-170);
  liquid->calcAngle();
  EXPECT_EQ(liquid->netAngle, deg(-170));
  EXPECT_EQ(liquid->angle, drawn);

  liquid->chemList[0]->temp = 0;

  liquid->chemList[0]->iceShare = 1;
  liquid->calcVolume();
  ASSERT_EQ(liquid->visco, 0);
  liquid->netAngle = 0;
  Ameter::angle = deg(30);
  liquid->calcAngle();
  EXPECT_EQ(liquid->netAngle, 0);  // frozen: does not follow
}

TEST_F(Vessel, IncomingStreamStartsOnceAndRunsOutOnStop) {
  water(50);
  auto& clip = dynamic_cast<PourIn&>(*liquid->LiquidPourIn);
  liquid->StopPourIn();  // idle: nothing
  EXPECT_EQ(clip.currentFrame(), 1);
  liquid->StartPourIn();
  EXPECT_TRUE(liquid->PourIning);
  frame(40);
  liquid->StartPourIn();  // already showing: nothing
  EXPECT_GE(clip.currentFrame(), PourIn::kLoopFrom);
  EXPECT_LE(clip.currentFrame(), PourIn::kLoopTo);
  EXPECT_FALSE(clip.graphics.isEmpty());
  liquid->StopPourIn();
  EXPECT_FALSE(liquid->PourIning);
  frame(PourIn::kFrames - PourIn::kTail + 1);
  EXPECT_EQ(clip.currentFrame(), 1);
  EXPECT_FALSE(clip.isPlaying());
  EXPECT_TRUE(clip.graphics.isEmpty());
}

TEST_F(Vessel, FillFromThePartnerEndsTheStreamWhenDone) {
  water(50);
  liquid->StartPourIn();
  liquid->addToVolume(10, LiquidTest::chem("H2O"), 25, 0.5);
  // frame() steps no tweens, so the fill is driven by hand: the first call gives it its start
  // time, the second lies past its half second.
  engine::Tween::stepAll(0);
  engine::Tween::stepAll(600);
  EXPECT_FALSE(liquid->PourIning);
  EXPECT_NEAR(liquid->chemList[0]->mass, 60, 1e-9);
}

TEST(VivUroMessages, NumbersReadBackAndEmptyPoursAreNotSent) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{0, "0"},       {25, "25"},         {0.1, "0.1"},
               {-2.5, "-2.5"}, {1.0 / 3, "0.3333333333333333"},
               {1e-6, "0.000001"}, {1.5e-7, "1.5e-7"}, {1e21, "1e+21"},
               {123456789012345680000.0, "123456789012345680000"}, {0.392, "0.392"},
               {1700000000123, "1700000000123"}};
  // The digits are the shortest that read back to the same value, and exponents appear from 1e21
  // up and below 1e-6, as in JavaScript.
  for (auto& c : cases) EXPECT_EQ(VivUro::numberText(c.v), c.text) << c.v;
  EXPECT_EQ(VivUro::PourText("4_^H2O_^25_^17"), "pour^4_^H2O_^25_^17");
  EXPECT_EQ(VivUro::PourText("^^^17"), "");

  VivUro::reset();
  // Sending needs isOpen and isPaired together with isMute off. They are statics, so the test
  // resets them at both ends and leaves nothing behind for others.
  EXPECT_FALSE(VivUro::canSend());
  VivUro::isOpen = VivUro::isPaired = true;
  EXPECT_TRUE(VivUro::canSend());
  VivUro::isMute = true;
  EXPECT_FALSE(VivUro::canSend());
  VivUro::reset();
}

}  // namespace
}  // namespace mixora::liquidtest
