// Memory of the lab with lumps in it: the resident size at 1170 × 2532 with the vessel
// empty of lumps, then with 120 assorted lumps dropped into water and drawn for a few
// seconds (their pictures, stills and shadows made), and what each lump adds. Run it on
// its own (--benchmark_filter=Memory): the resident size holds whatever ran before.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/main.h"
#include "chem/Database.h"
#include "headless/HeadlessApp.h"
#include "liquid/Liquid.h"
#include "matter/LumpRegistry.h"
#include "matter/Mass.h"

using namespace mixora;

namespace {
double residentMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

// Solids of every look family that stay lumps in water for a while.
const char* const kSolids[] = {"SiO2", "Cu", "C", "S", "Fe2O3", "CuO", "MnO2", "BaSO4", "CaCO3", "Zn",
                               "Fe", "PbI2", "C10H8", "Fe3O4", "Al2O3", "MgO"};

void BM_Memory(benchmark::State& st) {
  const int lumps = static_cast<int>(st.range(0));
  auto storage = std::filesystem::temp_directory_path() / "mixora-bench-memory.txt";
  std::ofstream(storage) << "mixora-storage 1\nBegin=1\n";
  double before = 0, after = 0;
  int alive = 0;
  for (auto _ : st) {
    headless::Options o;
    o.width = 1170, o.height = 2532;
    o.storage = storage.string();
    auto app = std::make_unique<headless::HeadlessApp>(o);
    app->frames(120);
    main::instance->lab.MainLiquid->addVolume(200, Database::GetChem("H2O"));
    app->frames(90);
    before = residentMiB();
    for (int i = 0; i < lumps; ++i) {
      const Chem* c = Database::GetChem(kSolids[i % std::size(kSolids)]);
      if (!c) continue;
      main::instance->lab.lumps->produceMass(c, 1170 * (0.06 + 0.88 * ((i * 37) % 100) / 100.0),
                                             2532 * (0.5 + 0.4 * ((i * 53) % 100) / 100.0), 1.5);
      if (i % 10 == 9) app->frames(1);
    }
    app->frames(180);
    after = residentMiB();
    alive = 0;
    for (auto& [k, m] : main::instance->lab.lumps->MassLib)
      if (m && m->Life) ++alive;
  }
  std::filesystem::remove(storage);
  st.counters["rss_empty_MiB"] = before;
  st.counters["rss_MiB"] = after;
  st.counters["lumps"] = alive;
  st.counters["MiB_per_lump"] = alive > 0 ? (after - before) / alive : 0;
}
}  // namespace

BENCHMARK(BM_Memory)->Arg(120)->Iterations(1)->Unit(benchmark::kMillisecond);
