// A family that many bodies play at once shares one loudness, however fast it comes
// (knocks, drips, laps); a lone knock, drip or lap, a contact's knock and the other
// families play as asked.
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "sound/FakeAudio.h"
#include "sound/LoudnessBudget.h"
#include "sound/SoundBank.h"
#include "sound/SoundBot.h"

namespace mixora {
namespace {

TEST(LoudnessBudget, ALoneStartIsWholeAndTheBudgetComesBackAtItsRate) {
  LoudnessBudget b(1, 2);  // one start at once, two a second
  EXPECT_DOUBLE_EQ(b.take(0, 1), 1);
  EXPECT_DOUBLE_EQ(b.take(0, 1), 0);            // spent
  EXPECT_NEAR(b.take(125, 1), 0.5, 1e-12);      // a quarter regained: half the gain
  EXPECT_DOUBLE_EQ(b.take(1000, 0.5), 1);       // full again, and a quiet start is whole
  EXPECT_NEAR(b.room(1000), 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(b.take(1000, 0.5, false), 1);  // never scaled, still charged
  EXPECT_DOUBLE_EQ(b.take(1000, 1), 0);
  EXPECT_DOUBLE_EQ(b.take(1000, 0), 1);         // silence costs nothing
  EXPECT_DOUBLE_EQ(b.take(10, 1), 1);           // a clock that went back owes nothing
}

TEST(LoudnessBudget, TheFamilyIsHeardAtOnePowerWhateverTheRate) {
  // Ten seconds of starts at 10, 40 and 160 a second: the power handed out is the
  // capacity plus what came back, not a multiple of the rate.
  for (double rate : {10.0, 40.0, 160.0}) {
    LoudnessBudget b(1, 1.5);
    double power = 0;
    int n = static_cast<int>(10 * rate);
    for (int i = 0; i < n; ++i) {
      double g = b.take(i * 1000 / rate, 1);
      power += g * g;
    }
    EXPECT_NEAR(power, 1 + 1.5 * (n - 1) / rate, 0.01) << rate;
  }
}

class BudgetedBot : public ::testing::Test {
 protected:
  struct FakeClock : platform::Clock {
    const soundtest::FakeAudio* audio;
    double now() const override { return audio->now; }
  };
  void SetUp() override {
    SoundBank::installAll(audio);
    clock.audio = &audio;
    platform::Platform p;
    p.audio = &audio;
    p.clock = &clock;
    platform::install(p);
    SoundBot::reset();
  }
  void TearDown() override {
    SoundBot::reset();
    platform::reset();
  }
  // Knocks at `volume`, `perFrame` of them each frame (45 a second) for `frames`.
  void knock(double volume, int perFrame, int frames) {
    for (int f = 0; f < frames; ++f) {
      for (int i = 0; i < perFrame; ++i) SoundBot::play(i % 2 ? "Au_Hit_metal" : "Au_Hit_nonmetal", volume);
      audio.advance(1000.0 / 45);
    }
  }
  soundtest::FakeAudio audio;
  FakeClock clock;
};

TEST_F(BudgetedBot, ALoneKnockPlaysAsAskedAndARattleSharesItsLoudness) {
  knock(0.3, 1, 1);
  ASSERT_EQ(audio.starts.size(), 1u);
  EXPECT_DOUBLE_EQ(audio.starts[0].volume, 0.3);
  int first = audio.starts[0].channel;

  // Four knocks a frame: the first knock still sounding comes down with the rest,
  // and knocks that would add nothing are not started.
  knock(0.3, 4, 45);
  EXPECT_LT(audio.channel(first).volume, 0.3);
  EXPECT_LT(audio.starts.size(), 1u + 4 * 45);
  const platform::PlayLevel level = SoundBank::playLevelOf("Au_Hit_metal");
  double power = 0;
  for (size_t i = 1; i < audio.starts.size(); ++i) {
    EXPECT_LT(audio.starts[i].volume, 0.3);
    power += std::pow(level.heard(audio.starts[i].volume) / level.heard(0.3), 2);
  }
  // About what a second brings back, in knocks at 0.3.
  EXPECT_NEAR(power, SoundBot::kKnockRefill, 0.25);

  // Once the rattle has stopped for a while, a knock is whole again.
  audio.advance(1000 / SoundBot::kKnockRefill);
  audio.starts.clear();
  knock(0.3, 1, 1);
  ASSERT_EQ(audio.starts.size(), 1u);
  EXPECT_DOUBLE_EQ(audio.starts[0].volume, 0.3);
}

TEST_F(BudgetedBot, ContactsStayAsTheyAreWhileARainOfDripsOrLapsSharesItsLoudness) {
  knock(0.3, 4, 20);  // a rattle has spent the knocks' budget
  audio.starts.clear();
  for (int f = 0; f < 45; ++f) {
    SoundBot::play("Au_Hit_metal", 0.1);  // a contact's knock at its usual volume
    SoundBot::play("Au_Hit_nonmetal", 0.05);
    audio.advance(1000.0 / 45);
  }
  ASSERT_EQ(audio.starts.size(), 2u * 45);
  for (size_t i = 0; i < audio.starts.size(); ++i)
    EXPECT_DOUBLE_EQ(audio.starts[i].volume, i % 2 ? 0.05 : 0.1) << audio.starts[i].name;

  // A lone drip and a lone lap play as asked, whatever the knocks spent...
  for (const char* s : {"Au_Drip2", "Au_Waterlap1"}) {
    audio.starts.clear();
    SoundBot::play(s, 0.7);
    ASSERT_EQ(audio.starts.size(), 1u) << s;
    EXPECT_DOUBLE_EQ(audio.starts[0].volume, 0.7) << s;
  }
  // ...but a drip every frame for a second is heard at about what the budget brings
  // back, not at 45 drips' power.
  audio.advance(2000);
  audio.starts.clear();
  for (int f = 0; f < 45; ++f) {
    SoundBot::play("Au_Drip2", 1);
    audio.advance(1000.0 / 45);
  }
  const platform::PlayLevel level = SoundBank::playLevelOf("Au_Drip2");
  const double usual = std::pow(level.heard(SoundBank::playVolume("Au_Drip2")), 2);
  double power = 0;
  for (auto& s : audio.starts) power += std::pow(level.heard(s.volume), 2) / usual;
  EXPECT_LT(audio.starts.back().volume, 0.5);
  // Two at once and 2.5 a second, in drips at their usual volume.
  EXPECT_NEAR(power, 2 + SoundBot::kSplashRefill, 1);
}

// A blast's splash drips and the chime of a reaction seen first sound in the same
// frame as the blast: they are drowned by it, before and after.
TEST_F(BudgetedBot, AnExplosionDrownsTheSmallSoundsThatStartWithIt) {
  SoundBot::play("Au_Discovery", 1);
  SoundBot::play("Au_Drip2", 1);
  ASSERT_EQ(audio.starts.size(), 2u);
  const std::string drip = audio.starts[1].name;  // one of its variants
  SoundBot::play("Au_Explosion_gas", 1);
  EXPECT_EQ(audio.sounding("Au_Discovery"), 0);
  EXPECT_EQ(audio.sounding(drip), 0);
  EXPECT_EQ(audio.sounding("Au_Explosion_gas"), 1);
  audio.advance(30);
  SoundBot::play("Au_Drip3", 1);
  SoundBot::play("Au_Explosion_small", 1);  // a second blast still plays
  ASSERT_EQ(audio.starts.size(), 4u);
  EXPECT_EQ(SoundBank::baseName(audio.starts[3].name), "Au_Explosion_small");
  audio.advance(200);
  SoundBot::play("Au_Drip3", 1);
  ASSERT_EQ(audio.starts.size(), 5u);
  EXPECT_EQ(SoundBank::baseName(audio.starts[4].name), "Au_Drip3");
}

// Two equations found together chime once: the discovery chime within a second and a
// half is not started again, later it is.
TEST_F(BudgetedBot, ADiscoveryChimesOnce) {
  SoundBot::play("Au_Discovery", 1);
  audio.advance(100);
  SoundBot::play("Au_Discovery", 1);
  SoundBot::play("Au_Info", 1);  // another chime is another thing
  ASSERT_EQ(audio.starts.size(), 2u);
  audio.advance(1500);
  SoundBot::play("Au_Discovery", 1);
  EXPECT_EQ(audio.starts.size(), 3u);
}

}  // namespace
}  // namespace mixora
