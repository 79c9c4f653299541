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
  // While one lives, timers started count from time t (ms, when an input event
  // happened, at most a second back); t below 0 changes nothing.
  class EventTime {
   public:
    explicit EventTime(double t);
    ~EventTime();
    EventTime(const EventTime&) = delete;
    EventTime& operator=(const EventTime&) = delete;

   private:
    double outer_;
  };
};

}  // namespace mixora::engine
