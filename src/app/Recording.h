// An experiment as its seed and its inputs: what the lab needs to play it again
// exactly, on any screen and any build of the same version.
#pragma once
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mixora {

// The few numbers of one input, kept inline: a long recording holds millions.
class Nums {
 public:
  static constexpr size_t kMax = 4;
  Nums() = default;
  Nums(std::initializer_list<double> l) {
    for (double v : l) push_back(v);
  }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  double operator[](size_t i) const { return v_[i]; }
  bool push_back(double v) {
    if (n_ >= kMax) return false;
    v_[n_++] = v;
    return true;
  }
  const double* begin() const { return v_; }
  const double* end() const { return v_ + n_; }
  bool operator==(const Nums& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }

 private:
  double v_[kMax] = {};
  uint8_t n_ = 0;
};

struct Recording {
  static constexpr int kFormat = 1;
  // A link holds at most this much, and a native replay reads no more.
  static constexpr size_t kMaxBytes = size_t(32) << 20;
  // The lab stops adding to a run's record here, so no recording holds more.
  static constexpr size_t kMaxEvents = 2000000;

  struct Event {
    Nums nums;
    int32_t tick = 0;  // frames of the lab run before it arrived
    char kind = 0;     // see Session.cpp
    std::string text;
  };

  std::string build;  // the build that made it: another build would play it differently
  uint64_t seed = 1;
  int width = 0, height = 0;
  std::string lang;
  long startTick = 0;  // where the user pressed record: replay shows from here
  long endTick = 0;
  std::vector<Event> events;

  // Text, one line per event; compact enough for a link.
  std::string serialize() const;
  // Refuses (false, with a reason naming the first bad line) anything damaged, too
  // large, another format or another build.
  static bool parse(std::string_view text, const std::string& expectBuild, Recording& out,
                    std::string& why);
  // Reads a recording's file, refusing one too large before reading it.
  static bool readFile(const std::string& path, std::string& text, std::string& why);
};

// The build id recordings carry: the project's version and source revision.
const std::string& buildId();

}  // namespace mixora
