// Draws the canvas check picture with the Cairo canvas into a PNG file.
// Built by scripts/web-test against the native release libraries.
#include <cstdio>
#include <memory>

#include "cairo/CairoCanvas.h"
#include "check/Scene.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
  using namespace mixora;
  if (argc != 2) {
    std::fprintf(stderr, "usage: check_native OUT.png\n");
    return 2;
  }
  const int W = 750, H = 1334;
  cairo::PangoMeasure text;
  cairo::CairoCanvas canvas(W, H, text);
  platform::Platform pf;
  pf.screen = {W, H};
  pf.text = &text;
  pf.canvas = &canvas;
  platform::install(pf);
  {
    auto stage = std::make_shared<engine::Stage>(W, H);
    check::buildScene(*stage, W, H);
    engine::Renderer r(canvas);
    r.render(*stage, 0x000000);
    r.render(*stage, 0x000000);
    if (!canvas.writePng(argv[1])) return 1;
  }
  platform::reset();
  return 0;
}
