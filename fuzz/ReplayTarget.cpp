#include <cmath>
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "Invariants.h"
#include "app/Recording.h"
#include "app/Session.h"
#include "engine/Stage.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "headless/HeadlessApp.h"

namespace mixora::fuzz {

namespace {

// Long enough for a few samples, taps and messages to meet; short enough that an input
// costs about a millisecond.
constexpr long kMaxTicks = 12;

// Seeds name any build: the build line is this build's, so the fuzzer works on the rest.
std::string thisBuild(std::string_view text) {
  size_t a = text.find('\n');
  if (a == std::string_view::npos) return std::string(text);
  size_t b = text.find('\n', a + 1);
  std::string_view line = text.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
  if (line.rfind("build ", 0) != 0) return std::string(text);
  std::string out(text.substr(0, a + 1));
  out += "build " + buildId();
  if (b != std::string_view::npos) out += text.substr(b);
  return out;
}

// One tick as the backends run it, without the clips' pictures (they add nothing a
// recording could break, and walking them is most of a frame).
void tick(headless::HeadlessApp& lab) {
  Session::beforeTick();
  double now = engine::Timers::now() + 1000.0 / 45;
  engine::Timers::advanceTo(now);
  engine::Tween::stepAll(now);
  lab.stage().runFrameHooks();
}

}  // namespace

bool replayable(const uint8_t* data, size_t size, std::string& why) {
  Recording r;
  std::string text = thisBuild(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!Recording::parse(text, buildId(), r, why)) return false;
  if (r.endTick > kMaxTicks) why = "longer than the target plays";
  return r.endTick <= kMaxTicks;
}

int replay(const uint8_t* data, size_t size) {
  SharedLab::renewEvery(2000);
  headless::HeadlessApp& lab = SharedLab::get();
  SharedLab::reset();
  std::string text = thisBuild(std::string_view(reinterpret_cast<const char*>(data), size));
  Recording r;
  std::string why;
  if (!Recording::parse(text, buildId(), r, why) || r.endTick > kMaxTicks) return 0;
  if (!Session::replayHere(std::move(r))) fail("a replay would not start in the running lab");
  for (long n = 0; Session::replaying(); ++n) {
    if (n > kMaxTicks + 1) fail("the replay did not end at its recorded end");
    tick(lab);
    checkLab(HUGE_VAL);
  }
  return 0;
}

}  // namespace mixora::fuzz
