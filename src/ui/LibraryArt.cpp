/*
 * Draws two library pictures in code: a still backdrop made of two stacked gradients, and a short
 * puff clip that redraws itself frame by frame and then detaches. Both read their sizes from
 * Window when they are made, so a later change of screen size does not alter a picture that
 * already exists.
 */
#include "ui/LibraryArt.h"

#include <algorithm>

#include "app/Window.h"
#include "engine/Graphics.h"

namespace mixora {

engine::NodePtr makeLibraryBackdrop() {
  auto n = engine::make<engine::Node>("ContentMask");
  const double W = Window::getWidth(), H = Window::getHeight();
  auto& g = n->graphics;
  // Deep blue-black, a little lighter at the top, so the vessel behind goes quiet.
  g.beginGradientFill(engine::linearGradient(0, 0, 0, H, {{0, 0x121A24, 1}, {0.45, 0x0A0F15, 1},
                                                          {1, 0x050709, 1}}));
  g.drawRect(0, 0, W, H);
  g.endFill();
  // A soft light from above the first row.
  g.beginGradientFill(engine::radialGradient(W / 2, 0, W * 0.9, {{0, 0x3A5A78, 0.18}, {1, 0x3A5A78, 0}}));
  g.drawRect(0, 0, W, H * 0.6);
  g.endFill();
  return n;
}

std::shared_ptr<engine::Clip> makeGasReagent(uint32_t color, double alpha) {
  const double r0 = Window::getWidth(6);
  double a = std::clamp(alpha, 0.25, 0.8);
  auto c = engine::make<engine::Clip>(11, [color, a, r0](engine::Clip& clip, int f) {
    clip.graphics.clear();
    if (f > 10) return;
    // Frame 1 gives t = 0 and frame 10 gives t = 1, so r grows from 0.6 to 1.5 times r0 while k
    // falls from a to 0; frame 10 is already fully transparent.
    double t = (f - 1) / 9.0;
    double r = r0 * (0.6 + 0.9 * t);
    double k = a * (1 - t * t);
    for (int i = 0; i < 3; ++i) {
      double ox = (i - 1) * r * 0.45, oy = (i == 1 ? -0.25 : 0.1) * r;
      clip.graphics.beginGradientFill(engine::radialGradient(
          ox, oy, r * 0.75, {{0, color, k}, {0.6, color, k * 0.45}, {1, color, 0}}));
      clip.graphics.drawCircle(ox, oy, r * 0.75);
      clip.graphics.endFill();
    }
  });
  c->name = "GasReagent";
  c->setScript(11, [](engine::Clip& clip) {
    clip.stop();
    clip.removeFromParent();
  });
  c->mouseEnabled = c->mouseChildren = false;
  return c;
}

}  // namespace mixora
