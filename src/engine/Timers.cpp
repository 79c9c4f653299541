/*
 * Runs callbacks once their due time is reached on a clock that moves only through advanceTo().
 * One shared state holds a queue sorted by due time and id, plus a map from id to due time; both
 * must change together, since cancel() needs the second to find the key in the first.
 */
#include "engine/Timers.h"

#include <algorithm>
#include <map>
#include <utility>

namespace mixora::engine {

namespace {
struct State {
  double now = 0;
  double event = -1;
  int nextId = 1;
  // (due, id) orders ties by creation.
  std::map<std::pair<double, int>, std::function<void()>> queue;
  std::map<int, double> dueOf;
};
State& st() {
  static State s;
  return s;
}
}  // namespace

int Timers::after(double ms, std::function<void()> fn) {
  auto& s = st();
  int id = s.nextId++;
  // An event handled late (a busy frame) still counts from when it happened, though
  // never from long ago.
  double base = s.event >= 0 ? std::max(s.event, s.now - 1000) : s.now;
  // At clock 5000 an event from 4900 makes a 200 ms timer due at 5100; an event from 3000 counts
  // from 4000.
  double due = base + (ms > 0 ? ms : 0);
  s.queue[{due, id}] = std::move(fn);
  s.dueOf[id] = due;
  return id;
}

void Timers::cancel(int id) {
  auto& s = st();
  auto it = s.dueOf.find(id);
  if (it == s.dueOf.end()) return;
  s.queue.erase({it->second, id});
  s.dueOf.erase(it);
}

bool Timers::pending(int id) { return st().dueOf.count(id) > 0; }

void Timers::advanceTo(double nowMs) {
  auto& s = st();
  while (!s.queue.empty() && s.queue.begin()->first.first <= nowMs) {
    auto it = s.queue.begin();
    auto [due, id] = it->first;
    auto fn = std::move(it->second);
    s.queue.erase(it);
    s.dueOf.erase(id);
    // The entry is already gone and the clock stands at its due time, so a callback may start or
    // cancel timers, and a new one that is already due fires in this same loop.
    if (due > s.now) s.now = due;
    fn();
  }
  if (nowMs > s.now) s.now = nowMs;
}

double Timers::now() { return st().now; }

void Timers::reset() { st() = State{}; }

Timers::EventTime::EventTime(double t) : outer_(st().event) { st().event = t; }
Timers::EventTime::~EventTime() { st().event = outer_; }

}  // namespace mixora::engine
