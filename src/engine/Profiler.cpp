/*
 * Adds up the time spent in named scopes and keeps one value per phase and frame. A Phase adds its
 * time when destroyed, endFrame() files the sums, and takeMedians() reports and clears them.
 */
#include "engine/Profiler.h"

#include <algorithm>

namespace mixora::engine {

namespace {
struct State {
  std::map<std::string, double> frame;
  std::map<std::string, std::vector<double>> history;
  size_t frames = 0;
};
State& st() {
  static State s;
  return s;
}
}  // namespace

Profiler::Phase::~Phase() {
  auto d = std::chrono::steady_clock::now() - start_;
  // A phase entered several times in a frame is summed.
  st().frame[name_] += std::chrono::duration<double, std::milli>(d).count();
}

void Profiler::endFrame() {
  auto& s = st();
  for (auto& [name, hist] : s.history) {
    auto it = s.frame.find(name);
    hist.push_back(it == s.frame.end() ? 0.0 : it->second);
  }
  for (auto& [name, ms] : s.frame) {
    auto& hist = s.history[name];
    // True only for a phase first seen this frame. Zeros stand for the earlier ones: first seen in
    // the third frame, it gets 0, 0, ms.
    if (hist.size() < s.frames + 1) {
      hist.resize(s.frames, 0.0);
      hist.push_back(ms);
    }
  }
  ++s.frames;
  s.frame.clear();
}

std::map<std::string, double> Profiler::takeMedians() {
  std::map<std::string, double> out;
  for (auto& [name, hist] : st().history) {
    if (hist.empty()) continue;
    auto v = hist;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    out[name] = v[v.size() / 2];
  }
  st().history.clear();
  st().frames = 0;
  return out;
}

void Profiler::reset() { st() = State{}; }

}  // namespace mixora::engine
