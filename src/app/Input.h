// Pointer state read by the physics world's finger dragging. Follows every press,
// release and move on the stage; the frame loop clears the one-frame flags.
#pragma once

namespace mixora {
namespace engine {
class Node;
}

class Input {
 public:
  static bool mouseDown, mousePressed, mouseReleased, mouseOver;
  static double mouseX, mouseY, mouseOffsetX, mouseOffsetY, mouseDragX, mouseDragY;

  // Starts following the stage's pointer; positions are taken relative to `reference`.
  static void init(engine::Node* reference);
  static void press();
  static void release();
  static void move(double x, double y);
  static void update();
  static void reset();

 private:
  static engine::Node* ref;
  static double lastX, lastY;
};

}  // namespace mixora
