// The settings page: a title and a grid of the ten tools, the page background,
// its close mark, the help screen's veil and the locator arrow.
#include <cmath>

#include "art/Draw.h"
#include "art/help/HelpArt.h"
#include "art/help/ToolGlyphs.h"

namespace mixora::art {

namespace {
constexpr double kIndexH = 1300;
constexpr double kTileW = 336, kTileH = 214, kGapX = 28, kGapY = 22, kGridTop = -530;

// Pairs that belong together: the bottom tools, heat and measure, the top tools,
// the two that work from the ends, and the two about other devices.
const char* const kGrid[5][2] = {{"Burner", "Condensor"}, {"Match", "Meter"},   {"Lid", "Filter"},
                                 {"Separator", "Blender"}, {"Vivuro", "Retorva"}};

// Buttons that bring a tool out; the others open a help page.
bool bringsOut(const std::string& page) {
  return page == "Burner" || page == "Condensor" || page == "Lid" || page == "Filter" ||
         page == "Separator" || page == "Blender";
}

engine::NodePtr makeTile(const std::string& page) {
  auto tile = engine::make("btn" + page);
  Graphics& g = tile->graphics;
  brush(g, engine::linearGradient(0, -kTileH / 2, 0, kTileH / 2,
                                  {{0, kWhite, 0.085}, {1, kWhite, 0.035}}));
  g.drawRoundRect(-kTileW / 2, -kTileH / 2, kTileW, kTileH, 30);
  pen(g, 2, kWhite, 0.16);
  g.drawRoundRect(-kTileW / 2, -kTileH / 2, kTileW, kTileH, 30);
  auto icon = engine::make("icon" + page);
  icon->y = -30;
  icon->scaleX = icon->scaleY = 0.78;
  icon->mouseEnabled = false;
  drawToolGlyph(icon->graphics, page);
  tile->addChild(icon);
  tile->addChild(makeLocText(toolTitle(page), 32, kTileW - 24, 64, kWhite, false, false));
  if (!bringsOut(page)) {
    // A small play mark: this one opens an animated page.
    auto mark = engine::make("play");
    mark->mouseEnabled = false;
    Graphics& m = mark->graphics;
    pen(m, 2.5, kWhite, 0.35);
    m.drawCircle(kTileW / 2 - 40, -kTileH / 2 + 40, 19);
    brush(m, kWhite, 0.6);
    const double cx = kTileW / 2 - 38, cy = -kTileH / 2 + 40;
    m.moveTo(cx - 6, cy - 9);
    m.lineTo(cx + 9, cy);
    m.lineTo(cx - 6, cy + 9);
    m.closePath();
    tile->addChild(mark);
  }
  return tile;
}

// The "how" mark on a tool that a press brings out: opens that tool's help page.
engine::NodePtr makeHelpMark(const std::string& page) {
  auto mark = engine::make("help" + page);
  Graphics& g = mark->graphics;
  hitRect(g, -44, -44, 88, 88);
  brush(g, kWhite, 0.12);
  g.drawCircle(0, 0, 21);
  pen(g, 2.5, kWhite, 0.45);
  g.drawCircle(0, 0, 21);
  pen(g, 4.5, kWhite, 0.85);
  g.moveTo(-7, -6);
  g.curveTo(-7, -14, 0, -14);
  g.curveTo(8, -14, 8, -6);
  g.curveTo(8, -1, 2, 2);
  g.lineTo(0, 4);
  g.lineTo(0, 6);
  brush(g, kWhite, 0.85);
  g.drawCircle(0, 12.5, 3);
  mark->mouseChildren = false;
  return mark;
}
}  // namespace

std::shared_ptr<engine::Clip> makeSettingIndex() {
  auto clip = engine::make<engine::Clip>(1);
  clip->name = "Animation";
  // Transparent nominal bounds that take no presses: the page's size does not
  // depend on the words, and a press between the tiles reaches the background.
  auto frame = engine::make("frame");
  frame->mouseEnabled = false;
  Graphics& f = frame->graphics;
  brush(f, 0x000000, 0);
  f.drawRect(-kIndexW / 2, -kIndexH / 2, kIndexW, kIndexH);
  clip->addChild(frame);
  auto title = makeLocText(toolTitle(""), 46, kIndexW, -600, kWhite, true, false);
  title->alpha = 0.9;
  clip->addChild(title);
  auto rule = engine::make("rule");
  rule->mouseEnabled = false;
  brush(rule->graphics, engine::linearGradient(-200, 0, 200, 0, {{0, kCyan, 0}, {0.5, kCyan, 0.7}, {1, kCyan, 0}}));
  rule->graphics.drawRect(-200, -560, 400, 3);
  clip->addChild(rule);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 2; ++c) {
      const std::string page = kGrid[r][c];
      double x = (c == 0 ? -1 : 1) * (kTileW + kGapX) / 2;
      double y = kGridTop + kTileH / 2 + r * (kTileH + kGapY);
      auto tile = makeTile(page);
      tile->x = x;
      tile->y = y;
      clip->addChild(tile);
      if (bringsOut(page)) {
        auto mark = makeHelpMark(page);
        mark->x = x + kTileW / 2 - 40;
        mark->y = y - kTileH / 2 + 40;
        clip->addChild(mark);
      }
    }
  }
  return clip;
}

engine::NodePtr makeSettingBack() {
  auto back = engine::make("back");
  Graphics& g = back->graphics;
  brush(g, engine::linearGradient(0, -2000, 0, 0, {{0, 0x05080F, 1}, {0.5, 0x0A0F1C, 1}, {1, 0x05080F, 1}}));
  g.drawRect(-500, -2000, 1000, 2000);
  // Glows kept inside the rectangle, so the background's width is the rectangle's.
  glow(g, 0, -1000, 500, 700, kViolet, 0.10);
  glow(g, 0, -1250, 380, 380, kCyan, 0.07);
  return back;
}

engine::NodePtr makeCloseMark() {
  auto n = engine::make("btnClose");
  Graphics& g = n->graphics;
  hitSquare(g, 100);
  pen(g, 3.5, kWhite, 0.35);
  g.drawCircle(0, 0, 62);
  pen(g, 8, kWhite, 0.8);
  g.moveTo(-26, -26);
  g.lineTo(26, 26);
  g.moveTo(26, -26);
  g.lineTo(-26, 26);
  return n;
}

engine::NodePtr makeHelpBack() {
  auto back = engine::make("back");
  Graphics& g = back->graphics;
  brush(g, engine::linearGradient(0, -750, 0, 750, {{0, 0x070A12, 1}, {0.5, 0x04060B, 1}, {1, 0x070A12, 1}}));
  g.drawRect(-500, -750, 1000, 1500);
  return back;
}

std::shared_ptr<engine::Clip> makeArrowIn() {
  constexpr int frames = 36;
  auto clip = engine::make<engine::Clip>(frames);
  clip->name = "ArrowIn";
  clip->mouseEnabled = clip->mouseChildren = false;
  auto turn = engine::make("arrow");
  auto shape = engine::make("shape");
  turn->addChild(shape);
  clip->addChild(turn);
  hitSquare(clip->graphics, 100);
  // The arrow nudges towards the edge it points at, and glows on each nudge.
  clip->setPainter([shape](engine::Clip&, int f) {
    double ph = (f - 1) / double(frames) * 2 * M_PI;
    double push = (1 - std::cos(ph)) * 0.5;
    shape->x = -18 * push;
    Graphics& g = shape->graphics;
    g.clear();
    glow(g, -20, 0, 110, 80, kCyan, 0.22 + 0.25 * push);
    brush(g, kWhite, 0.92);
    g.moveTo(-80, 0);
    g.lineTo(-10, -58);
    g.lineTo(-10, -24);
    g.lineTo(72, -24);
    g.curveTo(84, -24, 84, -12);
    g.lineTo(84, 12);
    g.curveTo(84, 24, 72, 24);
    g.lineTo(-10, 24);
    g.lineTo(-10, 58);
    g.closePath();
  });
  return clip;
}

}  // namespace mixora::art
