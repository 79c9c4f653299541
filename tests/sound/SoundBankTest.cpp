#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/Platform.h"
#include "sound/FakeAudio.h"
#include "sound/SoundBank.h"
#include "sound/SoundBot.h"

namespace mixora {
namespace {

using soundtest::FakeAudio;

// The names the lab plays its sounds by.
const char* const kUsed[] = {
    "Au_Vivuro_paired", "Au_Vivuro_unpaired", "Au_AntiG", "Au_Begin", "Au_Blender", "Au_Boil",
    "Au_Burn_small", "Au_Cap", "Au_CapOff", "Au_CapOn", "Au_Discovery", "Au_Drip1", "Au_Drip2",
    "Au_Drip3", "Au_Drip4", "Au_Explosion_gas", "Au_Explosion_large", "Au_Explosion_medium",
    "Au_Explosion_small", "Au_Fall_metal", "Au_Fall_nonmetal", "Au_Fizz", "Au_Fizz_dense", "Au_Freeze",
    "Au_Help_finish",
    "Au_Hit_metal", "Au_Hit_nonmetal", "Au_Info", "Au_Light", "Au_Pickup_gas", "Au_Pickup_liquid",
    "Au_Pickup_nonmetal", "Au_Pour", "Au_PourIn", "Au_Pour_fast", "Au_Pour_fast_large",
    "Au_Pour_fast_small", "Au_Putdown_liquid", "Au_Reagent_close", "Au_Reagent_close_auto",
    "Au_Reagent_open", "Au_Shake1", "Au_Shake2", "Au_Shake3", "Au_Steam_impact", "Au_Swapname",
    "Au_Swipe", "Au_Touch_drip", "Au_Uncap", "Au_Waterlap1", "Au_Waterlap2", "Au_Waterlap3"};

const char* const kLoops[] = {"Au_Pour", "Au_PourIn", "Au_Boil", "Au_Burn_small", "Au_Blender", "Au_Fizz",
                              "Au_Fizz_dense"};

double rms(const std::vector<double>& x, size_t from, size_t to) {
  double e = 0;
  for (size_t i = from; i < to; ++i) e += x[i] * x[i];
  return std::sqrt(e / double(to - from));
}

double db(double ratio) { return 20 * std::log10(ratio); }

// Every sound made once for all the tests here; the bank is deterministic.
const std::map<std::string, platform::Pcm>& bank() {
  static const std::map<std::string, platform::Pcm> b = [] {
    FakeAudio out;
    SoundBank::installAll(out);
    return out.pcms;
  }();
  return b;
}

TEST(SoundBankTest, MakesExactlyTheSoundsTheLabUses) {
  std::set<std::string> used(std::begin(kUsed), std::end(kUsed));
  const auto& names = SoundBank::names();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), used);
  EXPECT_EQ(names.size(), used.size());  // no name twice
  size_t made = 0;
  for (const std::string& n : names) made += 1 + SoundBank::variants(n);
  EXPECT_EQ(bank().size(), made);
  for (const auto& [name, pcm] : bank()) EXPECT_TRUE(used.count(SoundBank::baseName(name))) << name;
  for (const char* l : kLoops) EXPECT_TRUE(SoundBank::isLoop(l)) << l;
  EXPECT_FALSE(SoundBank::isLoop("Au_Pour_fast"));
  EXPECT_TRUE(SoundBank::make("Au_Nothing").samples.empty());
}

// Start-up does not wait for the synthesis: a sound played first is made then and
// there, the rest follow a few milliseconds' worth at a time.
TEST(SoundBankTest, LazyOutputGetsAPlayedSoundAtOnceAndTheRestInSteps) {
  FakeAudio out;
  out.add("Au_Drip2", soundtest::silentPcm(50));  // the owner's own stays
  platform::Platform p;
  p.audio = &out;
  platform::install(p);
  SoundBank::attach(&out);
  SoundBot::play("Au_Swipe", 1);
  ASSERT_EQ(out.starts.size(), 1u);
  EXPECT_EQ(out.pcms.at("Au_Swipe").samples, bank().at("Au_Swipe").samples);
  int steps = 0;
  while (SoundBank::makeSome(3)) ASSERT_LT(++steps, 60);
  EXPECT_EQ(SoundBank::given(), SoundBank::names().size());
  EXPECT_EQ(out.pcms.size(), bank().size());
  for (const char* n : {"Au_Begin", "Au_Boil", "Au_Waterlap3"})
    EXPECT_EQ(out.pcms.at(n).samples, bank().at(n).samples) << n;
  EXPECT_EQ(out.pcms.at("Au_Drip2").samples, soundtest::silentPcm(50).samples);
  EXPECT_FALSE(SoundBank::makeSome(3));
  SoundBank::attach(nullptr);
  SoundBot::reset();
  platform::reset();
}

TEST(SoundBankTest, SameSamplesEveryTime) {
  for (const char* n : {"Au_Drip2", "Au_Boil", "Au_Explosion_large", "Au_Discovery"}) {
    EXPECT_EQ(SoundBank::make(n).samples, bank().at(n).samples) << n;
  }
}

TEST(SoundBankTest, EverySoundIsAudibleUnclippedAndShaped) {
  for (const auto& [name, pcm] : bank()) {
    SCOPED_TRACE(name);
    ASSERT_EQ(pcm.rate, SoundBank::kRate);
    ASSERT_FALSE(pcm.samples.empty());
    int peak = 0;
    for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_LE(peak, SoundBank::kCeiling * 32767 + 1);  // at most -1 dBFS
    EXPECT_GT(peak, 0.1 * 32767);  // and not buried

    std::vector<double> x(pcm.samples.begin(), pcm.samples.end());
    size_t n = x.size();
    size_t ms = SoundBank::kRate / 1000;
    // Both ends start from silence, or the sound clicks when it starts or stops.
    EXPECT_LT(std::abs(x.front()), 0.002 * peak);
    EXPECT_LT(std::abs(x.back()), 0.002 * peak);
    if (SoundBank::isLoop(name)) {
      EXPECT_GE(pcm.lengthMs(), 1000);
      EXPECT_LE(pcm.lengthMs(), 8000);
    } else {
      // A one-shot has died away before its end: its last 20 ms are 60 dB down.
      EXPECT_LT(db(rms(x, n - 20 * ms, n) / peak), -60);
    }
  }
}

// Streams a loop at 45 frames per second, as the lab does, and mixes the
// instances the way the output would: the joins must not swell or dip.
TEST(SoundBankTest, StreamedLoopsJoinWithoutSwellOrDip) {
  for (const char* name : kLoops) {
    SCOPED_TRACE(name);
    const platform::Pcm& pcm = bank().at(name);
    FakeAudio out;
    out.add(name, pcm);
    platform::Platform p;
    p.audio = &out;
    platform::install(p);
    const double frameMs = 1000.0 / 45;
    const double seconds = 2.5 * pcm.lengthMs() / 1000;
    for (int f = 0; f < 45 * seconds; ++f) {
      SoundBot::stream(name, 1);
      out.advance(frameMs);
    }
    SoundBot::reset();
    platform::reset();

    const std::vector<int16_t>& s = out.pcms.at(name).samples;
    std::vector<double> mix(static_cast<size_t>(seconds * SoundBank::kRate), 0.0);
    std::vector<size_t> seams;
    for (const auto& st : out.starts) {
      size_t at = static_cast<size_t>(std::llround(st.at * SoundBank::kRate / 1000));
      if (at > 0) seams.push_back(at);
      for (size_t i = 0; i < s.size() && at + i < mix.size(); ++i) mix[at + i] += s[i];
    }
    ASSERT_GE(seams.size(), 2u);

    // The join must sound like any other stretch of the body: its level within
    // the spread of the body's own 100 ms windows, away from any join.
    size_t len = s.size(), first = seams.front();
    size_t win = static_cast<size_t>(0.1 * SoundBank::kRate);
    double lo = 1e9, hi = 0;
    for (size_t a = first + len / 5; a + win < first + 4 * len / 5; a += win / 4) {
      lo = std::min(lo, rms(mix, a, a + win));
      hi = std::max(hi, rms(mix, a, a + win));
    }
    for (size_t seam : seams) {
      if (seam + win > mix.size()) continue;
      // From just before the restart to just after the old instance has ended.
      double joint = rms(mix, seam - win / 10, seam + win - win / 10);
      EXPECT_GT(db(joint / lo), -0.5) << "dip at sample " << seam;
      EXPECT_LT(db(joint / hi), 0.5) << "swell at sample " << seam;
    }
  }
}

}  // namespace
}  // namespace mixora
