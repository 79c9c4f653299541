// One-shot timers on the app's clock. The backend advances the clock between
// frames; due timers fire in order of their due time, on the app's thread.
#pragma once
#include <functional>

namespace mixora::engine {

class Timers {
 public:
  static int after(double ms, std::function<void()> fn);
  static void cancel(int id);
  static bool pending(int id);
  static void advanceTo(double nowMs);
  static double now();
  static void reset();  // drops every timer and sets the clock to 0
};

}  // namespace mixora::engine
