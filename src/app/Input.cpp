/*
 * Turns the stage's pointer events into static state that other code can poll. Each event first
 * updates the position through move, then press or release changes the flags. init sets up the
 * listeners, and update clears the one-frame flags while leaving mouseDown and the positions
 * alone.
 */
#include "app/Input.h"

#include "app/Window.h"
#include "engine/Stage.h"

namespace mixora {

bool Input::mouseDown = false, Input::mousePressed = false, Input::mouseReleased = false,
     Input::mouseOver = false;
double Input::mouseX = 0, Input::mouseY = 0, Input::mouseOffsetX = 0, Input::mouseOffsetY = 0,
       Input::mouseDragX = 0, Input::mouseDragY = 0;
engine::Node* Input::ref = nullptr;
double Input::lastX = 0, Input::lastY = 0;

void Input::init(engine::Node* reference) {
  // Must come before the assignment, since reset clears ref.
  reset();
  ref = reference;
  auto* st = Window::stage;
  if (!st) return;
  // Capture phase on the stage: the state sees every pointer event first.
  st->on(engine::PointerType::Down, [](engine::PointerEvent& e) { move(e.stageX, e.stageY); press(); }, true);
  // Moving first, while mouseDown is still true, lets the last step count towards the drag.
  st->on(engine::PointerType::Up, [](engine::PointerEvent& e) { move(e.stageX, e.stageY); release(); }, true);
  st->on(engine::PointerType::Move, [](engine::PointerEvent& e) { move(e.stageX, e.stageY); }, true);
}

void Input::press() {
  mousePressed = mouseDown = true;
  mouseReleased = false;
  // Runs after the press event's own move, so the jump to the press point is not part of the drag.
  mouseDragX = mouseDragY = 0;
}

void Input::release() {
  mouseDown = mousePressed = false;
  mouseReleased = true;
}

void Input::move(double x, double y) {
  if (ref) {
    auto p = ref->globalToLocal({x, y});
    x = p.x, y = p.y;
  }
  mouseX = x, mouseY = y;
  mouseOffsetX = x - lastX;
  mouseOffsetY = y - lastY;
  if (mouseDown) {
    mouseDragX += mouseOffsetX;
    mouseDragY += mouseOffsetY;
  }
  lastX = x, lastY = y;
}

void Input::update() { mousePressed = mouseReleased = mouseOver = false; }

void Input::reset() {
  mouseDown = mousePressed = mouseReleased = mouseOver = false;
  mouseX = mouseY = mouseOffsetX = mouseOffsetY = mouseDragX = mouseDragY = 0;
  lastX = lastY = 0;
  ref = nullptr;
}

}  // namespace mixora
