// The welcome picture: a glowing conical flask with rising bubbles, a greeting and
// an invitation to tap the library icon that waits below.
#include <cmath>
#include <map>
#include <string>

#include "app/Loc.h"
#include "art/Art.h"
#include "art/Draw.h"

namespace mixora::art {

namespace {

constexpr int kFrames = 90;  // one loop of bubbles and breathing glow
// Heights grow downwards, so the lip at -236 is the top and kBottom the floor. kNeck and kBase are
// half-widths, measured from the centre line x = 0.
constexpr double kLip = -236, kNeckBottom = -168, kNeck = 24, kBottom = -44, kBase = 104;
constexpr double kLevel = -122;

struct Lines {
  const char* greeting;
  const char* hint;
};

// An unknown language code falls back to English, so the "en" row must stay: at() throws without
// it. The returned pointers refer to string literals and stay valid after the copy.
Lines linesFor(const std::string& lg) {
  static const std::map<std::string, Lines> table = {
      {"en", {"Welcome to Mixora", "Tap the library to begin"}},
      {"zh", {"欢迎来到 Mixora", "轻点试剂库，开始实验"}},
      {"tw", {"歡迎來到 Mixora", "輕點試劑庫，開始實驗"}},
      {"jp", {"Mixora へようこそ", "ライブラリをタップして始めましょう"}},
      {"ko", {"Mixora에 어서 오세요", "라이브러리를 탭해 시작하세요"}},
  };
  auto it = table.find(lg);
  return it == table.end() ? table.at("en") : it->second;
}

// Half-width of the flask's cone at height y.
double coneHalf(double y) {
  // Linear from 24 at the neck to 104 at the floor; the liquid level -122 gives t = 46/124, about
  // 0.37, and a half-width near 53.7.
  double t = (y - kNeckBottom) / (kBottom - kNeckBottom);
  return lerp(kNeck, kBase, t);
}

void drawFlask(Graphics& g) {
  const double r = 16;
  pen(g, 5.5, kWhite, 0.95);
  g.moveTo(-kNeck - 10, kLip);
  g.curveTo(-kNeck, kLip, -kNeck, kLip + 10);
  g.lineTo(-kNeck, kNeckBottom);
  // The wall stops at (-95.2, -56.8), almost on the line coneHalf gives, leaving room for the
  // curve that rounds the corner.
  g.lineTo(-kBase + r * 0.55, kBottom - r * 0.8);
  g.curveTo(-kBase - 2, kBottom, -kBase + r * 1.4, kBottom);
  g.lineTo(kBase - r * 1.4, kBottom);
  g.curveTo(kBase + 2, kBottom, kBase - r * 0.55, kBottom - r * 0.8);
  g.lineTo(kNeck, kNeckBottom);
  g.lineTo(kNeck, kLip + 10);
  g.curveTo(kNeck, kLip, kNeck + 10, kLip);
  // Graduation marks on the cone.
  pen(g, 3, kWhite, 0.45);
  for (int i = 0; i < 3; ++i) {
    double y = -150 + i * 22.0;
    // Each mark starts 12 inside the left wall, so it follows the slope; lengths run 16, 14, 12
    // going down.
    double x = -coneHalf(y) + 12;
    g.moveTo(x, y);
    g.lineTo(x + 16 - i * 2, y);
  }
  // A reflection down the right wall.
  pen(g, 4, kWhite, 0.4);
  g.moveTo(kNeck + 12, kNeckBottom + 14);
  g.lineTo(kBase - 34, kBottom - 30);
}

void drawLiquid(Graphics& g, double phase) {
  const double inset = 7, bottom = kBottom - inset;
  double hw = coneHalf(kLevel) - inset;
  double bw = kBase - inset - 8;
  double wave = 3 * std::sin(phase);
  brush(g, engine::linearGradient(0, kLevel, 0, bottom,
                                  {{0, kCyan, 0.85}, {0.6, 0x6FA8FF, 0.8}, {1, kViolet, 0.85}}));
  g.moveTo(-hw, kLevel);
  // The two control points move in opposite directions while both ends and the middle stay at
  // kLevel, so one half swells as the other dips.
  g.curveTo(-hw / 2, kLevel - wave, 0, kLevel);
  g.curveTo(hw / 2, kLevel + wave, hw, kLevel);
  g.lineTo(bw, bottom - 10);
  g.curveTo(bw + 6, bottom, bw - 10, bottom);
  g.lineTo(-bw + 10, bottom);
  g.curveTo(-bw - 6, bottom, -bw, bottom - 10);
  g.closePath();
  pen(g, 2.5, kWhite, 0.75);
  g.moveTo(-hw + 3, kLevel);
  g.curveTo(-hw / 2, kLevel - wave, 0, kLevel);
  g.curveTo(hw / 2, kLevel + wave, hw - 3, kLevel);
}

void drawBubbles(Graphics& g, int f) {
  struct B {
    double x, r, offset, speed;
  };
  const B list[] = {{-40, 6, 0.0, 1}, {22, 4.5, 0.35, 1}, {-8, 5, 0.6, 1}, {46, 3.5, 0.15, 2},
                    {-58, 3.5, 0.8, 2}, {6, 3, 0.5, 2}};
  for (const B& b : list) {
    // Speeds must be whole numbers: at frame 90 the product is then whole and t is back at the
    // offset, so the loop restarts without a jump.
    double t = std::fmod(f / double(kFrames) * b.speed + b.offset, 1.0);
    double y = lerp(kBottom - 14, kLevel + 8, t);
    // b.x is the position at full base width, scaled down as the cone narrows: -58 becomes about
    // -33 at the top of the rise, before the sway.
    double x = b.x * (coneHalf(y) / kBase) + 3 * std::sin(t * 12 + b.offset * 6);
    // Fading at both ends hides the leap from the surface back to the floor when t wraps.
    double a = ramp(t, 0, 0.15) * (1 - ramp(t, 0.8, 1));
    pen(g, 2, kWhite, 0.8 * a);
    g.drawCircle(x, y, b.r);
  }
}

void drawSparkle(Graphics& g, double x, double y, double s, double a) {
  if (a <= 0) return;
  glow(g, x, y, s * 1.6, s * 1.6, kWhite, 0.35 * a);
  brush(g, kWhite, a);
  g.moveTo(x, y - s);
  // Using the centre as control point for all four curves pulls the sides inwards, giving a
  // four-pointed star.
  g.curveTo(x, y, x + s, y);
  g.curveTo(x, y, x, y + s);
  g.curveTo(x, y, x - s, y);
  g.curveTo(x, y, x, y - s);
  g.closePath();
}

void drawChevron(Graphics& g, double y) {
  pen(g, 4.5, kWhite, 0.7);
  g.moveTo(-14, y - 6);
  g.lineTo(0, y + 7);
  g.lineTo(14, y - 6);
}

}  // namespace

std::shared_ptr<engine::Clip> makeWelcome() {
  // The language is read once here, so a later change shows only in a newly made clip.
  Lines lines = linesFor(Loc::LG);
  auto clip = engine::make<engine::Clip>(kFrames);
  clip->mouseEnabled = false;
  clip->mouseChildren = false;

  auto halo = engine::make();
  glow(halo->graphics, 0, -96, 230, 150, kCyan, 0.30);
  glow(halo->graphics, 0, -70, 140, 80, kViolet, 0.28);
  auto moving = engine::make();
  auto glass = engine::make();
  drawFlask(glass->graphics);
  auto greeting = label(lines.greeting, 38, 4, 600, kWhite, false, 1.5);
  auto hint = label(lines.hint, 26, 54, 600, kWhite);
  hint->alpha = 0.72;
  auto chevron = engine::make();

  hitRect(clip->graphics, -300, -250, 600, 370);
  for (auto& n : {halo, moving, glass, chevron}) clip->addChild(n);
  clip->addChild(greeting);
  clip->addChild(hint);

  // Captured by value, so the painter can still use the nodes after this function returns. Glass
  // and labels are drawn once and aren't needed here.
  auto paint = [halo, moving, chevron](engine::Clip&, int f) {
    // Reaches a full turn at frame 90; multiples of it must be whole for the motion to join up.
    double phase = f / double(kFrames) * 2 * M_PI;
    halo->alpha = 0.8 + 0.2 * std::sin(phase);
    Graphics& g = moving->graphics;
    // One clear serves the liquid, bubbles and sparkles, which share this graphics; the helpers
    // must not clear it themselves.
    g.clear();
    drawLiquid(g, phase * 2);
    drawBubbles(g, f);
    drawSparkle(g, -150, -200, 13, 0.5 + 0.5 * std::sin(phase));
    drawSparkle(g, 158, -150, 10, 0.5 + 0.5 * std::sin(phase + 2.1));
    drawSparkle(g, 128, -228, 7, 0.5 + 0.5 * std::sin(phase + 4.2));
    Graphics& c = chevron->graphics;
    c.clear();
    drawChevron(c, 96 + 5 * std::sin(phase * 2));
  };
  clip->setPainter(paint);
  return clip;
}

}  // namespace mixora::art
