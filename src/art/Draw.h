// Small drawing helpers shared by the pictures of this folder.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Node.h"
#include "engine/Text.h"

namespace mixora::art {

using engine::Graphics;
using engine::Point;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kMist = 0xC9D3DE;    // light grey of secondary lines
constexpr uint32_t kCyan = 0x4FD8F0;    // the live colour
constexpr uint32_t kViolet = 0x8C7BFF;  // second tone of mixtures
constexpr uint32_t kAmber = 0xFFB347;
constexpr uint32_t kCoral = 0xFF5E62;   // badges

double clamp01(double t);
// 0 before a, 1 after b, smooth in between.
double ramp(double t, double a, double b);
double smooth(double t);  // smoothstep on [0, 1]
double lerp(double a, double b, double t);

// Start a stroke-only or a fill-only shape.
void pen(Graphics& g, double width, uint32_t color = kWhite, double alpha = 1);
void brush(Graphics& g, uint32_t color, double alpha = 1);
void brush(Graphics& g, const engine::Fill& f);

// A soft round glow: colour at the centre fading to nothing at the radius.
void glow(Graphics& g, double cx, double cy, double rx, double ry, uint32_t color, double alpha);
// Radial gradient stretched to an ellipse (unit gradient mapped by the matrix).
engine::Fill ellipseGradient(double cx, double cy, double rx, double ry,
                             std::vector<platform::GradientStop> stops);

// A transparent square that fixes a clip's bounds and takes its presses.
void hitSquare(Graphics& g, double half);
void hitRect(Graphics& g, double x, double y, double w, double h);

// Polylines for outlines that draw themselves.
using Poly = std::vector<Point>;
void addArc(Poly& p, double cx, double cy, double r, double a0, double a1, int n);
void addLine(Poly& p, double x, double y, int n);
void addQuad(Poly& p, double cx, double cy, double x, double y, int n);
// Draws the first fraction (by length) of the polyline on the current shape.
void tracePoly(Graphics& g, const Poly& p, double fraction);
// The point that fraction of the way along the polyline, by length.
Point pointAlong(const Poly& p, double fraction);

// A one-line text centred on x = 0 with its middle at y, in a box `width` wide.
std::shared_ptr<engine::Text> label(const std::string& text, double size, double y, double width,
                                    uint32_t color = kWhite, bool bold = false,
                                    double letterSpacing = 0);

}  // namespace mixora::art

namespace mixora::art {

// Rounded rectangle as a closed polyline around (0, 0), to be turned and moved.
Poly roundRectPoly(double w, double h, double r);
// Turns by deg degrees (clockwise on screen) about the origin, then moves.
Poly placed(const Poly& p, double x, double y, double deg);
void drawPoly(Graphics& g, const Poly& p, bool close);

}  // namespace mixora::art
