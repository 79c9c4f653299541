// Line glyphs of the ten tools, drawn in a 140 px square around the origin.
#include <cmath>

#include "art/Draw.h"
#include "art/help/ToolGlyphs.h"

namespace mixora::art {

namespace {
// Paints one tool's glyph onto a Graphics that the caller places and scales. drawToolGlyph picks a
// painter by page name, and each painter sets a pen or brush and then adds the shapes that use it,
// so the order of calls decides both style and overlap. Nothing is cleared first and no state is
// kept between calls. Because y grows downwards, smaller y values are higher up.
constexpr double kW = 6;  // stroke width
constexpr double kInk = 0.9;
constexpr uint32_t kIce = 0x8FD6FF;

// The tip is at base - h and w sets how far the sides bulge, while a scales the opacity of glow
// and body together. The glow goes first so that the body covers its middle.
void flame(Graphics& g, double x, double base, double h, double w, double a) {
  glow(g, x, base - h * 0.45, w * 1.8, h * 0.9, kAmber, 0.35 * a);
  // The gradient is vertical, so its x can stay 0 even for a flame drawn off centre.
  brush(g, engine::linearGradient(0, base, 0, base - h, {{0, kCoral, 0.95 * a}, {0.5, kAmber, 0.95 * a},
                                                          {1, 0xFFE9A8, 0.9 * a}}));
  g.moveTo(x, base - h);
  g.curveTo(x + w * 1.1, base - h * 0.45, x + w * 0.7, base - w * 0.2);
  // The control point below base rounds the foot: the curve dips 0.075 * w under it, 1.2 px for w
  // = 16.
  g.curveTo(x, base + w * 0.35, x - w * 0.7, base - w * 0.2);
  g.curveTo(x - w * 1.1, base - h * 0.45, x, base - h);
  g.closePath();
}

void burner(Graphics& g) {
  flame(g, 0, -30, 46, 15, 1);
  pen(g, kW, kWhite, kInk);
  g.drawRoundRect(-13, -28, 26, 70, 5);
  g.drawRoundRect(-50, 42, 100, 18, 8);
  pen(g, 4, kWhite, 0.6);
  g.moveTo(-13, 10);
  g.lineTo(-34, 10);
}

// The order is stick, head, flame: the head hides the stick's upper end, and the flame burns over
// the head.
void match(Graphics& g) {
  pen(g, kW + 2, 0xE8D3B0, kInk);
  g.moveTo(-44, 58);
  g.lineTo(14, -8);
  brush(g, kCoral, 1);
  g.drawEllipse(18, -12, 12, 12);
  flame(g, 24, -16, 58, 16, 1);
}

void lid(Graphics& g) {
  pen(g, kW, kWhite, kInk);
  g.moveTo(-62, -4);
  g.curveTo(-60, -36, 0, -38);
  g.curveTo(60, -36, 62, -4);
  g.closePath();
  g.drawRoundRect(-12, -54, 24, 16, 6);
  pen(g, 4, kWhite, 0.55);
  g.moveTo(-52, 18);
  g.lineTo(-52, 58);
  g.moveTo(52, 18);
  g.lineTo(52, 58);
  brush(g, kCyan, 0.35);
  g.drawRect(-46, 34, 92, 24);
}

// Built as a polygon because the outline has to be turned by deg, and drawRoundRect takes no
// angle.
void phoneOutline(Graphics& g, double x, double y, double deg) {
  pen(g, kW - 1, kWhite, kInk);
  drawPoly(g, placed(roundRectPoly(44, 80, 10), x, y, deg), true);
}

void vivuro(Graphics& g) {
  phoneOutline(g, -40, 8, -12);
  phoneOutline(g, 40, 8, 12);
  for (int i = 0; i < 3; ++i) {
    // The radii are 14, 27 and 40, and the opacity falls from 0.9 to 0.4, so the waves fade
    // outwards. Negative angles make the arcs open upwards.
    double r = 14 + i * 13;
    pen(g, 4, kCyan, 0.9 - i * 0.25);
    g.arc(0, -8, r, -M_PI * 0.78, -M_PI * 0.22);
  }
}

void blender(Graphics& g) {
  pen(g, kW, kWhite, kInk);
  // The sign mirrors one blade to the other side; both start and end at the hub, (0, 6).
  for (double s : {-1.0, 1.0}) {
    g.moveTo(0, 6);
    g.curveTo(s * 30, -30, s * 62, -8);
    g.curveTo(s * 40, 18, 0, 6);
  }
  g.drawCircle(0, 6, 9);
  g.moveTo(0, 16);
  g.lineTo(0, 60);
  // The stir: two strokes turning round the hub, clear of the blades.
  pen(g, 4, kCyan, 0.8);
  // Each stroke first moves to its arc's own starting point, so no line joins it to the shape
  // before. The second arc is the first one turned by half a circle.
  g.moveTo(66 * std::cos(M_PI * 0.2), 6 + 66 * std::sin(M_PI * 0.2));
  g.arc(0, 6, 66, M_PI * 0.2, M_PI * 0.42);
  g.moveTo(66 * std::cos(M_PI * 1.2), 6 + 66 * std::sin(M_PI * 1.2));
  g.arc(0, 6, 66, M_PI * 1.2, M_PI * 1.42);
}

void separator(Graphics& g) {
  brush(g, kWhite, 0.18);
  g.drawRoundRect(-62, -52, 124, 16, 6);
  pen(g, kW, kWhite, kInk);
  g.drawRoundRect(-62, -52, 124, 16, 6);
  const double xs[] = {-36, 0, 36};
  for (int i = 0; i < 3; ++i) {
    brush(g, i == 1 ? kAmber : kCyan, 0.8);
    g.drawRoundRect(xs[i] - 11, -28, 22, 22, 4);
    pen(g, 4, kWhite, 0.7);
    // The shaft runs from 50 up to 8, and the head's tip at 7 points to the block above.
    g.moveTo(xs[i], 50);
    g.lineTo(xs[i], 8);
    g.moveTo(xs[i] - 9, 18);
    g.lineTo(xs[i], 7);
    g.lineTo(xs[i] + 9, 18);
  }
}

void cooler(Graphics& g) {
  glow(g, 0, 0, 64, 64, kIce, 0.3);
  pen(g, kW, kIce, 0.95);
  // Three full diameters, 60 degrees apart, make the six arms.
  for (int k = 0; k < 3; ++k) {
    double a = k * M_PI / 3, c = std::cos(a), s = std::sin(a);
    g.moveTo(-56 * c, -56 * s);
    g.lineTo(56 * c, 56 * s);
    for (double e : {-1.0, 1.0}) {
      double bx = e * 34 * c, by = e * 34 * s;
      for (double side : {-1.0, 1.0}) {
        // Twigs fork 45 degrees either side of the outward direction. At the far end (e = -1)
        // outward is a + pi; without that half turn those twigs would point back to the centre.
        double b = a + side * M_PI / 4 + (e < 0 ? M_PI : 0);
        g.moveTo(bx, by);
        g.lineTo(bx + 15 * std::cos(b), by + 15 * std::sin(b));
      }
    }
  }
}

void filter(Graphics& g) {
  pen(g, kW, kWhite, kInk);
  g.moveTo(-60, -44);
  g.lineTo(60, -44);
  g.lineTo(12, 10);
  g.lineTo(12, 50);
  g.moveTo(-60, -44);
  g.lineTo(-12, 10);
  g.lineTo(-12, 50);
  pen(g, 3, kWhite, 0.45);
  for (int i = 1; i < 5; ++i) {
    double y = -44 + i * 11;
    // Follows the funnel's wall, which narrows from 60 to 12 over 54 px of height. For i = 1 the
    // half width is 60 - 9.8 = 50.2. The 54.0 keeps the division from dropping the fraction.
    double hw = 60 - i * 11 * 48 / 54.0;
    g.moveTo(-hw, y);
    g.lineTo(hw, y);
  }
  brush(g, kCyan, 0.85);
  g.drawCircle(0, 64, 6);
}

void meter(Graphics& g) {
  pen(g, kW, kWhite, kInk);
  g.drawRoundRect(-48, -60, 96, 120, 14);
  pen(g, 5, kWhite, 0.7);
  for (int i = 0; i < 4; ++i) {
    double y = -36 + i * 22;
    g.moveTo(-30, y);
    g.lineTo(-6, y);
    g.moveTo(8, y);
    // Odd rows end 8 px short, at 22 instead of 30, so the values look uneven.
    g.lineTo(30 - (i % 2) * 8, y);
  }
  brush(g, kCyan, 0.9);
  g.drawCircle(-30, 52, 5);
}

void retorva(Graphics& g) {
  brush(g, engine::linearGradient(-56, -56, 56, 56, {{0, kViolet, 0.9}, {1, kCyan, 0.9}}));
  g.drawRoundRect(-56, -56, 112, 112, 28);
  pen(g, 5, kWhite, 0.95);
  // A flask turning into an orbit: the companion's mark.
  g.moveTo(-10, -34);
  g.lineTo(-10, -10);
  g.lineTo(-30, 28);
  g.curveTo(-32, 34, -24, 34);
  g.lineTo(24, 34);
  g.curveTo(32, 34, 30, 28);
  g.lineTo(10, -10);
  g.lineTo(10, -34);
  // Drawn last so the ring passes over the flask; at 44 to each side it reaches well beyond the
  // glass.
  pen(g, 3.5, kWhite, 0.7);
  g.drawEllipse(0, 10, 44, 14);
}
}  // namespace

// The names must match helpPageNames exactly. An unknown name draws nothing, so a new page needs
// its own branch here.
void drawToolGlyph(Graphics& g, const std::string& page) {
  if (page == "Burner") burner(g);
  else if (page == "Match") match(g);
  else if (page == "Lid") lid(g);
  else if (page == "Vivuro") vivuro(g);
  else if (page == "Blender") blender(g);
  else if (page == "Separator") separator(g);
  else if (page == "Condensor") cooler(g);
  else if (page == "Filter") filter(g);
  else if (page == "Meter") meter(g);
  else if (page == "Retorva") retorva(g);
}

}  // namespace mixora::art
