// The bank as a phone plays it: loudness per kind, no clipping in busy scenes, no
// beeps, explosions over the gentle scenes, the fizz following the gas, and
// repeated sounds that vary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <set>

#include "engine/Timers.h"
#include "platform/Platform.h"
#include "sound/Fizz.h"
#include "sound/Loudness.h"
#include "sound/Mixer.h"
#include "sound/SoundBank.h"
#include "sound/SoundBot.h"
#include "sound/FakeAudio.h"
#include "soundcheck/SoundCheck.h"
#include "soundcheck/Spectrum.h"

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

TEST(SoundLevels, IgnitionsStayLouderThanTheHeatersFlame) {
  auto rows = soundcheck::measureBurnVolumes();
  ASSERT_EQ(rows.size(), 3u);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_GT(rows[i].phone.lufs, rows[i - 1].phone.lufs) << rows[i].why;
}

// The fizz follows the rate of gas: louder and denser as it climbs, silent below the
// quietest rate, and a fast reaction well over a slow one on a phone.
TEST(SoundLevels, TheFizzFollowsTheRateOfGas) {
  EXPECT_EQ(Fizz::sparseVolume(Fizz::kQuietest / 2), 0);
  EXPECT_EQ(Fizz::denseVolume(0), 0);
  double lastSum = 0, lastShare = -1;
  for (double rate = Fizz::kQuietest * 1.5; rate < Fizz::kLoudest; rate *= 3) {
    const double sparse = Fizz::sparseVolume(rate), dense = Fizz::denseVolume(rate);
    EXPECT_GT(sparse + dense, lastSum) << rate;
    EXPECT_GT(dense / (sparse + dense), lastShare) << rate;  // denser as it climbs
    lastSum = sparse + dense;
    lastShare = dense / (sparse + dense);
  }
  EXPECT_LE(Fizz::sparseVolume(1), SoundBank::loudestVolume("Au_Fizz"));
  EXPECT_LE(Fizz::denseVolume(1), SoundBank::loudestVolume("Au_Fizz_dense"));
  const double fast = soundcheck::fizzAt(soundcheck::kFastFizz).phone.lufs;
  const double slow = soundcheck::fizzAt(soundcheck::kSlowFizz).phone.lufs;
  EXPECT_GE(fast - slow, 6);
  EXPECT_GT(slow, -60);  // still there
  // A crackle, up where a phone carries it.
  for (const char* n : {"Au_Fizz", "Au_Fizz_dense"}) {
    std::vector<float> x;
    for (int16_t v : SoundBank::make(n).samples) x.push_back(v / 32768.0f);
    EXPECT_GT(soundcheck::Spectrum(x, SoundBank::kRate).bandShare(2000, 8000), 0.6) << n;
  }
}

// Once the reports stop, the fizz dies away over a few frames and its loops stop.
TEST(SoundLevels, TheFizzStopsSoonAfterTheGas) {
  soundtest::FakeAudio out;
  SoundBank::installAll(out);
  platform::Platform pf;
  pf.audio = &out;
  platform::install(pf);
  SoundBot::reset();
  engine::Timers::reset();
  double t = 0;
  auto frame = [&] {
    t += 1000.0 / 45;
    engine::Timers::advanceTo(t);
    out.advance(1000.0 / 45);
  };
  for (int f = 0; f < 45; ++f) {
    Fizz::gas(soundcheck::kFastFizz);
    frame();
  }
  EXPECT_GE(SoundBot::streamChannel("Au_Fizz"), 0);
  EXPECT_GE(SoundBot::streamChannel("Au_Fizz_dense"), 0);
  for (int f = 0; f < 3 * 45 && SoundBot::streamChannel("Au_Fizz") >= 0; ++f) frame();
  EXPECT_LT(SoundBot::streamChannel("Au_Fizz"), 0);
  EXPECT_LT(SoundBot::streamChannel("Au_Fizz_dense"), 0);
  EXPECT_EQ(Fizz::heard(), 0);
  SoundBot::reset();
  engine::Timers::reset();
  platform::reset();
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

// No sound is a beep: at most 40 % of any sound's energy lies within ±3 % of one
// frequency, chimes and glass knocks included.
TEST(SoundLevels, NoSoundIsABeep) {
  for (const auto& r : soundcheck::measureBank()) EXPECT_LE(r.tone, 0.4) << r.name << " at " << r.toneHz << " Hz";
  // The measure itself: a bare sine is all tone, white noise none.
  std::vector<float> sine(44100), noise(44100);
  uint32_t s = 1;
  for (size_t i = 0; i < sine.size(); ++i) {
    sine[i] = static_cast<float>(std::sin(2 * M_PI * 1000 * i / 44100.0));
    s = s * 1664525u + 1013904223u;
    noise[i] = static_cast<float>(s / 4294967296.0 - 0.5);
  }
  EXPECT_GT(soundcheck::Spectrum(sine, 44100).toneShare(), 0.99);
  EXPECT_NEAR(soundcheck::Spectrum(sine, 44100).toneHz(), 1000, 11);
  EXPECT_LT(soundcheck::Spectrum(noise, 44100).toneShare(), 0.07);  // the widest band, at the top
}

// A blast is heard over everything gentle: its body lies where a phone's speaker
// plays, and it stands 3 LU over the loudest of the busy gentle scenes.
TEST(SoundLevels, ExplosionsOutdoTheGentleBusyScenesOnAPhone) {
  double gentle = -200;
  for (const auto& s : soundcheck::renderScenes())
    for (const char* g : soundcheck::kGentleScenes)
      if (s.name == g) gentle = std::max(gentle, s.phone.lufs);
  ASSERT_GT(gentle, -40);
  for (const char* e : {"Au_Explosion_small", "Au_Explosion_medium", "Au_Explosion_large", "Au_Explosion_gas"}) {
    EXPECT_GE(soundcheck::explosionAlone(e).phone.lufs, gentle + 3) << e;
  }
  for (const auto& r : soundcheck::measureBank()) {
    if (r.kind != SoundBank::Kind::Big) continue;
    EXPECT_GT(r.body, 0.5) << r.name;      // between 200 and 2,000 Hz
    EXPECT_LT(r.below500, 0.4) << r.name;  // not a boom a phone drops
  }
}

// Sliding the burner in is one swish and the click of it switching on: heard as one
// event, not as the loudest sound of the lab.
TEST(SoundLevels, ABurnerSlideSitsWithTheOtherEvents) {
  const double slide = soundcheck::burnerSlide().phone.lufs;
  EXPECT_NEAR(slide, SoundBank::target(SoundBank::Kind::Event), 3);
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
