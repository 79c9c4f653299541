// Pictures shared by nodes that look alike. A clip painted from its frame number
// alone repeats its frames, and every clip of its kind shows the same ones: such
// clips draw each frame once into an image and put it back at their place and turn,
// instead of rasterising their gradients again every frame.
#pragma once
#include <cstdint>
#include <list>
#include <memory>

#include "engine/Graphics.h"

namespace mixora::engine {

class SharedPictures {
 public:
  struct Picture {
    uint64_t key = 0;
    Matrix made;  // the device transform it was drawn under, less its translation
    Point centre;  // of what it shows, in the node's space
    Point pixel;   // where that centre lies in the image
    std::shared_ptr<platform::Image> image;
    Matrix madeInverse = {};  // filled in by add
  };
  explicit SharedPictures(size_t capacity = 256) : capacity_(capacity) {}

  // The picture of `key` that, put back unturned over the centre, strays from one drawn
  // under `linear` by at most `tolerance` pixels anywhere, or null.
  const Picture* find(uint64_t key, const Matrix& linear, double tolerance = 1.0);
  const Picture& add(Picture p);
  size_t size() const { return pictures_.size(); }
  void clear() { pictures_.clear(); }

 private:
  std::list<Picture> pictures_;  // the most recently used first
  size_t capacity_;
};

// Bounds of what a node's own graphics and its children show: shapes that paint
// nothing (invisible hit areas) are left out.
Rect paintedBounds(const class Node& n);

}  // namespace mixora::engine
