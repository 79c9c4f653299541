#include <gtest/gtest.h>

#include <array>

#include "cairo/CairoCanvas.h"
#include "engine/Clip.h"
#include "engine/Renderer.h"
#include "engine/SharedPictures.h"
#include "engine/Stage.h"

using namespace mixora;
using namespace mixora::engine;

namespace {
constexpr int kSize = 96;

uint32_t pixel(cairo::CairoCanvas& c, int x, int y) {
  cairo_surface_flush(c.surface());
  auto* data = cairo_image_surface_get_data(c.surface());
  int stride = cairo_image_surface_get_stride(c.surface());
  return reinterpret_cast<uint32_t*>(data + y * stride)[x];
}

int maxDifference(cairo::CairoCanvas& a, cairo::CairoCanvas& b) {
  int worst = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      for (int s : {0, 8, 16, 24})
        worst = std::max(worst, std::abs(int((pixel(a, x, y) >> s) & 255) - int((pixel(b, x, y) >> s) & 255)));
  return worst;
}

// A soft blob that shrinks frame by frame, off its origin, inside an invisible hit box.
void paintBlob(Clip& c, int frame) {
  auto& g = c.graphics;
  g.clear();
  g.beginFill(0xFFFFFF, 0);
  g.drawRect(-20, -20, 40, 40);
  double r = 12 - frame;
  g.beginGradientFill(radialGradient(0, -4, r, {{0, 0xFFD080, 1}, {0.6, 0xFF6020, 0.6}, {1, 0xFF6020, 0}}));
  g.drawEllipse(0, -4, r, r * 1.2);
}

std::shared_ptr<Clip> blob(double x, double y, double rotation, int frame) {
  auto c = make<Clip>(4, paintBlob);
  c->gotoAndStop(frame);
  c->x = x, c->y = y, c->rotation = rotation;
  c->scaleX = c->scaleY = 1.5;
  return c;
}

struct Scene {
  cairo::PangoMeasure measure;
  cairo::CairoCanvas canvas{kSize, kSize, measure};
  Renderer renderer{canvas};
  Stage stage{kSize, kSize};
  std::vector<std::shared_ptr<Clip>> clips;
  Scene(const std::shared_ptr<SharedPictures>& store, std::initializer_list<std::array<double, 4>> at) {
    for (auto& [x, y, rot, frame] : at) {
      clips.push_back(blob(x, y, rot, static_cast<int>(frame)));
      clips.back()->sharedPictures = store;
      stage.addChild(clips.back());
    }
    renderer.render(stage);
  }
};
}  // namespace

TEST(SharedPictures, ClipsOfAKindShareEachFrameAndLookAsDrawnApart) {
  auto store = std::make_shared<SharedPictures>();
  // Same frame: one picture, whatever the place (fractions of a pixel included) or a
  // turn too small to see; another frame or a clear turn makes its own.
  Scene shared(store, {{20.3, 30.7, 0, 1}, {60.6, 30.2, 0.1, 1}, {20, 70, 0, 2}, {60.5, 70.5, 25, 1}});
  EXPECT_EQ(store->size(), 3u);
  Scene apart(nullptr, {{20.3, 30.7, 0, 1}, {60.6, 30.2, 0.1, 1}, {20, 70, 0, 2}, {60.5, 70.5, 25, 1}});
  // Put back within a pixel and a half at worst: soft edges differ by a few levels only.
  EXPECT_LE(maxDifference(shared.canvas, apart.canvas), 24);
  EXPECT_GT((pixel(shared.canvas, 60, 70) >> 24) & 255, 100u);

  // Playing on shows the new frame's picture.
  shared.clips[0]->gotoAndStop(3);
  apart.clips[0]->gotoAndStop(3);
  shared.renderer.render(shared.stage);
  apart.renderer.render(apart.stage);
  EXPECT_EQ(store->size(), 4u);
  EXPECT_LE(maxDifference(shared.canvas, apart.canvas), 24);
}

TEST(SharedPictures, OldestPictureGoesPastCapacity) {
  auto store = std::make_shared<SharedPictures>(2);
  Scene s(store, {{30, 30, 0, 1}, {30, 60, 0, 2}});
  // Frame 1 is drawn first again, so frame 2 is the oldest when frame 3 comes.
  s.clips[1]->gotoAndStop(3);
  s.renderer.render(s.stage);
  EXPECT_EQ(store->size(), 2u);
  Matrix m{1.5, 0, 0, 1.5, 0, 0};
  EXPECT_NE(store->find(1, m), nullptr);
  EXPECT_EQ(store->find(2, m), nullptr);
  EXPECT_NE(store->find(3, m), nullptr);
  // A picture drawn at another scale is not put back stretched.
  EXPECT_EQ(store->find(1, Matrix{1.6, 0, 0, 1.6, 0, 0}), nullptr);
}

TEST(SharedPictures, PaintedBoundsLeaveOutInvisibleShapes) {
  auto c = blob(0, 0, 0, 2);  // a 40 × 40 hit box around an ellipse of radius 10
  Rect b = paintedBounds(*c);
  EXPECT_NEAR(b.w, 20, 1);
  EXPECT_NEAR(b.h, 24, 1);
  EXPECT_NEAR(b.y + b.h / 2, -4, 0.5);
  EXPECT_NEAR(c->contentBounds().w, 40, 0.5);
}
