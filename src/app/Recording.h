// An experiment as its seed and its inputs: what the lab needs to play it again
// exactly, on any screen and any build of the same version.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mixora {

struct Recording {
  static constexpr int kFormat = 1;

  struct Event {
    long tick = 0;  // frames of the lab run before it arrived
    char kind = 0;  // see Session.cpp
    std::vector<double> nums;
    std::string text;
  };

  std::string build;  // the build that made it: another build would play it differently
  uint64_t seed = 1;
  int width = 0, height = 0;
  std::string lang;
  long startTick = 0;  // where the user pressed record: replay shows from here
  long endTick = 0;
  std::vector<Event> events;

  // True when it holds a driver's own commands, which only the headless driver plays.
  bool usesDriverCommands() const {
    for (const Event& e : events)
      if (e.kind == 'X') return true;
    return false;
  }
  // Text, one line per event; compact enough for a link.
  std::string serialize() const;
  // Refuses (false, with a reason) anything damaged, another format or another build.
  static bool parse(const std::string& text, const std::string& expectBuild, Recording& out,
                    std::string& why);
};

// The build id recordings carry: the project's version and source revision.
const std::string& buildId();

}  // namespace mixora
