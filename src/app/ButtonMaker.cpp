/*
 * Dims the event target on a press and restores it on out, up or click. The handlers share one
 * weak reference, which remembers the dimmed node without keeping it alive.
 */
#include "app/ButtonMaker.h"

#include "engine/Node.h"

namespace mixora {

void ButtonMaker::MakeButton(const std::shared_ptr<engine::Node>& element) {
  auto pressed = std::make_shared<std::weak_ptr<engine::Node>>();
  auto restore = [pressed](engine::PointerEvent&) {
    if (auto n = pressed->lock()) n->alpha = 1;
    pressed->reset();
  };
  element->on(engine::PointerType::Down, [pressed](engine::PointerEvent& e) {
    // A press may arrive before the last one ended; restore that node first.
    if (auto old = pressed->lock()) old->alpha = 1;
    e.target->alpha = 0.5;
    *pressed = e.target->weak_from_this();
  });
  element->on(engine::PointerType::Out, restore);
  element->on(engine::PointerType::Up, restore);
  element->on(engine::PointerType::Click, restore);
}

}  // namespace mixora
