#include "app/HeatGesture.h"

#include <cmath>

#include "app/Delayer.h"
#include "app/Window.h"
#include "engine/Stage.h"

namespace mixora {

using engine::PointerEvent;
using engine::PointerType;

void HeatGesture::watch(engine::Stage& stage) {
  stage.on(PointerType::Down, [this](PointerEvent& e) {
    watching_ = true;
    lit_ = false;
    pressX_ = e.stageX;
    pressY_ = e.stageY;
    Delayer::delayedFunctionCall("heat", 200, [this](const TimerEvent&) { watching_ = false; });
  });
  stage.on(PointerType::Move, [this](PointerEvent& e) {
    if (!watching_ || lit_) return;
    double dx = e.stageX - pressX_, dy = e.stageY - pressY_;
    if (std::sqrt(dx * dx + dy * dy) <= Window::getHeight(10)) return;
    if (overLiquid && overLiquid(e.stageX, e.stageY)) return;
    Delayer::delayedStop("heat");
    if (lit_ || !start) return;  // once lit, further moves change nothing
    // Refused (a tile or a tool holds the finger): this touch is not a match stroke,
    // even once whatever held it lets go.
    if (canStart && !canStart()) {
      watching_ = false;
      return;
    }
    lit_ = true;
    start();
  });
  stage.on(PointerType::Up, [this](PointerEvent&) {
    if (!watching_) return;
    Delayer::delayedStop("heat");
    if (lit_ && end) end();
    watching_ = lit_ = false;
  });
}

}  // namespace mixora
