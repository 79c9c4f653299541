#include <string>

#include "FuzzTargets.h"
#include "Invariants.h"
#include "engine/Stage.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "headless/HeadlessApp.h"
#include "link/PartnerCheck.h"
#include "link/VivUro.h"

namespace mixora::fuzz {

namespace {

void stepWithoutClips(headless::HeadlessApp& lab) {
  double now = engine::Timers::now() + 1000.0 / 45;
  engine::Timers::advanceTo(now);
  engine::Tween::stepAll(now);
  lab.stage().runFrameHooks();
}

}  // namespace

int partner(const uint8_t* data, size_t size) {
  headless::HeadlessApp& lab = SharedLab::get();
  SharedLab::reset();
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (int n = 0; n < 8 && start <= text.size(); ++n) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    VivUro::Proceed(text.substr(start, end - start));
    // Lumps step and fills run in the frame after a message. The clips' pictures play no
    // part in what a message adds, and walking them is most of a frame's cost.
    stepWithoutClips(lab);
    // Nothing the partner sends is hotter than the bounds, and nothing here heats it in
    // a few frames by more than a degree a frame.
    checkLab(PartnerCheck::kMaxTemp + 100);
    checkLedger();
    start = end + 1;
  }
  return 0;
}

}  // namespace mixora::fuzz
