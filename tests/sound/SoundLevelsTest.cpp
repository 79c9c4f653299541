// The bank as a phone plays it: loudness per kind, no clipping in busy scenes, no
// bare sine beeps, and repeated sounds that vary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <set>

#include "platform/Platform.h"
#include "sound/Loudness.h"
#include "sound/Mixer.h"
#include "sound/SoundBank.h"
#include "sound/SoundBot.h"
#include "sound/FakeAudio.h"
#include "soundcheck/SoundCheck.h"

namespace mixora {
namespace {

TEST(SoundLevels, EachSoundIsHeardAtItsKindsTargetAndNeverAboveTheCeiling) {
  const double ceiling = loudness::toDb(SoundBank::kCeiling) + 0.05;
  for (const auto& r : soundcheck::measureBank()) {
    SCOPED_TRACE(r.name);
    EXPECT_NEAR(r.phone.lufs, r.target, 3);
    EXPECT_LE(r.asset.peakDb, ceiling);
    // Part of a quiet sound's level is applied at play time; even at the loudest
    // volume the lab plays it at, it peaks under the ceiling.
    EXPECT_LE(r.loudestPeakDb, ceiling);
  }
}

TEST(SoundLevels, TheBubblingFizzIsSoftButHeardAndIgnitionsStayLouder) {
  auto rows = soundcheck::measureBurnVolumes();
  ASSERT_EQ(rows.size(), 4u);
  const double fizz = rows[0].phone.lufs;
  EXPECT_NEAR(fizz, SoundBank::target(SoundBank::Kind::Bed) - 10, 3);
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_GT(rows[i].phone.lufs, rows[i - 1].phone.lufs) << rows[i].why;  // louder calls stay louder
    EXPECT_GE(rows[i].phone.lufs, fizz + 8) << rows[i].why;
  }
}

TEST(PlayLevel, TurnsAVolumeIntoAGainThatNeverPassesUnity) {
  platform::PlayLevel quiet{10, 0, 1}, taper{2, 0.4, 1.0 / 3}, over{1, 0.1, 1, 0.5};
  struct Case {
    const platform::PlayLevel& l;
    double volume, heard;
  } cases[] = {
      {quiet, 0.05, 0.5},  {quiet, 0.1, 1},  {quiet, 0.3, 1},  // clamped, not scaled past unity
      {quiet, 0, 0},       {quiet, -1, 0},   {quiet, std::nan(""), 0},
      {taper, 0.4, 0.8},   {taper, 0.5, 1},  {taper, 0.4 / 27, 0.8 / 3},  // 1/27 of the knee: a third
      {over, 0.4, 0.2},    {over, 0.1, 0.1}, {over, 0.025, 0.025},        // 4 times the knee: twice
  };
  for (const Case& c : cases) EXPECT_NEAR(c.l.heard(c.volume), c.heard, 1e-9) << c.volume;
}

TEST(PlayLevel, TheMixerPlaysASoundAtItsLevelTimesTheVolume) {
  Mixer mix(44100, false);
  platform::Pcm p;
  p.samples.assign(4410, 3277);  // 0.1 of full scale
  p.level.gain = 4;
  mix.add("s", p);
  int ch = mix.play("s", 0.1);
  mix.render(20);
  EXPECT_NEAR(mix.rawPeak(), 0.04, 0.001);
  mix.setVolume(ch, 1);  // 4 would pass unity: held there, at the samples' own peak
  mix.render(60);
  EXPECT_NEAR(mix.rawPeak(), 0.1, 0.001);
}

TEST(SoundLevels, TheStoredLevelTableIsUpToDate) {
  for (const std::string& n : SoundBank::names()) {
    const SoundBank::Level* stored = SoundBank::storedLevel(n);
    ASSERT_NE(stored, nullptr) << n << ": run soundcheck --calibrate";
    SoundBank::Level now = SoundBank::calibrate(n);
    EXPECT_NEAR(loudness::toDb(stored->gain), loudness::toDb(now.gain), 0.1) << n << ": run soundcheck --calibrate";
    EXPECT_NEAR(stored->drive, now.drive, 0.02 * now.drive) << n << ": run soundcheck --calibrate";
  }
}

TEST(SoundLevels, MetalAndNonMetalHitsSitTogether) {
  double metal = 0, other = 0;
  for (const auto& r : soundcheck::measureBank()) {
    if (r.name == "Au_Hit_metal") metal = r.phone.lufs;
    if (r.name == "Au_Hit_nonmetal") other = r.phone.lufs;
  }
  EXPECT_LT(std::abs(metal - other), 6);
}

TEST(SoundLevels, BusyScenesNeverClip) {
  bool overFull = false;
  for (const auto& s : soundcheck::renderScenes()) {
    SCOPED_TRACE(s.name);
    EXPECT_LE(s.out.peakDb, -0.9);
    EXPECT_GT(s.out.lufs, -40);  // and the scene is still heard
    overFull = overFull || s.rawPeakDb > 0;
  }
  EXPECT_TRUE(overFull);  // at least one scene sums past full scale: the limiter is needed
}

TEST(SoundLevels, AShakenVesselRattlesBetweenAnEventAndABigEventAtAnyNumberOfLumps) {
  // A lone knock at 0.3 is heard about 4 dB over the event target; a rattle of many
  // sits near that, not tens of knocks louder, whether 2 or 40 lumps knock.
  const double want = -18;
  double lo = 0, hi = -100;
  for (int lumps : {2, soundcheck::kShakenLumps, 40}) {
    soundcheck::SceneRow s = soundcheck::shakenLumps(lumps, 4);
    SCOPED_TRACE(lumps);
    EXPECT_NEAR(s.phone.lufs, want, 3);
    EXPECT_LE(s.out.peakDb, -0.9);
    lo = std::min(lo, s.phone.lufs);
    hi = std::max(hi, s.phone.lufs);
  }
  EXPECT_LT(hi - lo, 2.5);  // twenty times the knocks, about the same loudness
  for (const auto& s : soundcheck::renderScenes()) {
    if (s.name == "shaken lumps") {
      EXPECT_NEAR(s.phone.lufs, want, 3);
    }
  }
}

// Share of a sound's energy within ±3 % of its strongest frequency.
double toneShare(const platform::Pcm& p) {
  size_t n = std::min<size_t>(p.samples.size(), 4096);
  std::vector<double> mag(n / 2);
  double total = 0;
  for (size_t k = 1; k < n / 2; ++k) {
    std::complex<double> acc = 0;
    for (size_t i = 0; i < n; ++i) {
      double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / n);
      acc += std::polar(p.samples[i] * w, -2 * M_PI * double(k * i) / n);
    }
    mag[k] = std::norm(acc);
    total += mag[k];
  }
  size_t best = 1;
  for (size_t k = 1; k < n / 2; ++k) if (mag[k] > mag[best]) best = k;
  double near = 0;
  for (size_t k = 1; k < n / 2; ++k) if (std::abs(double(k) - best) <= 0.03 * best + 1) near += mag[k];
  return near / total;
}

TEST(SoundLevels, TicksAndKnocksAreNotBeeps) {
  for (const char* n : {"Au_Reagent_close_auto", "Au_Swapname", "Au_Hit_metal", "Au_Hit_nonmetal",
                        "Au_Pickup_nonmetal"}) {
    EXPECT_LT(toneShare(SoundBank::make(n)), 0.5) << n;
  }
}

class MixerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundBank::installAll(mix);
    pf.audio = &mix;
    platform::install(pf);
    SoundBot::reset();
  }
  void TearDown() override {
    SoundBot::reset();
    platform::reset();
  }
  Mixer mix;
  platform::Platform pf;
};

TEST(SoundVariants, RepeatedSoundsVaryAndNeverRepeatInARow) {
  soundtest::FakeAudio out;
  SoundBank::installAll(out);
  platform::Platform pf;
  pf.audio = &out;
  platform::install(pf);
  SoundBot::reset();
  for (int i = 0; i < 20; ++i) {
    SoundBot::play("Au_Drip1", 0.5);
    out.advance(500);
  }
  SoundBot::reset();
  platform::reset();
  ASSERT_EQ(out.starts.size(), 20u);
  std::set<std::string> seen;
  for (size_t i = 0; i < out.starts.size(); ++i) {
    seen.insert(out.starts[i].name);
    EXPECT_EQ(SoundBank::baseName(out.starts[i].name), "Au_Drip1");
    if (i > 0) {
      EXPECT_NE(out.starts[i].name, out.starts[i - 1].name);
    }
  }
  EXPECT_GE(seen.size(), 3u);
  // The variants really differ: another pitch gives another length.
  EXPECT_NE(out.pcms.at("Au_Drip1").samples.size(), out.pcms.at("Au_Drip1~1").samples.size());
}

TEST_F(MixerFixture, AFamilyKeepsToItsCap) {
  for (int i = 0; i < 10; ++i) SoundBot::play(i % 2 ? "Au_Drip2" : "Au_Drip3", 0.5);
  mix.render(20);
  EXPECT_LE(mix.busyChannels(), SoundBot::familyCap("Au_Drip1"));
  EXPECT_GE(mix.busyChannels(), 2);
}

TEST_F(MixerFixture, PanPlacesASoundAndAStopFadesInsteadOfCutting) {
  SoundBot::play("Au_Explosion_small", 1, -1);
  mix.render(100);
  double l = 0, r = 0;
  for (size_t i = 0; i + 1 < mix.output().size(); i += 2) {
    l += std::fabs(mix.output()[i]);
    r += std::fabs(mix.output()[i + 1]);
  }
  EXPECT_LT(r, 0.05 * l);

  Mixer m2(44100, false);
  SoundBank::installAll(m2);
  pf.audio = &m2;
  platform::install(pf);
  for (int f = 0; f < 45; ++f) {
    SoundBot::stream("Au_PourIn", 1);
    m2.render(1000.0 / 45);
  }
  size_t at = m2.output().size();
  SoundBot::streamStop("Au_PourIn");
  m2.render(100);
  EXPECT_EQ(m2.busyChannels(), 0);
  // The first 10 ms after the stop still carry sound, falling away.
  double early = 0, late = 0;
  for (size_t i = at; i < at + 2 * 441; ++i) early += std::fabs(m2.output()[i]);
  for (size_t i = at + 2 * 3000; i < at + 2 * 3441; ++i) late += std::fabs(m2.output()[i]);
  EXPECT_GT(early, 0);
  EXPECT_LT(late, 0.2 * early);
}

}  // namespace
}  // namespace mixora
