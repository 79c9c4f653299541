// One bad node or one bad drawing call must not end the picture: the frame goes on
// past it, and later frames draw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cairo/CairoCanvas.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "liquid/LiquidParticles.h"
#include "platform/Platform.h"

using namespace mixora;
using namespace mixora::engine;

namespace {
uint32_t pixel(cairo::CairoCanvas& c, int x, int y) {
  cairo_surface_flush(c.surface());
  auto* data = cairo_image_surface_get_data(c.surface());
  int stride = cairo_image_surface_get_stride(c.surface());
  return reinterpret_cast<uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
}

struct Lines : platform::Log {
  std::vector<std::string> lines;
  void line(const std::string& t) override { lines.push_back(t); }
};

struct Fixture {
  Lines log;
  cairo::PangoMeasure measure;
  cairo::CairoCanvas canvas{200, 200, measure};
  Renderer renderer{canvas};
  Stage stage{200, 200};
  Fixture() {
    platform::Platform pf;
    pf.log = &log;
    platform::install(pf);
  }
  ~Fixture() { platform::reset(); }
  // A red square drawn after whatever the test put first.
  void addMarker() {
    auto n = make<Node>();
    n->graphics.beginFill(0xFF0000);
    n->graphics.drawRect(150, 150, 40, 40);
    stage.addChild(n);
  }
  bool markerDrawn() { return pixel(canvas, 170, 170) == 0xFF0000; }
};
}  // namespace

// A sinking cloud whose x-scale passed zero (-9.06e-6 was seen) and other degenerate
// transforms: the node draws nothing, the rest of this frame and the next are drawn.
TEST(RendererRobust, DegenerateTransformsDrawNothingAndSpoilNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double sx, sy, rot;
  } cases[] = {{-9.06e-6, 1.3, 0}, {1e-9, 1, 30}, {0, 0, 0}, {1e-4, 1e4, 45},
               {std::nan(""), 1, 0}, {inf, 1, 0}, {1e300, 1e300, 0}};
  for (auto& k : cases) {
    Fixture f;
    auto cloud = make<Node>();
    liquidart::cloud(cloud->graphics, 0x40B0A0);
    cloud->x = 100, cloud->y = 100;
    cloud->scaleX = k.sx, cloud->scaleY = k.sy, cloud->rotation = k.rot;
    f.stage.addChild(cloud);
    f.addMarker();
    for (int frame = 0; frame < 2; ++frame) {
      f.renderer.render(f.stage);
      EXPECT_TRUE(f.markerDrawn()) << k.sx << " x " << k.sy << ", frame " << frame;
    }
    EXPECT_EQ(f.canvas.rebuilds(), 0) << k.sx << " x " << k.sy;
  }
}

TEST(RendererRobust, GradientSqueezedFlatInItsOwnMatrixIsSkipped) {
  Fixture f;
  auto n = make<Node>();
  auto g = radialGradient(0, 0, 50, {{0, 0x00FF00, 1}, {1, 0x00FF00, 0}});
  g.matrix = platform::Matrix::scale(-9.06e-6, 1);
  n->graphics.beginGradientFill(g);
  n->graphics.drawCircle(50, 50, 40);
  f.stage.addChild(n);
  f.addMarker();
  f.renderer.render(f.stage);
  f.renderer.render(f.stage);
  EXPECT_TRUE(f.markerDrawn());
  EXPECT_EQ(f.canvas.rebuilds(), 0);
}

TEST(RendererRobust, CanvasInAnErrorStateIsMadeAnewForTheNextFrameAndLoggedOnce) {
  Fixture f;
  f.addMarker();
  for (int i = 1; i <= 3; ++i) {
    // A layer ended that was never begun puts the Cairo context in an error state.
    f.canvas.popMask();
    f.renderer.render(f.stage);
    EXPECT_TRUE(f.markerDrawn()) << i;
    EXPECT_EQ(f.canvas.rebuilds(), i);
  }
  ASSERT_EQ(f.log.lines.size(), 1u);
  EXPECT_NE(f.log.lines[0].find("canvas"), std::string::npos) << f.log.lines[0];
  EXPECT_TRUE(f.canvas.writePng(::testing::TempDir() + "rebuilt.png"));
}

TEST(RendererRobust, SinkingCloudGoesWhenItsWidthIsGoneWhateverItsOpacity) {
  Stage stage(200, 200);
  auto cloud = make<SolutionEffect>(0x40B0A0, true);
  cloud->ysp = 0.01;  // fades far slower than it narrows
  cloud->scaleX = 0.01;
  stage.addChild(cloud);
  int frames = 0;
  while (cloud->parent() && frames < 100) {
    cloud->enterFrame();
    ++frames;
    if (cloud->parent()) EXPECT_GT(cloud->scaleX, 0) << frames;
  }
  EXPECT_FALSE(cloud->parent());
  EXPECT_GT(cloud->alpha, 0);
}
