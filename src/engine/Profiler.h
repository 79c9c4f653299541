// Named phases of the frame, timed in real milliseconds, so a slow frame says
// where its time went.
#pragma once
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace mixora::engine {

class Profiler {
 public:
  class Phase {
   public:
    explicit Phase(const char* name) : name_(name), start_(std::chrono::steady_clock::now()) {}
    ~Phase();

   private:
    const char* name_;
    std::chrono::steady_clock::time_point start_;
  };
  static void endFrame();
  // Median ms of each phase over the frames since the last call; clears them.
  static std::map<std::string, double> takeMedians();
  static void reset();
};

}  // namespace mixora::engine
