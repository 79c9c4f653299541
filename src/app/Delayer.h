// One-shot timers under text tags. A tag keeps its timer after it has fired;
// entering a tag again replaces the entry without stopping the older timer.
#pragma once
#include <functional>
#include <map>
#include <string>

namespace mixora {

struct TimerEvent {
  std::string tag;
};

class Delayer {
 public:
  // useSecond false: delay counts frames at 24 per second.
  static void delayedFunctionCall(const std::string& tag, double delay,
                                  std::function<void(const TimerEvent&)> func, bool useSecond = true);
  static bool isDelaying(const std::string& tag);
  static void delayedStop(const std::string& tag);
  static void reset();

 private:
  static std::map<std::string, int>& tags();
};

}  // namespace mixora
