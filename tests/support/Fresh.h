// Resets the engine's and the shell's statics so each test starts clean.
#pragma once
#include "app/Delayer.h"
#include "app/Input.h"
#include "app/Loc.h"
#include "device/Ameter.h"
#include "engine/Random.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "platform/Platform.h"

namespace mixora::fresh {

inline void freshStatics() {
  engine::Timers::reset();
  engine::Tween::reset();
  engine::Random::seed(1);
  Delayer::reset();
  Input::reset();
  Ameter::reset();
  Loc::LG = "en";
  platform::reset();
}

}  // namespace mixora::testing
