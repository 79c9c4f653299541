/*
 * Measures the box of what a node visibly paints and keeps a bounded list of finished pictures in
 * order of last use. A lookup needs the same key and a drawing transform close enough to the
 * wanted one. A hit moves to the front, and adding beyond capacity drops the back. Pictures must
 * enter through add, because find relies on the inverse computed there.
 */
#include "engine/SharedPictures.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace mixora::engine {

namespace {
bool paints(const Graphics::Shape& s) {
  if (s.stroked && s.stroke.alpha > 0 && s.stroke.width > 0) return true;
  if (!s.filled) return false;
  if (s.fill.kind == platform::Fill::Solid) return s.fill.alpha > 0;
  return std::any_of(s.fill.stops.begin(), s.fill.stops.end(), [](auto& g) { return g.alpha > 0; });
}

// The control points hold the curve, so their box holds the shape.
Rect pathBox(const Graphics::Shape& s) {
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  auto take = [&](double x, double y) {
    l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
  };
  for (auto& c : s.path) {
    if (c.kind == platform::PathCmd::Close) continue;
    take(c.x1, c.y1);
    if (c.kind == platform::PathCmd::Quad || c.kind == platform::PathCmd::Cubic) take(c.x2, c.y2);
    if (c.kind == platform::PathCmd::Cubic) take(c.x3, c.y3);
  }
  // No point was taken, so the limits are still infinite and must not reach the subtraction below.
  if (l > r) return {};
  double pad = s.stroked ? s.stroke.width / 2 : 0;
  return {l - pad, t - pad, r - l + 2 * pad, b - t + 2 * pad};
}
}  // namespace

Rect paintedBounds(const Node& n) {
  Rect box;
  for (auto& s : n.graphics.shapes())
    if (paints(s)) box = box.united(pathBox(s));
  for (auto& c : n.children())
    if (c->visible) box = box.united(c->contentBounds().transformed(c->localMatrix()));
  return box;
}

const SharedPictures::Picture* SharedPictures::find(uint64_t key, const Matrix& linear, double tolerance) {
  for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
    if (it->key != key) continue;
    // The image's corners, seen from its centre, moved by the difference of the maps.
    Matrix r = linear * it->madeInverse;
    double hw = it->image->width() / 2.0, hh = it->image->height() / 2.0;
    auto strays = [&](double vx, double vy) {
      return std::hypot((r.a - 1) * vx + r.c * vy, r.b * vx + (r.d - 1) * vy) > tolerance;
    };
    // Opposite corners stray equally, so two stand for all four. For a picture wanted 1% larger, a
    // 100 by 100 image strays hypot(0.5, 0.5) = 0.71 and passes a tolerance of 1; a 300 by 300 one
    // strays 2.12 and does not.
    if (strays(hw, hh) || strays(hw, -hh)) continue;
    pictures_.splice(pictures_.begin(), pictures_, it);
    return &pictures_.front();
  }
  return nullptr;
}

// May destroy the last picture, so a pointer from an earlier find must not be used after this
// call.
const SharedPictures::Picture& SharedPictures::add(Picture p) {
  p.madeInverse = p.made.inverse();
  pictures_.push_front(std::move(p));
  if (pictures_.size() > capacity_) pictures_.pop_back();
  return pictures_.front();
}

}  // namespace mixora::engine
