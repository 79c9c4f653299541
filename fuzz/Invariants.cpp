#include "Invariants.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <unistd.h>

#include "app/main.h"
#include "matter/LumpRegistry.h"
#include "chem/Ledger.h"
#include "matter/Inventory.h"
#include "device/Ameter.h"
#include "engine/Timers.h"
#include "headless/HeadlessApp.h"
#include "link/PartnerCheck.h"
#include "link/VivUro.h"
#include "liquid/Liquid.h"
#include "liquid/LiquidMass.h"
#include "matter/Mass.h"

namespace mixora::fuzz {

namespace {

// Fuzzing makes the same complaint millions of times; keep stderr for findings.
struct QuietLog : platform::Log {
  void line(const std::string&) override {}
};
// At file scope because the installed platform keeps a pointer to it, which must outlive every
// lab.
QuietLog quiet;

// Never destroyed at exit: its teardown would race the other statics.
headless::HeadlessApp* lab = nullptr;
std::string storage;
int inputs = 0, renewAfter = 0;

// A maxTemp of HUGE_VAL, as the driver target passes, leaves only finiteness as the upper bound.
bool temperature(double t, double maxTemp) {
  return std::isfinite(t) && t >= LiquidMass::kAbsoluteZero && t <= maxTemp;
}

void start() {
  storage = (std::filesystem::temp_directory_path() /
             ("mixora-fuzz-" + std::to_string(::getpid()) + ".txt"))
                .string();
  headless::Options o;
  o.storage = storage;
  o.render = false;
  lab = new headless::HeadlessApp(o);
  // start() runs again for each renewed lab; the static initialiser registers the file's removal
  // just once.
  static bool once = [] { return std::atexit([] { std::filesystem::remove(storage); }) == 0; }();
  (void)once;
  // Copies the current platform so that only its log changes.
  platform::Platform p = platform::current();
  p.log = &quiet;
  platform::install(p);
  lab->waitMs(2400);  // the tables are in and the welcome has gone
  inputs = 0;
}

}  // namespace

void fail(const std::string& what) {
  std::fprintf(stderr, "invariant violated: %s\n", what.c_str());
  std::abort();
}

void checkLab(double maxTemp) {
  if (Liquid* l = main::instance->lab.MainLiquid.get()) {
    if (!std::isfinite(l->realVolume) || l->realVolume < 0) fail("liquid volume");
    // The surface is where lumps meet the liquid: once not finite, every later lump is lost.
    for (double v : {l->depth, l->angle, l->wave, l->waveAngle, l->liquidX, l->liquidY})
      if (!std::isfinite(v)) fail("liquid surface");
    for (auto& e : l->chemList) {
      if (!std::isfinite(e->mass) || e->mass < 0) fail("entry mass " + e->chem->CName);
      if (e->Life && !temperature(e->temp, maxTemp))
        fail("entry temperature " + e->chem->CName + " " + std::to_string(e->temp));
    }
  }
  for (auto& [key, lump] : main::instance->lab.lumps->MassLib) {
    if (!lump || !lump->Life) continue;
    if (!std::isfinite(lump->x) || !std::isfinite(lump->y)) fail("lump position " + key);
    if (!std::isfinite(lump->uw) || lump->uw < 0) fail("lump size " + key);
    double m = lump->getMass();
    if (!std::isfinite(m) || m < 0) fail("lump mass " + key);
    if (!temperature(lump->temp, maxTemp))
      fail("lump temperature " + key + " " + std::to_string(lump->temp));
  }
}

void checkLedger() {
  const Lab& lab = main::instance->lab;
  if (!lab.ledger) return;
  const Ledger::Grams inflow = lab.ledger->scale();
  for (auto& [el, grams] : lab.ledger->balance(inventory(lab))) {
    auto it = inflow.find(el);
    const double allowed = std::max(0.005 * (it == inflow.end() ? 0 : it->second), 0.01);
    if (!(std::fabs(grams) <= allowed)) fail("ledger " + el + " off by " + std::to_string(grams) + " g");
  }
}

headless::HeadlessApp& SharedLab::get() {
  // A renewAfter of 0 never renews. With 2000, the lab serves 2000 calls and the next one replaces
  // it, which leaves earlier references dangling.
  if (!lab || (renewAfter > 0 && inputs >= renewAfter)) {
    delete lab;
    lab = nullptr;
    start();
  }
  ++inputs;
  return *lab;
}

void SharedLab::reset() {
  if (!lab) return;
  main::instance->lab.lumps->removeAllMass();
  // The account starts again from what is left (gases, products still gathering): from
  // here on nothing may be made or lost.
  main::instance->lab.ledger = std::make_shared<Ledger>();
  // Ended lumps may stay registered; over millions of inputs the walk over them would
  // dominate the run.
  for (auto it = main::instance->lab.lumps->MassLib.begin(); it != main::instance->lab.lumps->MassLib.end();)
    it = it->second && it->second->Life ? std::next(it) : main::instance->lab.lumps->MassLib.erase(it);
  if (main::instance->lab.MainLiquid) {
    main::instance->lab.MainLiquid->removeAllChem();
    main::instance->lab.MainLiquid->StopPourIn();
    main::instance->lab.MainLiquid->isPouring = false;
  }
  lab->accel().x = 0, lab->accel().y = 1, lab->accel().z = 0;
  lab->accel().queued.clear();
  // Its smoothing too: a reading of one input must not reach into the next.
  Ameter::reset();
  VivUro::isPaired = true;
  VivUro::isMute = false;
  VivUro::lastE = 0;
  PartnerCheck::forgetArrivals();
  const Lab& ctx = main::instance->lab;
  ctx.ledger->arriveChange({}, inventory(ctx));
}

void SharedLab::renewEvery(int n) { renewAfter = n; }

void SharedLab::drop() {
  delete lab;
  lab = nullptr;
  if (!storage.empty()) std::filesystem::remove(storage);
}

void shutdown() { SharedLab::drop(); }

}  // namespace mixora::fuzz
