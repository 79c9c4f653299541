#include "sound/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <cmath>
#include <functional>
#include <map>

#include "platform/Platform.h"
#include "sound/Loudness.h"
#include "sound/Recipes.h"

namespace mixora {
namespace {

using synth::Buffer;
namespace r = recipes;

using Kind = SoundBank::Kind;

struct Asset {
  const char* name;
  std::function<Buffer()> make;
  Kind kind;
  double playVolume;  // the volume the lab usually plays it at (its level's target)
  double loudest;     // the loudest it is ever played at: its peak ceiling
  int variants;       // extra copies at other pitches, for sounds heard many times
  bool loop;
  double taper = 1;   // volumes under playVolume heard along v^taper (see PlayLevel)
  double over = 1;    // and volumes above it along v^over
};

// Lumps knock at up to 0.1 on contact and at 0.3 when shaken hard, up to 20 a
// second: heard in proportion, a shaken vessel would be louder than an explosion.
// Above the usual volume every 2 dB is heard as 1 dB (0.3 is 4.8 dB over 0.1).
constexpr double kHitOver = 0.5;

// Levels are set by loudness, not by peak: each sound is scaled so that, played at
// its usual volume through a phone's speaker, it lands on its kind's target.
const std::vector<Asset>& assets() {
  static const std::vector<Asset> a = {
      {"Au_Vivuro_paired", r::vivuroPaired, Kind::Chime, 0.5, 0.5, 0, false},
      {"Au_Vivuro_unpaired", r::vivuroUnpaired, Kind::Chime, 0.5, 0.5, 0, false},
      {"Au_AntiG", r::antiG, Kind::Event, 1, 1, 0, false},
      {"Au_Begin", r::begin, Kind::Chime, 1, 1, 0, false},
      {"Au_Blender", r::blender, Kind::Bed, 0.1, 0.1, 0, true},
      {"Au_Boil", r::boil, Kind::Bed, 0.07, 0.4, 0, true},
      {"Au_Burn_small", r::burnSmall, Kind::Bed, 0.35, 0.5, 0, true},
      {"Au_Cap", r::cap, Kind::Event, 0.06, 0.06, 0, false},
      {"Au_CapOff", r::capOff, Kind::Event, 0.8, 1, 0, false},
      {"Au_CapOn", r::capOn, Kind::Event, 0.8, 1, 0, false},
      {"Au_Discovery", r::discovery, Kind::Chime, 1, 1, 0, false},
      {"Au_Drip1", [] { return r::drip(0); }, Kind::Event, 0.5, 1, 3, false},
      {"Au_Drip2", [] { return r::drip(1); }, Kind::Event, 0.5, 1, 3, false},
      {"Au_Drip3", [] { return r::drip(2); }, Kind::Event, 0.5, 1, 3, false},
      {"Au_Drip4", [] { return r::drip(3); }, Kind::Event, 0.5, 1, 3, false},
      {"Au_Explosion_gas", r::explosionGas, Kind::Big, 1, 1, 0, false},
      {"Au_Explosion_large", [] { return r::explosion(2); }, Kind::Big, 1, 1, 0, false},
      {"Au_Explosion_medium", [] { return r::explosion(1); }, Kind::Big, 1, 1, 0, false},
      {"Au_Explosion_small", [] { return r::explosion(0); }, Kind::Big, 1, 1, 0, false},
      {"Au_Fall_metal", r::fallMetal, Kind::Event, 0.04, 0.04, 3, false},
      {"Au_Fall_nonmetal", r::fallNonmetal, Kind::Event, 0.04, 0.04, 3, false},
      {"Au_Fizz", r::fizzSparse, Kind::Bed, 0.5, 1, 0, true},
      {"Au_Fizz_dense", r::fizzDense, Kind::Bed, 0.5, 1, 0, true},
      {"Au_Freeze", r::freeze, Kind::Event, 0.1, 0.1, 0, false},
      {"Au_Help_finish", r::helpFinish, Kind::Chime, 0.5, 0.5, 0, false},
      {"Au_Hit_metal", r::hitMetal, Kind::Event, 0.1, 0.3, 3, false, 1, kHitOver},
      {"Au_Hit_nonmetal", r::hitNonmetal, Kind::Event, 0.1, 0.3, 3, false, 1, kHitOver},
      {"Au_Info", r::info, Kind::Chime, 1, 1, 0, false},
      {"Au_Light", r::light, Kind::Event, 1, 1, 0, false},
      {"Au_Pickup_gas", r::pickupGas, Kind::Tick, 0.2, 0.2, 0, false},
      {"Au_Pickup_liquid", r::pickupLiquid, Kind::Tick, 0.2, 0.2, 0, false},
      {"Au_Pickup_nonmetal", r::pickupNonmetal, Kind::Tick, 0.2, 0.2, 2, false},
      {"Au_Pour", r::pour, Kind::Bed, 0.4, 1, 0, true},
      {"Au_PourIn", r::pourIn, Kind::Bed, 0.5, 0.5, 0, true},
      {"Au_Pour_fast", [] { return r::pourFast(1); }, Kind::Event, 0.6, 0.6, 0, false},
      {"Au_Pour_fast_large", [] { return r::pourFast(2); }, Kind::Event, 0.8, 0.8, 0, false},
      {"Au_Pour_fast_small", [] { return r::pourFast(0); }, Kind::Event, 0.8, 0.8, 0, false},
      {"Au_Putdown_liquid", r::putdownLiquid, Kind::Event, 0.5, 1, 2, false},
      {"Au_Reagent_close", r::reagentClose, Kind::Tick, 1, 1, 0, false},
      {"Au_Reagent_close_auto", r::reagentCloseAuto, Kind::Tick, 1, 1, 2, false},
      {"Au_Reagent_open", r::reagentOpen, Kind::Tick, 1, 1, 0, false},
      {"Au_Shake1", [] { return r::shake(0); }, Kind::Event, 1, 1, 2, false},
      {"Au_Shake2", [] { return r::shake(1); }, Kind::Event, 1, 1, 2, false},
      {"Au_Shake3", [] { return r::shake(2); }, Kind::Event, 1, 1, 2, false},
      {"Au_Steam_impact", r::steamImpact, Kind::Event, 0.05, 0.05, 0, false},
      {"Au_Swapname", r::swapname, Kind::Tick, 1, 1, 3, false},
      {"Au_Swipe", r::swipe, Kind::Tick, 0.6, 0.6, 0, false},
      {"Au_Touch_drip", r::touchDrip, Kind::Tick, 1, 1, 2, false},
      {"Au_Uncap", r::uncap, Kind::Event, 0.06, 0.06, 0, false},
      {"Au_Waterlap1", [] { return r::waterlap(0); }, Kind::Event, 0.8, 1, 3, false},
      {"Au_Waterlap2", [] { return r::waterlap(1); }, Kind::Event, 0.8, 1, 3, false},
      {"Au_Waterlap3", [] { return r::waterlap(2); }, Kind::Event, 0.8, 1, 3, false},
  };
  return a;
}

static_assert(SoundBank::kRate == synth::kRate, "the bank and the synth share one rate");

const Asset* find(const std::string& name) {
  for (const Asset& a : assets()) {
    if (name == a.name) return &a;
  }
  return nullptr;
}

void loopEnds(Buffer& b) {
  int n = static_cast<int>(b.size());
  int f = std::min(synth::frames(SoundBank::kLoopFadeMs / 1000.0), n / 2);
  // Sine ramps: the outgoing and incoming copies sum to constant power.
  for (int i = 0; i < f; ++i) {
    float g = static_cast<float>(std::sin(0.5 * synth::kPi * i / f));
    b[i] *= g;
    b[n - 1 - i] *= g;
  }
}

// Soft saturation towards `ceiling`: raises the loudness of a sound that its play
// volume would otherwise leave too quiet, without passing the peak ceiling.
void saturate(Buffer& b, double drive, double ceiling) {
  double norm = std::tanh(drive);
  for (float& v : b) v = static_cast<float>(ceiling * std::tanh(drive * v) / norm);
}

platform::PlayLevel playLevel(const Asset& a, const SoundBank::Level& l) {
  platform::PlayLevel p;
  p.gain = std::max(1.0, l.gain / SoundBank::kCeiling);
  if (a.taper != 1 || a.over != 1) {
    p.knee = a.playVolume;
    p.taper = a.taper;
    p.over = a.over;
  }
  return p;
}

// How a sound is brought to its kind's loudness, from its peak-normalised samples:
// a plain gain (above the ceiling, the part the samples cannot hold is applied at
// play time), and where even that leaves it short, soft saturation as well. At its
// loudest volume a sound is never heard above the ceiling.
SoundBank::Level measureLevel(const Buffer& b, const Asset& a) {
  double want = SoundBank::target(a.kind);
  double heard = loudness::measure(b, SoundBank::kRate, a.playVolume, true).lufs;
  double gain = std::pow(10.0, (want - heard) / 20);
  const double ceiling = SoundBank::kCeiling;
  const double most = ceiling / playLevel(a, {1, 1}).shape(a.loudest);
  if (gain <= most) return {gain, 1};
  // Too quiet even at the ceiling: find the drive that meets the target, within
  // the limit that keeps the sound clean enough.
  double lo = 1, hi = SoundBank::kMaxDrive;
  for (int i = 0; i < 12; ++i) {
    double mid = std::sqrt(lo * hi);
    Buffer t = b;
    saturate(t, mid, ceiling);
    double l = loudness::measure(t, SoundBank::kRate, a.playVolume * most / ceiling, true).lufs;
    (l < want ? lo : hi) = mid;
  }
  return {most, hi};
}

void normalise(Buffer& b) {
  double p = synth::peak(b);
  if (p > 0) {
    for (float& v : b) v = static_cast<float>(v / p);
  }
}

const SoundBank::Level& levelOf(const Asset& a, const Buffer& normalised) {
  // Measuring takes far longer than making the sound, so the levels are measured
  // once by the sound tool and kept in a table; a sound missing there is measured.
  if (const SoundBank::Level* known = SoundBank::storedLevel(a.name)) return *known;
  static std::map<std::string, SoundBank::Level> measured;
  auto it = measured.find(a.name);
  if (it == measured.end()) it = measured.emplace(a.name, measureLevel(normalised, a)).first;
  return it->second;
}

// The samples carry the level up to the ceiling; the rest is the play gain.
void applyLevel(Buffer& b, const SoundBank::Level& l) {
  if (l.drive > 1) {
    saturate(b, l.drive, SoundBank::kCeiling);
  } else {
    double g = std::min(l.gain, SoundBank::kCeiling);
    for (float& v : b) v = static_cast<float>(v * g);
  }
}

struct Shaped {
  Buffer samples;
  platform::PlayLevel level;
};

Shaped shaped(const Asset& a) {
  Buffer b = a.make();
  synth::dcBlock(b);
  // Levelled first: saturation would bend the end ramps that follow.
  normalise(b);
  const SoundBank::Level& l = levelOf(a, b);
  applyLevel(b, l);
  if (a.loop) {
    loopEnds(b);
  } else {
    // The recipes decay by themselves; this only eases out the last of a tail.
    synth::fadeEnds(b, 0.002, std::min(0.12, 0.2 * b.size() / SoundBank::kRate));
  }
  return {std::move(b), playLevel(a, l)};
}

platform::Pcm toPcm(const Buffer& b, const platform::PlayLevel& level, double gain = 1.0) {
  platform::Pcm pcm;
  pcm.rate = SoundBank::kRate;
  pcm.level = level;
  pcm.samples.resize(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    double v = std::round(b[i] * gain * 32767.0);
    pcm.samples[i] = static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0));
  }
  return pcm;
}

// A copy played faster or slower (linear interpolation), with a small level change:
// pitch and level vary together a little, like a real drip or knock.
Buffer variant(const Buffer& b, int k) {
  static const double kPitch[] = {1.0, 1.055, 0.95, 1.11, 0.9};
  static const double kLevel[] = {1.0, 0.93, 1.0, 0.86, 0.96};
  double r = kPitch[k % 5];
  size_t n = static_cast<size_t>(b.size() / r);
  Buffer out(n);
  for (size_t i = 0; i < n; ++i) {
    double x = i * r;
    size_t j = static_cast<size_t>(x);
    double f = x - j;
    float a = j < b.size() ? b[j] : 0.0f, c = j + 1 < b.size() ? b[j + 1] : 0.0f;
    out[i] = static_cast<float>((a + (c - a) * f) * kLevel[k % 5]);
  }
  return out;
}

}  // namespace

const std::vector<std::string>& SoundBank::names() {
  static const std::vector<std::string> n = [] {
    std::vector<std::string> v;
    for (const Asset& a : assets()) v.push_back(a.name);
    return v;
  }();
  return n;
}

bool SoundBank::isLoop(const std::string& name) {
  const Asset* a = find(name);
  return a && a->loop;
}

platform::Pcm SoundBank::make(const std::string& name) {
  const Asset* a = find(name);
  if (!a) {
    platform::Pcm empty;
    empty.rate = kRate;
    return empty;
  }
  Shaped s = shaped(*a);
  return toPcm(s.samples, s.level);
}

SoundBank::Level SoundBank::calibrate(const std::string& name) {
  const Asset* a = find(name);
  if (!a) return {1, 1};
  Buffer b = a->make();
  synth::dcBlock(b);
  normalise(b);
  return measureLevel(b, *a);
}

SoundBank::Kind SoundBank::kind(const std::string& name) {
  const Asset* a = find(baseName(name));
  return a ? a->kind : Kind::Event;
}

double SoundBank::playVolume(const std::string& name) {
  const Asset* a = find(baseName(name));
  return a ? a->playVolume : 1.0;
}

double SoundBank::loudestVolume(const std::string& name) {
  const Asset* a = find(baseName(name));
  return a ? a->loudest : 1.0;
}

platform::PlayLevel SoundBank::playLevelOf(const std::string& name) {
  const Asset* a = find(baseName(name));
  if (!a) return {};
  if (const Level* known = storedLevel(a->name)) return playLevel(*a, *known);
  return shaped(*a).level;
}

int SoundBank::variants(const std::string& name) {
  const Asset* a = find(name);
  return a ? a->variants : 0;
}

double SoundBank::target(Kind k) {
  switch (k) {
    case Kind::Tick: return -28;
    case Kind::Chime: return -22;
    case Kind::Event: return -22;
    case Kind::Big: return -10;
    case Kind::Bed: return -27;
  }
  return -27;
}

std::string SoundBank::variantName(const std::string& name, int k) {
  return k <= 0 ? name : name + "~" + std::to_string(k);
}

std::string SoundBank::baseName(const std::string& played) {
  size_t t = played.find('~');
  return t == std::string::npos ? played : played.substr(0, t);
}

namespace {
struct Made {
  std::string name;
  platform::Pcm pcm;
};

// Each sound with its pitch variants, made at most once per process.
const std::vector<Made>& madeAt(size_t i) {
  static std::vector<std::unique_ptr<std::vector<Made>>> m(assets().size());
  if (!m[i]) {
    const Asset& a = assets()[i];
    auto v = std::make_unique<std::vector<Made>>();
    Shaped s = shaped(a);
    for (int k = 1; k <= a.variants; ++k)
      v->push_back({SoundBank::variantName(a.name, k), toPcm(variant(s.samples, k), s.level)});
    v->push_back({a.name, toPcm(s.samples, s.level)});
    m[i] = std::move(v);
  }
  return *m[i];
}

// The interface's own sounds come first: the welcome, the library, the help pages.
const std::vector<size_t>& priority() {
  static const std::vector<size_t> order = [] {
    const char* first[] = {"Au_Begin",     "Au_Reagent_open", "Au_Reagent_close", "Au_Reagent_close_auto",
                           "Au_Swipe",     "Au_Swapname",     "Au_Info",          "Au_Help_finish",
                           "Au_Discovery", "Au_Light",        "Au_Drip1",         "Au_Pour_fast_small"};
    std::vector<size_t> v;
    auto add = [&v](size_t i) {
      if (std::find(v.begin(), v.end(), i) == v.end()) v.push_back(i);
    };
    for (const char* n : first)
      for (size_t i = 0; i < assets().size(); ++i)
        if (assets()[i].name == std::string(n)) add(i);
    for (size_t i = 0; i < assets().size(); ++i) add(i);
    return v;
  }();
  return order;
}

// Which sounds the attached output has been given.
struct Handover {
  platform::AudioOut* out = nullptr;
  std::vector<bool> given;
  size_t count = 0;
};

Handover& state() {
  static Handover h;
  return h;
}

// The attached output while it is the platform's; outputs filled by their owner
// are left alone.
Handover& handover() {
  static Handover none;
  Handover& h = state();
  if (!h.out || h.out != platform::current().audio) {
    none = {};
    return none;
  }
  return h;
}

// A sound the output already holds (added by its owner) is left as it is.
void give(Handover& h, size_t i) {
  if (!h.out || h.given[i]) return;
  for (const Made& m : madeAt(i))
    if (!(h.out->length(m.name) > 0)) h.out->add(m.name, m.pcm);
  h.given[i] = true;
  ++h.count;
}
}  // namespace

void SoundBank::attach(platform::AudioOut* out) {
  Handover& h = state();
  h.out = out;
  h.given.assign(assets().size(), false);
  h.count = 0;
}

void SoundBank::need(const std::string& name) {
  Handover& h = handover();
  if (!h.out || h.count == h.given.size()) return;
  std::string base = baseName(name);
  for (size_t i = 0; i < assets().size(); ++i)
    if (assets()[i].name == base) return give(h, i);
}

bool SoundBank::makeSome(double budgetMs) {
  Handover& h = handover();
  if (!h.out) return false;
  auto start = std::chrono::steady_clock::now();
  for (size_t i : priority()) {
    if (h.given[i]) continue;
    give(h, i);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms >= budgetMs) break;
  }
  return h.count < h.given.size();
}

size_t SoundBank::given() { return handover().count; }

void SoundBank::installAll(platform::AudioOut& out) {
  // Made once per process: every later install (a restart, each test's fresh
  // app) only hands over the samples.
  for (size_t i = 0; i < assets().size(); ++i)
    for (const Made& m : madeAt(i)) out.add(m.name, m.pcm);
}

}  // namespace mixora
