// One frame of a full phone-sized vessel: 150 mL of a tinted liquid with 200 bubbles
// and 80 smoke puffs alive; the update and the render measured apart.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/main.h"
#include "chem/Database.h"
#include "headless/HeadlessApp.h"
#include "liquid/Liquid.h"
#include "matter/Smoke.h"

using mixora::headless::HeadlessApp;
using mixora::headless::Options;

namespace {
std::unique_ptr<HeadlessApp> busyVessel(bool render) {
  auto file = std::filesystem::temp_directory_path() / "mixora-bench-liquid.txt";
  std::ofstream(file) << "mixora-storage 1\nBegin=1\n";
  Options o;
  o.width = 1170, o.height = 2532;
  o.storage = file.string();
  o.render = render;
  auto app = std::make_unique<HeadlessApp>(o);
  app->frames(120);  // the logo has played out and the tables are in
  auto& l = *mixora::main::instance->lab.MainLiquid;
  l.addVolume(120, mixora::Database::GetChem("H2O"));
  l.addVolume(30, mixora::Database::GetChem("Blue"));
  app->frames(60);
  return app;
}

// Tops the particles up to 200 bubbles and 80 puffs; they rise, pop and fade.
void topUp(mixora::Liquid& l, bool smoke = true) {
  while (l.bubbleTotal < 200) l.createBubble(0, 0, 10);
  if (smoke)
    while (l.smokeNumber < mixora::Smoke::MAX)
    mixora::Smoke::make(std::static_pointer_cast<mixora::Liquid>(l.shared_from_this()),
                        *l.SmokePlace, 0, -100, 0.15);
}

void BM_LiquidFrameUpdate(benchmark::State& s) {
  auto app = busyVessel(false);
  auto& l = *mixora::main::instance->lab.MainLiquid;
  for (auto _ : s) {
    s.PauseTiming();
    topUp(l);
    s.ResumeTiming();
    app->frames(1);
  }
  s.counters["bubbles"] = l.bubbleTotal;
  s.counters["puffs"] = l.smokeNumber;
}

// Argument 0 leaves the smoke out, to tell the liquid's own share.
void BM_LiquidFrameRender(benchmark::State& s) {
  auto app = busyVessel(false);
  auto& l = *mixora::main::instance->lab.MainLiquid;
  bool smoke = s.range(0) != 0;
  topUp(l, smoke);
  app->frames(30);  // puffs fade in, bubbles spread out
  topUp(l, smoke);
  app->frames(1);
  for (auto _ : s) app->render();
  s.counters["bubbles"] = l.bubbleTotal;
  s.counters["puffs"] = l.smokeNumber;
}
}  // namespace

BENCHMARK(BM_LiquidFrameUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LiquidFrameRender)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
