#include <gtest/gtest.h>

#include "cairo/CairoCanvas.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"

using namespace mixora;
using namespace mixora::engine;

namespace {
uint32_t pixel(cairo::CairoCanvas& c, int x, int y) {
  cairo_surface_flush(c.surface());
  auto* data = cairo_image_surface_get_data(c.surface());
  int stride = cairo_image_surface_get_stride(c.surface());
  return reinterpret_cast<uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
}
int channel(uint32_t c, int shift) { return (c >> shift) & 255; }

NodePtr square(uint32_t color, double size) {
  auto n = make<Node>();
  n->graphics.beginFill(color);
  n->graphics.drawRect(0, 0, size, size);
  return n;
}

struct Fixture {
  cairo::PangoMeasure measure;
  cairo::CairoCanvas canvas{64, 64, measure};
  Renderer renderer{canvas};
  Stage stage{64, 64};
};
}  // namespace

TEST(Renderer, TintMovesEachChannelTowardsTheColour) {
  Fixture f;
  auto n = square(0x000000 | 0xFF0000, 64);
  n->tint = {0x0000FF, 0.25};
  f.stage.addChild(n);
  f.renderer.render(f.stage);
  uint32_t p = pixel(f.canvas, 10, 10);
  EXPECT_NEAR(channel(p, 16), 191, 2);  // 0.75·255
  EXPECT_NEAR(channel(p, 0), 64, 2);    // 0.25·255
}

TEST(Renderer, ScreenBlendAlphaAndMask) {
  Fixture f;
  f.stage.addChild(square(0x808080, 64));
  auto top = square(0x808080, 64);
  top->blend = platform::Blend::Screen;
  f.stage.addChild(top);
  f.renderer.render(f.stage);
  // 1 − (1 − 0.5)² = 0.75
  EXPECT_NEAR(channel(pixel(f.canvas, 5, 5), 8), 192, 2);

  Fixture g;
  auto half = square(0xFFFFFF, 64);
  half->alpha = 0.5;
  auto holder = make<Node>();
  holder->alpha = 0.5;  // alpha multiplies down the tree
  holder->addChild(half);
  auto m = square(0xFFFFFF, 32);  // the mask covers the left-top quarter
  m->visible = false;
  holder->mask = m;
  g.stage.addChild(m);
  g.stage.addChild(holder);
  g.renderer.render(g.stage);
  EXPECT_NEAR(channel(pixel(g.canvas, 10, 10), 8), 64, 3);
  EXPECT_EQ(pixel(g.canvas, 50, 50), 0u);
}

// A masked node is skipped when its mask cannot reach it, so the test of reach must
// see the mask where it is drawn: under its own parents, turned and moved.
TEST(Renderer, MaskedNodeShowsWhereverItsMaskReachesIt) {
  Fixture f;
  auto content = square(0xFFFFFF, 24);
  content->x = 40, content->y = 40;
  auto holder = make<Node>();
  holder->addChild(content);
  auto arm = make<Node>();  // the mask's parent carries it over the content
  arm->x = 48, arm->y = 20;
  arm->rotation = 45;
  auto m = square(0xFFFFFF, 30);
  m->visible = false;
  arm->addChild(m);
  holder->mask = m;
  f.stage.addChild(arm);
  f.stage.addChild(holder);
  f.renderer.render(f.stage);
  // The turned square's lowest corner reaches (48, ~62): the content's middle is inside.
  EXPECT_NEAR(channel(pixel(f.canvas, 48, 44), 8), 255, 3);
  EXPECT_EQ(pixel(f.canvas, 62, 62), 0u);  // content the mask leaves out
  arm->x = -40;  // carried off: nothing of the content shows
  f.renderer.render(f.stage);
  EXPECT_EQ(pixel(f.canvas, 48, 44), 0u);
  arm->x = 48;  // and back
  f.renderer.render(f.stage);
  EXPECT_NEAR(channel(pixel(f.canvas, 48, 44), 8), 255, 3);
}

TEST(Renderer, CachedSubtreeIsRedrawnOnlyWhenItChanges) {
  Fixture f;
  auto holder = make<Node>();
  holder->cacheAsImage = true;
  auto child = square(0xFF0000, 32);
  holder->addChild(child);
  f.stage.addChild(holder);
  f.renderer.render(f.stage);
  EXPECT_NEAR(channel(pixel(f.canvas, 10, 10), 16), 255, 2);
  holder->x = 20;  // moving the cached node reuses its picture
  f.renderer.render(f.stage);
  EXPECT_NEAR(channel(pixel(f.canvas, 40, 10), 16), 255, 2);
  EXPECT_EQ(pixel(f.canvas, 10, 10), 0u);
  child->graphics.clear();  // a change inside invalidates it
  child->graphics.beginFill(0x00FF00);
  child->graphics.drawRect(0, 0, 32, 32);
  f.renderer.render(f.stage);
  EXPECT_NEAR(channel(pixel(f.canvas, 40, 10), 8), 255, 2);
  // Grown a little, the kept picture is drawn at the node's new size (32 → 38 px).
  holder->x = 0;
  holder->scaleX = holder->scaleY = 1.2;
  f.renderer.render(f.stage);
  EXPECT_NEAR(channel(pixel(f.canvas, 36, 36), 8), 255, 2);
  EXPECT_EQ(pixel(f.canvas, 40, 40), 0u);
}

TEST(Renderer, LayersLandWhereTheyAreWhateverWasDrawnBefore) {
  Fixture f;
  auto before = square(0x00FF00, 8);  // leaves the canvas transform moved
  before->x = 50;
  before->y = 50;
  f.stage.addChild(before);
  auto tinted = square(0xFF0000, 20);
  tinted->tint = {0x0000FF, 1};
  f.stage.addChild(tinted);
  f.renderer.render(f.stage);
  EXPECT_NEAR(channel(pixel(f.canvas, 10, 10), 0), 255, 2);
  EXPECT_EQ(pixel(f.canvas, 30, 30), 0u);
}

TEST(Renderer, ReducedLayerDrawsItsPictureInPlace) {
  Fixture f;
  auto soft = make<Node>();
  soft->renderScale = 0.25;
  auto sq = square(0xFF0000, 32);
  sq->x = sq->y = 16;
  soft->addChild(sq);
  f.stage.addChild(soft);
  f.renderer.render(f.stage);
  EXPECT_GT(channel(pixel(f.canvas, 32, 32), 16), 200);
  EXPECT_EQ(pixel(f.canvas, 2, 2), 0u);
  EXPECT_EQ(pixel(f.canvas, 60, 60), 0u);
}

// A guest of a reduced layer is drawn in the host's picture, at the host's place in the
// drawing order and at its own place on the screen; while the host is hidden, or the
// guest sits under a layer of its own, it draws where it is.
TEST(Renderer, GuestOfAReducedLayerDrawsInItsPictureWhileTheHostShows) {
  Fixture f;
  auto arm = make<Node>();  // the guest's parent moves it
  arm->x = 8;
  auto guest = make<Node>();
  guest->renderScale = 0.25;
  guest->alpha = 0.5;  // drawn twice, it would show stronger
  auto red = square(0xFF0000, 32);
  red->x = red->y = 8;
  guest->addChild(red);
  arm->addChild(guest);
  f.stage.addChild(arm);
  auto blue = square(0x0000FF, 32);  // over the guest's right half in its own place
  blue->x = 32;
  f.stage.addChild(blue);
  auto host = make<Node>();
  host->renderScale = 0.25;
  host->addChild(square(0x00FF00, 4));  // far from the guest
  f.stage.addChild(host);
  host->hostInReduced(guest);
  f.renderer.render(f.stage);
  uint32_t left = pixel(f.canvas, 22, 24), right = pixel(f.canvas, 40, 24);
  EXPECT_NEAR(channel(left, 16), 128, 12);   // once, where the arm carries it
  EXPECT_NEAR(channel(right, 16), 128, 12);  // over the blue, which came before the host
  EXPECT_NEAR(channel(right, 0), 127, 12);
  // A host that keeps its picture a frame still draws it anew when a guest moves.
  host->reducedEvery = 2;
  for (int i = 0; i < 3; ++i) f.renderer.render(f.stage);
  arm->x = 0;
  f.renderer.render(f.stage);
  EXPECT_NEAR(channel(pixel(f.canvas, 12, 24), 16), 128, 12);
  arm->x = 8;
  host->visible = false;  // in its own place, under the blue
  f.renderer.render(f.stage);
  EXPECT_NEAR(channel(pixel(f.canvas, 22, 24), 16), 128, 12);
  EXPECT_EQ(pixel(f.canvas, 40, 24), 0x0000FFu);
  host->visible = true;
  arm->tint = {0xFFFFFF, 0.5};  // the guest's place has a layer the host would leave out
  f.renderer.render(f.stage);
  EXPECT_EQ(pixel(f.canvas, 40, 24), 0x0000FFu);
}

// A layer drawn anew every other frame shows a change of its content one frame late
// at most, and at once when it moves on the screen or comes back after a frame away.
TEST(Renderer, ReducedLayerKeptAFrameCatchesUpWithItsContentAndPlace) {
  Fixture f;
  auto holder = make<Node>();
  auto soft = make<Node>();
  soft->renderScale = 0.25;
  soft->reducedEvery = 2;
  auto sq = square(0xFF0000, 16);
  soft->addChild(sq);
  holder->addChild(soft);
  f.stage.addChild(holder);
  auto red = [&](int x, int y) { return channel(pixel(f.canvas, x, y), 16); };
  auto at = [&](int x, int y) {
    sq->x = x, sq->y = y;
    f.renderer.render(f.stage);
    bool now = red(x + 8, y + 8) > 150;
    f.renderer.render(f.stage);
    return std::pair{now, red(x + 8, y + 8) > 150};
  };
  f.renderer.render(f.stage);
  // Moved inside the layer: shown by the second frame, whichever frame drew it anew.
  int seenLate = 0;
  for (int i = 0; i < 4; ++i) {
    if (i == 2) f.renderer.render(f.stage);  // the other frame of the two
    auto [first, second] = at(i % 2 ? 8 : 40, 24);
    EXPECT_TRUE(second) << i;
    seenLate += first ? 0 : 1;
  }
  EXPECT_GT(seenLate, 0);  // the kept picture was stretched again at least once
  // The layer itself moves: drawn anew at once.
  sq->x = sq->y = 8;
  f.renderer.render(f.stage);
  f.renderer.render(f.stage);
  holder->x = 32;
  f.renderer.render(f.stage);
  EXPECT_GT(red(48, 16), 150);
  EXPECT_LT(red(16, 16), 20);
  // Away for a frame, then back with other content: drawn anew at once.
  soft->visible = false;
  f.renderer.render(f.stage);
  soft->visible = true;
  sq->y = 40;
  f.renderer.render(f.stage);
  EXPECT_GT(red(48, 48), 150);
  EXPECT_LT(red(48, 16), 20);
}

TEST(Renderer, ReducedLayerTurnsAndStretchesItsCachedPicturesWithTheirNodes) {
  Fixture f;
  auto soft = make<Node>();
  soft->renderScale = 0.25;
  auto bar = make<Node>();
  bar->cacheAsImage = true;
  bar->graphics.beginFill(0xFF0000);
  bar->graphics.drawRect(-24, -4, 48, 8);
  bar->x = bar->y = 32;
  soft->addChild(bar);
  f.stage.addChild(soft);
  auto red = [&](int x, int y) { return channel(pixel(f.canvas, x, y), 16); };
  f.renderer.render(f.stage);
  EXPECT_GT(red(50, 32), 100);
  EXPECT_LT(red(32, 50), 20);
  bar->rotation = 90;
  f.renderer.render(f.stage);
  EXPECT_GT(red(32, 50), 100);
  EXPECT_LT(red(50, 32), 20);
  // Stretched a little: the same picture reaches further.
  bar->scaleX = 1.2;
  f.renderer.render(f.stage);
  EXPECT_GT(red(32, 58), 40);
  EXPECT_LT(red(50, 32), 20);
}

TEST(Renderer, ANodeScaledToNothingDoesNotBlankLaterFrames) {
  Fixture f;
  auto flat = square(0xFFFFFF, 20);
  flat->scaleY = 0;
  auto child = square(0xFFFFFF, 10);
  child->cacheAsImage = true;
  flat->addChild(child);
  f.stage.addChild(flat);
  f.stage.addChild(square(0xFF0000, 8));
  f.renderer.render(f.stage);
  f.renderer.render(f.stage);
  EXPECT_NEAR(channel(pixel(f.canvas, 4, 4), 16), 255, 2);
}

namespace {
// A tinted square seen through a smaller mask, placed at a fraction of a pixel.
NodePtr maskedTinted(Stage& stage, uint32_t color, double x) {
  auto n = square(color, 30);
  n->x = x, n->y = 5.6;
  n->tint = {0x0000FF, 0.3};
  auto m = square(0xFFFFFF, 20);
  m->x = x + 3, m->y = 8.6;
  m->visible = false;
  stage.addChild(m);
  n->mask = m;
  stage.addChild(n);
  return n;
}

int maxDifference(cairo::CairoCanvas& a, cairo::CairoCanvas& b) {
  int worst = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      for (int s : {0, 8, 16}) worst = std::max(worst, std::abs(channel(pixel(a, x, y), s) - channel(pixel(b, x, y), s)));
  return worst;
}
}  // namespace

TEST(Renderer, StillPictureIsCopiedAsDrawnAndFollowsEveryChange) {
  Fixture cached, fresh;
  auto n = maskedTinted(cached.stage, 0xFF0000, 10.3);
  maskedTinted(fresh.stage, 0xFF0000, 10.3);
  fresh.renderer.render(fresh.stage);
  for (int i = 0; i < 3; ++i) cached.renderer.render(cached.stage);  // the copy is in use by now
  EXPECT_LE(maxDifference(cached.canvas, fresh.canvas), 1);

  // New content shows at once.
  n->graphics.clear();
  n->graphics.beginFill(0x00FF00);
  n->graphics.drawRect(0, 0, 30, 30);
  cached.renderer.render(cached.stage);
  EXPECT_GT(channel(pixel(cached.canvas, 20, 15), 8), 150);
  EXPECT_LT(channel(pixel(cached.canvas, 20, 15), 16), 20);

  // Moved with its mask, it is drawn at the new place, nothing left at the old one.
  n->x += 25, n->mask->x += 25;
  for (int i = 0; i < 3; ++i) {
    cached.renderer.render(cached.stage);
    EXPECT_EQ(pixel(cached.canvas, 20, 15), 0u) << i;
    EXPECT_GT(channel(pixel(cached.canvas, 45, 15), 8), 150) << i;
  }
}

// Screening white is laying it over: a screen-blended white picture drawn without a
// layer gives what the layer gives, and a tinted cached picture with the tint baked in
// gives what a tint layer over it gives.
TEST(Renderer, WhiteScreenAndBakedTintMatchTheirLayers) {
  auto scene = [](bool white, bool baked) {
    auto f = std::make_unique<Fixture>();
    auto below = square(0x3060A0, 64);
    f->stage.addChild(below);
    auto sheen = make<Node>();
    sheen->blend = platform::Blend::Screen;
    // Almost white takes the layer; white is drawn straight.
    const uint32_t c = white ? 0xFFFFFF : 0xFEFEFE;
    sheen->graphics.beginGradientFill(radialGradient(32, 32, 30, {{0, c, 0.6}, {1, c, 0.1}}));
    sheen->graphics.drawCircle(32, 32, 30);
    sheen->graphics.beginFill(c, 0.3);
    sheen->graphics.drawRect(10, 10, 20, 40);  // overlapping the circle
    f->stage.addChild(sheen);
    auto look = make<Node>();
    look->graphics.beginFill(0x808080, 0.8);
    look->graphics.drawRect(0, 0, 20, 20);
    look->x = 40, look->y = 40;
    look->cacheAsImage = baked;
    look->tint = {0xFF0000, 0.5};
    f->stage.addChild(look);
    f->renderer.render(f->stage);
    return f;
  };
  auto straight = scene(true, true), layered = scene(false, false);
  int worst = 0;
  for (int y = 0; y < 64; y += 3)
    for (int x = 0; x < 64; x += 3)
      for (int s : {0, 8, 16}) {
        int d = std::abs(channel(pixel(straight->canvas, x, y), s) - channel(pixel(layered->canvas, x, y), s));
        worst = std::max(worst, d);
      }
  EXPECT_LE(worst, 3);
  // The tinted picture shows, tinted: red over grey.
  uint32_t p = pixel(straight->canvas, 50, 50);
  EXPECT_GT(channel(p, 16), channel(p, 8) + 40);
}
