// A replay of the longest recording a link holds: 2,000,000 events in nearly 32 MB,
// read, parsed and played to its end without drawing. Reports the process's peak
// resident memory (run it alone: mixora_bench --benchmark_filter=Replay).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Recording.h"
#include "headless/HeadlessApp.h"

namespace {

double statusMiB(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024;
  return 0;
}

// Finger moves, a hundred a tick, and partner messages filling the rest up to 32 MB,
// written line by line so that making it leaves no mark on the peak.
void writeLongest(const std::string& path) {
  using mixora::Recording;
  std::ofstream f(path, std::ios::binary);
  size_t n = 0;
  auto put = [&](const std::string& s) {
    f << s;
    n += s.size();
  };
  const size_t moves = Recording::kMaxEvents - 1000, perTick = 100;
  put("mixora-recording 1\nbuild " + mixora::buildId() + "\nseed 1\nsize 750 1334\nlang en\n");
  put("ticks 0 " + std::to_string(moves / perTick + 10) + "\n0 F 1 0\n0 F 1 1\n0 D 375 700\n");
  char line[64];
  for (size_t i = 0; i < moves; ++i) {
    std::snprintf(line, sizeof line, "%d M %d %d.25\n", i % perTick == 0 ? 1 : 0, int(100 + i % 500), int(300 + i % 700));
    put(line);
  }
  const std::string filler = "0 R |" + std::string(100000, 'x') + "\n";
  while (n + filler.size() + 4 < Recording::kMaxBytes) put(filler);
  put("end\n");
}

void BM_ReplayLongestLink(benchmark::State& s) {
  namespace fs = std::filesystem;
  fs::path file = fs::temp_directory_path() / "mixora-bench-longest.mxr";
  fs::path storage = fs::temp_directory_path() / "mixora-bench-replay-storage.txt";
  writeLongest(file.string());
  std::ofstream(storage) << "mixora-storage 1\nBegin=1\n";
  double before = statusMiB("VmRSS:");
  for (auto _ : s) {
    mixora::headless::Options o;
    o.storage = storage.string();
    o.render = false;
    auto app = std::make_unique<mixora::headless::HeadlessApp>(o);
    std::istringstream script("replay " + file.string() + "\n");
    std::ostringstream out;
    mixora::headless::runScript(app, script, out);
    benchmark::DoNotOptimize(app->frame());
  }
  s.counters["file_MB"] = double(fs::file_size(file)) / (1 << 20);
  s.counters["rss_before_MiB"] = before;
  s.counters["peak_rss_MiB"] = statusMiB("VmHWM:");
  fs::remove(file);
  fs::remove(storage);
}

}  // namespace

BENCHMARK(BM_ReplayLongestLink)->Iterations(1)->Unit(benchmark::kSecond);
