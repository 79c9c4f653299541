// The heavy scenes frame by frame at phone sizes, in the four motions of a phone in
// the hand (still, tilted 30°, swept ±35°, shaken), and how the still scene scales
// with lumps and smoke puffs. Each row: the median and 90th percentile ms of the whole
// frame and the medians of its phases (update holds physics; clips and render are
// apart). MIXORA_HEAVY_SHOTS=DIR also writes one PNG per row, before and after the
// timed frames, to compare pictures before and after a renderer change.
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
using mixora::bench::Motion;

namespace {
double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))];
}

std::string rowName(const HeavyScene& s) {
  return std::string(s.kind == HeavyScene::Kind::Play ? "play" : "heavy") + "-" + std::to_string(s.width) + "x" +
         std::to_string(s.height) + "-l" + std::to_string(s.lumps) + "-p" + std::to_string(s.puffs) + "-" +
         mixora::bench::motionName(s.motion);
}

void run(benchmark::State& st, const HeavyScene& scene) {
  HeavyApp heavy(scene);
  const char* dir = std::getenv("MIXORA_HEAVY_SHOTS");
  if (dir) heavy.app().shot(std::string(dir) + "/" + rowName(scene) + ".png");
  mixora::engine::Profiler::reset();
  std::vector<double> frames;
  for (auto _ : st) {
    st.PauseTiming();
    heavy.topUp();
    heavy.move();
    st.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    heavy.app().frames(1);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (dir) heavy.app().shot(std::string(dir) + "/" + rowName(scene) + "-end.png");
  auto ph = mixora::engine::Profiler::takeMedians();
  st.counters["frame_ms"] = quantile(frames, 0.5);
  st.counters["p90_ms"] = quantile(frames, 0.9);
  st.counters["update_ms"] = ph["update"];
  st.counters["physics_ms"] = ph["physics"];
  st.counters["clips_ms"] = ph["clips"];
  st.counters["render_ms"] = ph["render"];
  st.counters["lumps"] = heavy.livingLumps();
  st.SetLabel(mixora::bench::motionName(scene.motion));
}

// Full bench scene at a size, held still.
void BM_Heavy(benchmark::State& st) {
  HeavyScene s;
  s.width = static_cast<int>(st.range(0)), s.height = static_cast<int>(st.range(1));
  run(st, s);
}

// Either scene (0 bench, 1 play) at a size, in a motion (0 still, 1 tilted, 2 swept,
// 3 shaken), over 300 frames: the hazes of a shaken scene pile up over that time.
void BM_HeavyMotion(benchmark::State& st) {
  HeavyScene s;
  s.kind = st.range(0) ? HeavyScene::Kind::Play : HeavyScene::Kind::Bench;
  if (s.kind == HeavyScene::Kind::Play) s.lumps = 80, s.veil = false, s.equations = 11;
  s.width = static_cast<int>(st.range(1)), s.height = static_cast<int>(st.range(2));
  s.motion = static_cast<Motion>(st.range(3));
  run(st, s);
}

// At 1170 × 2532, the number of lumps and of puffs varied.
void BM_HeavyScaling(benchmark::State& st) {
  HeavyScene s;
  s.lumps = static_cast<int>(st.range(0));
  s.puffs = static_cast<unsigned>(st.range(1));
  run(st, s);
}

void motions(benchmark::internal::Benchmark* b) {
  b->ArgNames({"play", "w", "h", "motion"});
  for (int scene : {0, 1})
    for (auto [w, h] : {std::pair{1170, 2532}, std::pair{1242, 2208}})
      for (int m = 0; m < 4; ++m) b->Args({scene, w, h, m});
}
}  // namespace

BENCHMARK(BM_Heavy)
    ->Args({750, 1334})
    ->Args({1170, 2532})
    ->Args({1242, 2208})
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeavyMotion)->Apply(motions)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeavyScaling)
    ->ArgNames({"lumps", "puffs"})
    ->Args({0, 80})
    ->Args({50, 80})
    ->Args({200, 80})
    ->Args({100, 0})
    ->Args({100, 40})
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);
