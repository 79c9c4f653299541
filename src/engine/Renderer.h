// Walks the display tree and draws it through the platform canvas.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Stage.h"
#include "platform/Canvas.h"

namespace mixora::engine {

class Renderer {
 public:
  explicit Renderer(platform::Canvas& c) : canvas_(c) {}
  void render(Stage& stage, uint32_t background = 0x000000);
  // Draws one subtree as if its parent's transform were `parent`.
  void draw(Node& n, const Matrix& parent, double alpha);
  // Changes of anything in the subtree change this value.
  static uint64_t signature(const Node& n);

 private:
  void paintSelf(Node& n, const Matrix& m, double alpha);
  void drawContent(Node& n, const Matrix& m, double alpha);
  // bakeTint: the node's own tint goes into the picture (no layer of its own).
  void drawCached(Node& n, const Matrix& m, double alpha, bool bakeTint = false);
  void drawShared(Node& n, const Matrix& m, double alpha);
  void drawSprite(Node& n, const Matrix& m, double alpha);
  void drawReduced(Node& n, const Matrix& m, double alpha);
  void drawBaked(Node& n, const Matrix& m, double alpha);
  void drawNode(Node& n, const Matrix& m, double a);
  bool drawStill(Node& n, const Matrix& m, double a);
  bool maskMisses(const Node& n, const Matrix& m) const;
  bool shownPlain(const Node& n, double& alpha) const;
  bool leftToHost(const Node& n, double& alpha) const;
  static bool whiteOnly(const Node& n, int depth);
  const Node* root_ = nullptr;  // the stage being drawn
  Matrix device_;  // screen to the image being drawn (a still picture's offset)
  platform::Canvas& canvas_;
  int screenW_ = 0, screenH_ = 0;
  uint64_t frame_ = 0;
  int reducedSeen_ = 0;  // reduced layers drawn so far this frame
  bool reduced_ = false;  // drawing inside a reduced-resolution layer
  std::vector<double> probed_;  // what drawStill last probed
};

}  // namespace mixora::engine
