// The glass floor of the vessel seen at a slant. Drawn as a unit disc squashed to
// an ellipse, without strokes, so it keeps its look however the liquid stretches it.
#include "art/Art.h"
#include "art/Draw.h"

namespace mixora::art {

namespace {

// The disc's semi-axes and centre, in the picture's own pixels.
double kRx = 500, kRy = 50, kCy = -50;

// A circle of the unit disc, as an ellipse of the picture.
void disc(Graphics& g, double cx, double cy, double r) {
  g.drawEllipse(cx * kRx, kCy + cy * kRy, r * kRx, r * kRy);
}

engine::Fill discGradient(double cx, double cy, double r, std::vector<platform::GradientStop> s) {
  return ellipseGradient(cx * kRx, kCy + cy * kRy, r * kRx, r * kRy, std::move(s));
}

}  // namespace

engine::NodePtr makeFloor() {
  auto n = engine::make("base");
  n->mouseEnabled = false;
  n->mouseChildren = false;
  n->cacheAsImage = true;
  drawFloor(n->graphics, 1000, 100);
  return n;
}

void drawFloor(Graphics& g, double width, double height) {
  g.clear();
  kRx = width / 2, kRy = height / 2, kCy = -height / 2;

  // The disc: clear in the middle, denser towards the thick rim, soft at the edge.
  brush(g, discGradient(0, 0, 1,
                        {{0, kWhite, 0.20}, {0.6, kWhite, 0.26}, {0.86, kWhite, 0.42},
                         {0.95, kWhite, 0.62}, {1, kWhite, 0.10}}));
  disc(g, 0, 0, 1);

  // A faint caustic where light gathers through the glass.
  brush(g, discGradient(0.18, 0.12, 0.55, {{0, kWhite, 0.22}, {1, kWhite, 0}}));
  disc(g, 0.18, 0.12, 0.55);

  // Inner edge of the glass thickness, lying a little forward.
  brush(g, kWhite, 0.28);
  disc(g, 0, 0.04, 0.885);
  disc(g, 0, 0.035, 0.862);

  // The near rim catches the light: a crescent, brightest left of centre.
  brush(g, engine::linearGradient(-kRx, 0, kRx, 0,
                                  {{0, kWhite, 0}, {0.22, kWhite, 0.75}, {0.4, kWhite, 0.95},
                                   {0.62, kWhite, 0.45}, {1, kWhite, 0}}));
  disc(g, 0, 0, 1);
  disc(g, 0, -0.045, 0.955);

  // The far rim, dimmer.
  brush(g, engine::linearGradient(-kRx, 0, kRx, 0,
                                  {{0, kWhite, 0}, {0.55, kWhite, 0.1}, {0.75, kWhite, 0.45},
                                   {1, kWhite, 0}}));
  disc(g, 0, 0, 1);
  disc(g, 0, 0.035, 0.965);
}

}  // namespace mixora::art
