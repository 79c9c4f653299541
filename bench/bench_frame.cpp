// One frame of the empty vessel (after the logo, past the welcome screen): the
// update and the render, at the sizes of two phones.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "headless/HeadlessApp.h"

using mixora::headless::HeadlessApp;
using mixora::headless::Options;

namespace {
std::unique_ptr<HeadlessApp> emptyVessel(int w, int h, bool render) {
  auto file = std::filesystem::temp_directory_path() / "mixora-bench-storage.txt";
  std::ofstream(file) << "mixora-storage 1\nBegin=1\n";
  Options o;
  o.width = w, o.height = h;
  o.storage = file.string();
  o.render = render;
  auto app = std::make_unique<HeadlessApp>(o);
  app->frames(120);  // the logo has played out and the tables are in
  return app;
}

void BM_FrameUpdate(benchmark::State& s) {
  auto app = emptyVessel(static_cast<int>(s.range(0)), static_cast<int>(s.range(1)), false);
  for (auto _ : s) app->frames(1);
}

void BM_FrameRender(benchmark::State& s) {
  auto app = emptyVessel(static_cast<int>(s.range(0)), static_cast<int>(s.range(1)), false);
  for (auto _ : s) app->render();
}

void BM_FrameWhole(benchmark::State& s) {
  auto app = emptyVessel(static_cast<int>(s.range(0)), static_cast<int>(s.range(1)), true);
  for (auto _ : s) app->frames(1);
}
}  // namespace

BENCHMARK(BM_FrameUpdate)->Args({750, 1334})->Args({1170, 2532})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRender)->Args({750, 1334})->Args({1170, 2532})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWhole)->Args({750, 1334})->Args({1170, 2532})->Unit(benchmark::kMillisecond);
