/*
 * Keeps a table from tag to timer id and leaves the timing itself to engine::Timers. Starting,
 * asking and stopping all go through that table.
 */
#include "app/Delayer.h"

#include <cmath>

#include "engine/Timers.h"

namespace mixora {

std::map<std::string, int>& Delayer::tags() {
  static std::map<std::string, int> t;
  return t;
}

void Delayer::delayedFunctionCall(const std::string& tag, double delay,
                                  std::function<void(const TimerEvent&)> func, bool useSecond) {
  // With useSecond true the delay is passed on unconverted, otherwise frames are rounded to the
  // nearest whole millisecond: 1 frame gives 41.67, so 42.
  double ms = useSecond ? delay : std::floor(delay * 1000 / 24 + 0.5);
  int id = engine::Timers::after(ms, [tag, func] { func(TimerEvent{tag}); });
  tags()[tag] = id;
}

bool Delayer::isDelaying(const std::string& tag) {
  auto it = tags().find(tag);
  return it != tags().end() && engine::Timers::pending(it->second);
}

void Delayer::delayedStop(const std::string& tag) {
  auto it = tags().find(tag);
  if (it == tags().end()) return;
  engine::Timers::cancel(it->second);
  tags().erase(it);
}

void Delayer::reset() { tags().clear(); }

}  // namespace mixora
