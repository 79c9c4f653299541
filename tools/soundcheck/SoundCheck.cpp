/*
 * Measures loudness in two ways: bank sounds one by one, scaled by their play gain, and scenes
 * mixed frame by frame. A scene is a callback run 45 times per simulated second. scene() points
 * the platform's audio output and clock at its own mixer and clock, renders a slice after each
 * frame, then puts the old ones back and measures the mix. Because that state is global, scenes
 * must run one after another, never nested or in parallel.
 */
#include "soundcheck/SoundCheck.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/Timers.h"
#include "platform/Platform.h"
#include "sound/Fizz.h"
#include "sound/SlideSwipe.h"
#include "sound/Mixer.h"
#include "sound/SoundBot.h"
#include "soundcheck/Spectrum.h"

namespace mixora::soundcheck {
namespace {

std::vector<float> floats(const platform::Pcm& p) {
  std::vector<float> v(p.samples.size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = p.samples[i] / 32768.0f;
  return v;
}

// Folds interleaved pairs into one channel: the larger magnitude of the two, with the sign of the
// left. A pair (-0.2, 0.5) gives -0.5, so a sound heard mostly on the right still counts in full.
std::vector<float> leftOf(const std::vector<float>& stereo) {
  std::vector<float> l(stereo.size() / 2);
  for (size_t i = 0; i < l.size(); ++i) l[i] = std::max(std::fabs(stereo[2 * i]), std::fabs(stereo[2 * i + 1])) *
                                               (stereo[2 * i] < 0 ? -1.0f : 1.0f);
  return l;
}

// A tiny fixed generator for the scenes: the same scene every run.
struct Dice {
  // The seed must not be zero: shifting and xoring zero gives zero again, so every draw would be
  // 0.
  uint32_t s = 12345;
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Dividing by 2^32 keeps the result below 1, so static_cast<int>(d.next() * 3) in a scene
    // gives 0, 1 or 2 and cannot run past a three-entry array.
    return s * (1.0 / 4294967296.0);
  }
};

// The app's clock in a scene: the time mixed so far.
struct SceneClock : platform::Clock {
  double ms = 0;
  double now() const override { return ms; }
};

// Runs `frame` 45 times a second for `seconds`, mixing as it goes.
SceneRow scene(const std::string& name, double seconds, const std::function<void(int, Dice&)>& frame) {
  Mixer mix;
  SoundBank::installAll(mix);
  platform::Platform& pf = platform::current();
  platform::AudioOut* was = pf.audio;
  platform::Clock* wasClock = pf.clock;
  SceneClock clock;
  pf.audio = &mix;
  pf.clock = &clock;
  // SoundBot and Timers are shared between scenes, so both are reset before the first frame and
  // again after the last; otherwise what one scene left behind could reach the next.
  SoundBot::reset();
  engine::Timers::reset();
  Dice d;
  int frames = static_cast<int>(seconds * 45);
  for (int f = 0; f < frames; ++f) {
    // Worked out from the frame number instead of summed, so rounding does not pile up: frame 45
    // reads 1000 ms. Timers move to this time before the callback runs, and the frame's slice is
    // rendered last.
    clock.ms = f * 1000.0 / 45;
    engine::Timers::advanceTo(clock.ms);
    frame(f, d);
    mix.render(1000.0 / 45);
  }
  SoundBot::reset();
  engine::Timers::reset();
  // mix and clock are locals, so the platform must stop pointing at them before this function
  // returns.
  pf.audio = was;
  pf.clock = wasClock;
  SceneRow r;
  r.name = name;
  r.rawPeakDb = loudness::toDb(mix.rawPeak());
  r.stereo = mix.output();
  std::vector<float> mono = leftOf(r.stereo);
  r.out = loudness::measure(mono, SoundBank::kRate);
  r.phone = loudness::measure(mono, SoundBank::kRate, 1.0, true);
  const size_t second = SoundBank::kRate;
  // mono holds one value per stereo pair, so kRate entries make one second. A scene of one second
  // or less leaves settled at its default.
  if (mono.size() > second) r.settled = loudness::measure(mono.data() + second, mono.size() - second, SoundBank::kRate, 1.0, true);
  return r;
}

}  // namespace

const char* kindName(SoundBank::Kind k) {
  switch (k) {
    case SoundBank::Kind::Tick: return "tick";
    case SoundBank::Kind::Chime: return "chime";
    case SoundBank::Kind::Event: return "event";
    case SoundBank::Kind::Big: return "big";
    case SoundBank::Kind::Bed: return "bed";
  }
  return "?";
}

std::vector<SoundRow> measureBank() {
  std::vector<SoundRow> rows;
  for (const std::string& n : SoundBank::names()) {
    std::vector<float> x = floats(SoundBank::make(n));
    SoundRow r;
    r.name = n;
    r.kind = SoundBank::kind(n);
    r.playVolume = SoundBank::playVolume(n);
    r.loudest = SoundBank::loudestVolume(n);
    platform::PlayLevel level = SoundBank::make(n).level;
    r.playGain = level.heard(r.playVolume);
    r.asset = loudness::measure(x, SoundBank::kRate);
    r.heard = loudness::measure(x, SoundBank::kRate, r.playGain);
    r.phone = loudness::measure(x, SoundBank::kRate, r.playGain, true);
    // Decibels add where gains multiply, so the peak at the loudest volume follows without scaling
    // and measuring the samples again.
    r.loudestPeakDb = r.asset.peakDb + loudness::toDb(level.heard(r.loudest));
    r.target = SoundBank::target(r.kind);
    // The shares are ratios of energy, so the unscaled samples give the same figures as the sound
    // at its play gain.
    Spectrum sp(x, SoundBank::kRate);
    r.tone = sp.toneShare();
    r.toneHz = sp.toneHz();
    r.below500 = sp.bandShare(0, 500);
    r.body = sp.bandShare(200, 2000);
    rows.push_back(r);
  }
  return rows;
}

std::vector<VolumeRow> measureBurnVolumes() {
  const char* n = "Au_Burn_small";
  platform::Pcm p = SoundBank::make(n);
  std::vector<float> x = floats(p);
  std::vector<VolumeRow> rows;
  // The first entry spells out its pair type and the braced ones take theirs from it. The samples
  // are decoded once; only the gain changes between rows.
  for (auto [v, why] : {std::pair{0.3, "ignition (small)"}, {0.35, "heater"}, {0.5, "ignition"}}) {
    rows.push_back({n, why, v, loudness::measure(x, SoundBank::kRate, p.level.heard(v), true)});
  }
  return rows;
}

SceneRow shakenLumps(int lumps, double seconds) {
  // Lumps shaken hard in a dry vessel: each knocks at 0.3 with a chance of 0.1 a
  // frame, as the lab plays them (a dry vessel has no slosh, and no lump leaves).
  return scene("shaken lumps", seconds, [lumps](int, Dice& d) {
    // Each lump rolls for itself, so several can knock in one frame: 8 lumps at 0.1 over 45 frames
    // give about 36 knocks a second.
    for (int i = 0; i < lumps; ++i) {
      if (d.next() < 0.1) SoundBot::play(d.next() < 0.5 ? "Au_Hit_metal" : "Au_Hit_nonmetal", 0.3, d.next() - 0.5);
    }
  });
}

std::vector<SceneRow> renderScenes() {
  std::vector<SceneRow> rows;
  // The blender at full speed: its bed, and water laps against the walls 9 times a second.
  rows.push_back(scene("blender with laps", 6, [](int f, Dice& d) {
    SoundBot::stream("Au_Blender", 0.1);
    // A rate per second becomes a chance per frame: 9 / 45 = 0.2. The laps fall at random but
    // average 9 a second.
    if (d.next() < 9.0 / 45) {
      static const char* const kLap[] = {"Au_Waterlap1", "Au_Waterlap2", "Au_Waterlap3"};
      SoundBot::play(kLap[static_cast<int>(d.next() * 3)], 0.8, d.next() < 0.5 ? -0.7 : 0.7);
    }
    if (f % 20 == 0) SoundBot::play("Au_Shake1", 1, 0);
  }));
  // A pour into the vessel with drips 7 times a second.
  rows.push_back(scene("pour-in with drips", 6, [](int, Dice& d) {
    SoundBot::stream("Au_PourIn", 0.5);
    if (d.next() < 7.0 / 45) {
      static const char* const kDrip[] = {"Au_Drip1", "Au_Drip2", "Au_Drip3", "Au_Drip4"};
      SoundBot::play(kDrip[static_cast<int>(d.next() * 4)], 0.6, d.next() * 1.4 - 0.7);
    }
  }));
  // Boiling under the flame while lumps react and knock.
  rows.push_back(scene("boiling with reactions", 6, [](int, Dice& d) {
    SoundBot::stream("Au_Boil", 0.07);
    SoundBot::stream("Au_Burn_small", 0.35);
    if (d.next() < 3.0 / 45) SoundBot::play(d.next() < 0.5 ? "Au_Hit_metal" : "Au_Hit_nonmetal", 0.1, d.next() - 0.5);
  }));
  rows.push_back(shakenLumps(kShakenLumps));
  // A large explosion among other sounds, with a second blast soon after.
  rows.push_back(scene("explosion", 4, [](int f, Dice& d) {
    SoundBot::stream("Au_Burn_small", 0.5);
    if (f == 5) SoundBot::play("Au_Explosion_large", 1);
    if (f == 30) SoundBot::play("Au_Explosion_medium", 1);
    // The frame test comes first, so no die is rolled until frame 6, after the first blast. The
    // second blast follows 25 frames later, about 0.56 s.
    if (f > 5 && d.next() < 0.2) SoundBot::play("Au_Hit_nonmetal", 0.1, d.next() * 2 - 1);
  }));
  return rows;
}

// soundcheck_main.cpp compares these with SceneRow::name, so they must equal the names given in
// renderScenes exactly; a scene renamed in one place only drops out of the comparison without an
// error.
const char* const kGentleScenes[2] = {"blender with laps", "pour-in with drips"};

SceneRow explosionAlone(const std::string& sound) {
  return scene(sound, 4, [sound](int f, Dice&) {
    SoundBot::stream("Au_Burn_small", 0.35);
    // Frame 10 is 222 ms in, so the flame is already streaming when the blast starts.
    if (f == 10) SoundBot::play(sound, 1);
  });
}

SceneRow burnerSlide() {
  // Quadratic ease-out from out of sight to fully in over 45 frames, as on a phone
  // 750 px wide, then the click of switching on; a second later it is slid out again.
  const double W = 750, step = W * 0.05;
  // The swipe carries state from frame to frame, while the lambda's own by-value captures are
  // const; the shared pointer lets every call, and any copy of the callback, use the same object.
  auto swipe = std::make_shared<SlideSwipe>(0.0);
  return scene("burner slide", 3, [=](int f, Dice&) {
    const double ms = f * 1000.0 / 45;
    auto eased = [](double u) { return 1 - (1 - u) * (1 - u); };
    double x = 0;
    // x goes from 0, out of sight, to -W, fully in. Frame 15 has u = 1/3, eased 5/9, so x is about
    // -417; frame 45 reaches -750, where it stays until frame 90.
    if (f <= 45) x = -W * eased(f / 45.0);
    else if (f < 90) x = -W;
    else x = -W + W * eased(std::min(1.0, (f - 90) / 45.0));
    if (swipe->moved(x, ms, step)) SoundBot::play("Au_Swipe", 0.6);
    if (f == 45) SoundBot::play("Au_CapOn", 1);
    if (f == 91) SoundBot::play("Au_CapOff", 1);
  });
}

SceneRow fizzAt(double molPerSecond, double seconds) {
  return scene("fizz", seconds, [molPerSecond](int, Dice&) { Fizz::gas(molPerSecond); });
}

// Samples of a stereo file must be interleaved. Numbers are written in the machine's own byte
// order, which matches WAV on a little-endian machine.
bool writeWav(const std::string& path, const std::vector<float>& x, int channels, int rate) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  uint32_t bytes = static_cast<uint32_t>(x.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 1000 samples make 2000 data bytes, a size
  // field of 2036 and a file of 2044.
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (float v : x) {
    // Clamping comes before the cast because a mix can exceed full scale: 1.5 becomes 32767
    // instead of overflowing 16 bits.
    int16_t s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
    std::fwrite(&s, 2, 1, f);
  }
  // Closing flushes what is still buffered, so a failure at that point is also reported as false.
  return std::fclose(f) == 0;
}

}  // namespace mixora::soundcheck
