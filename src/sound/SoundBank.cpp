#include "sound/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <cmath>
#include <functional>

#include "platform/Platform.h"
#include "sound/Recipes.h"

namespace mixora {
namespace {

using synth::Buffer;
namespace r = recipes;

struct Asset {
  const char* name;
  std::function<Buffer()> make;
  double peak;  // level the sound is scaled to, of full scale
  bool loop;
};

// Peaks are set by ear so that sounds played at the same volume sit together;
// the interface sounds stay quieter than the lab's own noises.
const std::vector<Asset>& assets() {
  static const std::vector<Asset> a = {
      {"Au_Vivuro_paired", r::vivuroPaired, 0.55, false},
      {"Au_Vivuro_unpaired", r::vivuroUnpaired, 0.5, false},
      {"Au_AntiG", r::antiG, 0.6, false},
      {"Au_Begin", r::begin, 0.55, false},
      {"Au_Blender", r::blender, 0.6, true},
      {"Au_Boil", r::boil, 0.7, true},
      {"Au_Burn_small", r::burnSmall, 0.7, true},
      {"Au_Cap", r::cap, 0.7, false},
      {"Au_CapOff", r::capOff, 0.6, false},
      {"Au_CapOn", r::capOn, 0.65, false},
      {"Au_Discovery", r::discovery, 0.55, false},
      {"Au_Drip1", [] { return r::drip(0); }, 0.7, false},
      {"Au_Drip2", [] { return r::drip(1); }, 0.7, false},
      {"Au_Drip3", [] { return r::drip(2); }, 0.7, false},
      {"Au_Drip4", [] { return r::drip(3); }, 0.7, false},
      {"Au_Explosion_gas", r::explosionGas, 0.89, false},
      {"Au_Explosion_large", [] { return r::explosion(2); }, 0.89, false},
      {"Au_Explosion_medium", [] { return r::explosion(1); }, 0.89, false},
      {"Au_Explosion_small", [] { return r::explosion(0); }, 0.85, false},
      {"Au_Fall_metal", r::fallMetal, 0.8, false},
      {"Au_Fall_nonmetal", r::fallNonmetal, 0.8, false},
      {"Au_Freeze", r::freeze, 0.7, false},
      {"Au_Help_finish", r::helpFinish, 0.55, false},
      {"Au_Hit_metal", r::hitMetal, 0.8, false},
      {"Au_Hit_nonmetal", r::hitNonmetal, 0.8, false},
      {"Au_Info", r::info, 0.5, false},
      {"Au_Light", r::light, 0.75, false},
      {"Au_Pickup_gas", r::pickupGas, 0.6, false},
      {"Au_Pickup_liquid", r::pickupLiquid, 0.6, false},
      {"Au_Pickup_nonmetal", r::pickupNonmetal, 0.6, false},
      {"Au_Pour", r::pour, 0.7, true},
      {"Au_PourIn", r::pourIn, 0.7, true},
      {"Au_Pour_fast", [] { return r::pourFast(1); }, 0.75, false},
      {"Au_Pour_fast_large", [] { return r::pourFast(2); }, 0.8, false},
      {"Au_Pour_fast_small", [] { return r::pourFast(0); }, 0.7, false},
      {"Au_Putdown_liquid", r::putdownLiquid, 0.7, false},
      {"Au_Reagent_close", r::reagentClose, 0.5, false},
      {"Au_Reagent_close_auto", r::reagentCloseAuto, 0.5, false},
      {"Au_Reagent_open", r::reagentOpen, 0.5, false},
      {"Au_Shake1", [] { return r::shake(0); }, 0.75, false},
      {"Au_Shake2", [] { return r::shake(1); }, 0.75, false},
      {"Au_Shake3", [] { return r::shake(2); }, 0.75, false},
      {"Au_Steam_impact", r::steamImpact, 0.7, false},
      {"Au_Swapname", r::swapname, 0.4, false},
      {"Au_Swipe", r::swipe, 0.5, false},
      {"Au_Touch_drip", r::touchDrip, 0.55, false},
      {"Au_Uncap", r::uncap, 0.7, false},
      {"Au_Waterlap1", [] { return r::waterlap(0); }, 0.7, false},
      {"Au_Waterlap2", [] { return r::waterlap(1); }, 0.7, false},
      {"Au_Waterlap3", [] { return r::waterlap(2); }, 0.7, false},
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

platform::Pcm finish(Buffer b, double level, bool loop) {
  synth::dcBlock(b);
  if (loop) {
    loopEnds(b);
  } else {
    // The recipes decay by themselves; this only eases out the last of a tail.
    synth::fadeEnds(b, 0.002, std::min(0.06, 0.1 * b.size() / SoundBank::kRate));
  }
  double p = synth::peak(b);
  double gain = p > 0 ? level / p : 0;
  platform::Pcm pcm;
  pcm.rate = SoundBank::kRate;
  pcm.samples.resize(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    double v = std::round(b[i] * gain * 32767.0);
    pcm.samples[i] = static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0));
  }
  return pcm;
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
  return finish(a->make(), a->peak, a->loop);
}

namespace {
// Made at most once per process, in the order lazy start-up needs them.
std::vector<std::unique_ptr<platform::Pcm>>& madeOnce() {
  static std::vector<std::unique_ptr<platform::Pcm>> m(assets().size());
  return m;
}

const platform::Pcm& madeAt(size_t i) {
  auto& m = madeOnce();
  if (!m[i]) {
    const Asset& a = assets()[i];
    m[i] = std::make_unique<platform::Pcm>(finish(a.make(), a.peak, a.loop));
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

// Which sounds the output in use has been given; a new output starts afresh.
struct Handover {
  platform::AudioOut* out = nullptr;
  std::vector<bool> given;
  size_t count = 0;
};

Handover& handover() {
  static Handover h;
  platform::AudioOut* now = platform::current().audio;
  if (h.out != now) {
    h.out = now;
    h.given.assign(assets().size(), false);
    h.count = 0;
  }
  return h;
}

// A sound the output already holds (added by its owner) is left as it is.
void give(Handover& h, size_t i) {
  if (!h.out || h.given[i]) return;
  if (!(h.out->length(assets()[i].name) > 0)) h.out->add(assets()[i].name, madeAt(i));
  h.given[i] = true;
  ++h.count;
}
}  // namespace

void SoundBank::need(const std::string& name) {
  Handover& h = handover();
  if (!h.out || h.count == h.given.size()) return;
  for (size_t i = 0; i < assets().size(); ++i)
    if (assets()[i].name == name) return give(h, i);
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
  for (size_t i = 0; i < assets().size(); ++i) out.add(assets()[i].name, madeAt(i));
}

}  // namespace mixora
