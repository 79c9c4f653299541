// The heavy scene frame by frame at three phone sizes, and how it scales with lumps
// and smoke puffs. Each row: the median ms of the whole frame and of its phases
// (update holds physics; clips and render are apart). MIXORA_HEAVY_SHOTS=DIR also
// writes one PNG per row, to compare pictures before and after a renderer change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "HeavyScene.h"
#include "engine/Profiler.h"

using mixora::bench::HeavyApp;
using mixora::bench::HeavyScene;

namespace {
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void run(benchmark::State& st, const HeavyScene& scene) {
  HeavyApp heavy(scene);
  if (const char* dir = std::getenv("MIXORA_HEAVY_SHOTS")) {
    std::string file = std::string(dir) + "/heavy-" + std::to_string(scene.width) + "x" +
                       std::to_string(scene.height) + "-l" + std::to_string(scene.lumps) + "-p" +
                       std::to_string(scene.puffs) + ".png";
    heavy.app().shot(file);
  }
  mixora::engine::Profiler::reset();
  std::vector<double> frames;
  for (auto _ : st) {
    st.PauseTiming();
    heavy.topUp();
    st.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    heavy.app().frames(1);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  auto ph = mixora::engine::Profiler::takeMedians();
  st.counters["frame_ms"] = median(frames);
  st.counters["update_ms"] = ph["update"];
  st.counters["physics_ms"] = ph["physics"];
  st.counters["clips_ms"] = ph["clips"];
  st.counters["render_ms"] = ph["render"];
  st.counters["lumps"] = heavy.livingLumps();
}

// Full heavy scene at a size.
void BM_Heavy(benchmark::State& st) {
  HeavyScene s;
  s.width = static_cast<int>(st.range(0)), s.height = static_cast<int>(st.range(1));
  run(st, s);
}

// At 1170 × 2532, the number of lumps and of puffs varied.
void BM_HeavyScaling(benchmark::State& st) {
  HeavyScene s;
  s.lumps = static_cast<int>(st.range(0));
  s.puffs = static_cast<unsigned>(st.range(1));
  run(st, s);
}
}  // namespace

BENCHMARK(BM_Heavy)
    ->Args({750, 1334})
    ->Args({1170, 2532})
    ->Args({1242, 2208})
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeavyScaling)
    ->ArgNames({"lumps", "puffs"})
    ->Args({0, 80})
    ->Args({50, 80})
    ->Args({200, 80})
    ->Args({100, 0})
    ->Args({100, 40})
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);
