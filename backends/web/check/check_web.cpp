// Draws the canvas check picture with the web canvas, once, for the browser tests.
#include <emscripten.h>

#include <memory>

#include "check/Scene.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "platform/Platform.h"
#include "web/WebCanvas.h"

EM_JS(void, check_done, (), {
  if (Module.mixoraReady) Module.mixoraReady();
});

int main() {
  using namespace mixora;
  const int W = 750, H = 1334;
  static web::WebText text;
  static web::WebCanvas canvas(W, H);
  platform::Platform pf;
  pf.screen = {W, H};
  pf.text = &text;
  pf.canvas = &canvas;
  platform::install(pf);
  auto stage = std::make_shared<engine::Stage>(W, H);
  check::buildScene(*stage, W, H);
  engine::Renderer r(canvas);
  r.render(*stage, 0x000000);
  // A second frame draws the cached images from their cache.
  r.render(*stage, 0x000000);
  check_done();
  return 0;
}
