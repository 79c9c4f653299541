// The benchmark's heavy scene in the browser, built as bench/HeavyScene.cpp builds it
// natively: 150 mL of a tinted liquid kept at 200 bubbles and 80 smoke puffs, 100
// inert lumps dropped in rows, six equations in the info box, the NO2 veil, the
// struck flame held above the liquid, and solids dissolving and precipitating (the
// liquid's hazes kept at their most, clouds rising every tick and sinking every
// fourth). The page's clock runs on, so the steps that the native bench takes between
// frames are spread over ticks here. The reaction scene: hydrochloric acid and sodium
// hydroxide solution poured in turns into water, the flame held over it.
#include <emscripten.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "app/Window.h"
#include "app/main.h"
#include "matter/LumpRegistry.h"
#include "chem/Database.h"
#include "chem/Reaction.h"
#include "engine/Random.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/Mass.h"
#include "matter/Smoke.h"
#include "ui/InfoBox.h"

using namespace mixora;

namespace {
// Solids that neither dissolve nor react with water or the veil's gas.
const char* const kInert[] = {"SiO2", "Cu", "C", "S", "Fe2O3", "CuO", "MnO2", "BaSO4"};

struct Heavy {
  int lumps = 100, equations = 6;
  unsigned bubbles = 200, puffs = 80;
  int tick = 0, dropped = 0;
};

void topUp(const Heavy& h) {
  auto l = main::instance->lab.MainLiquid;
  if (!l) return;
  while (l->bubbleTotal < h.bubbles) l->createBubble(0, 0, 10);
  while (l->smokeNumber < h.puffs)
    if (!Smoke::make(l, *l->SmokePlace, 0, -100, 0.15)) break;
  if (!(l->realVolume > 0) || !Window::stage) return;
  const double W = Window::stage->stageWidth, H = Window::stage->stageHeight;
  const Chem* prec = Database::GetChem("BaSO4");
  const Chem* sol = Database::GetChem("CuSO4");
  while (l->turbidNumber < Liquid::kMaxTurbid) {
    unsigned was = l->turbidNumber;
    l->addTurbidity(W * engine::Random::next(), H * 0.95, prec);
    if (l->turbidNumber == was) break;
  }
  l->addSolution(W * (0.1 + 0.8 * engine::Random::next()), H * 0.95, sol, 60, 1, 1);
  if (h.tick % 4 == 0) l->addSolution(W * (0.1 + 0.8 * engine::Random::next()), H * 0.85, prec, 40, 1, 1, true);
}

struct ReactionScene {
  int tick = 0;
};

void step(ReactionScene& r) {
  auto& stage = *Window::stage;
  double W = stage.stageWidth, H = stage.stageHeight;
  auto& l = *main::instance->lab.MainLiquid;
  int t = r.tick++;
  if (t == 0) {
    l.addVolume(100, Database::GetChem("H2O"));
    return;
  }
  if (t == 30) {
    Session::devicePointer('D', W * 0.5, H * 0.25);
    Session::devicePointer('M', W * 0.25, H * 0.13);
  }
  // Acid and base in turns, a portion each second, while the vessel has room.
  if (t >= 30 && t % 45 == 0 && l.realVolume < 250) l.addVolume(4, Database::GetChem(t % 90 ? "HCl" : "NaOH"));
}

void step(Heavy& h) {
  auto& stage = *Window::stage;
  double W = stage.stageWidth, H = stage.stageHeight;
  int t = h.tick++;
  if (t == 0) {
    main::instance->lab.MainLiquid->addVolume(120, Database::GetChem("H2O"));
    main::instance->lab.MainLiquid->addVolume(30, Database::GetChem("Blue"));
    return;
  }
  if (t < 30) return;
  if (t == 30) {
    // A quick swipe above the liquid strikes the flame; the finger stays down.
    Session::devicePointer('D', W * 0.5, H * 0.25);
    Session::devicePointer('M', W * 0.25, H * 0.13);
    main::instance->lab.MainGas->addGas(Database::GetChem("NO2"), 10);
  }
  // Ten lumps a tick, over the width in rows; they sink to the floor.
  for (int k = 0; k < 10 && h.dropped < h.lumps; ++k, ++h.dropped) {
    int i = h.dropped;
    double x = W * (0.06 + 0.88 * ((i * 37) % 100) / 100.0);
    double y = H * (0.72 + 0.2 * ((i * 53) % 100) / 100.0);
    main::instance->lab.lumps->produceMass(Database::GetChem(kInert[i % std::size(kInert)]), x, y, 1.5);
  }
  if (h.dropped < h.lumps || h.equations < 0) return;
  if (main::instance->lab.MainInfoBox) {
    std::vector<std::string> keys;
    for (auto& [k, r] : Database::ReactionPool()) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    for (int i = 0; i < h.equations && i < static_cast<int>(keys.size()); ++i)
      main::instance->lab.MainInfoBox->showReaction(Database::ReactionPool().at(keys[i * 7 % keys.size()]));
  }
  h.equations = -1;
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void mixora_heavy_scene() {
  if (!main::instance || !main::instance->lab.MainLiquid || !Window::stage) return;
  auto h = std::make_shared<Heavy>();
  Window::stage->addFrameHook([h] {
    if (!main::instance || !main::instance->lab.MainLiquid) return;
    if (h->equations >= 0) step(*h);
    if (h->tick > 1) topUp(*h);
  });
}

EMSCRIPTEN_KEEPALIVE void mixora_reaction_scene() {
  if (!main::instance || !main::instance->lab.MainLiquid || !Window::stage) return;
  auto r = std::make_shared<ReactionScene>();
  Window::stage->addFrameHook([r] {
    if (main::instance && main::instance->lab.MainLiquid) step(*r);
  });
}

// Lumps alive in the lab (the scene's are all in once this reaches 100).
EMSCRIPTEN_KEEPALIVE int mixora_living_lumps() {
  int n = 0;
  if (!main::instance) return 0;
  for (auto& [k, m] : main::instance->lab.lumps->MassLib)
    if (m && m->Life) ++n;
  return n;
}
}
