/*
 * Keeps a text's style, field box and measured size, and answers layout and hit queries from them.
 * Setters funnel into changed(), which only marks the size stale; the next width, height or box
 * query measures once and reuses the result. Drawing code can tell new content by the version or
 * the cache key.
 */
#include "engine/Text.h"


#include "platform/Platform.h"

namespace mixora::engine {

namespace {
// One counter serves all texts, so no two share a key.
uint64_t nextKey() {
  static uint64_t k = 1;
  return k++;
}
}  // namespace

void Text::setText(const std::string& t) {
  if (t == block_.text) return;
  block_.text = t;
  changed();
}

void Text::setFieldSize(double w, double h) {
  fieldW_ = w;
  fieldH_ = h;
  changed();
}

void Text::changed() {
  ++version_;
  measured_ = false;
  block_.cacheKey = nextKey();
}

void Text::measure() const {
  if (measured_) return;
  platform::TextBlock b = block_;
  // Width 0 stands for an unbounded line: auto-size without wrap.
  b.width = autoSize_ == AutoSize::None || block_.wrap ? fieldW_ : 0;
  if (auto* m = platform::current().text) {
    size_ = m->measure(b);
  } else {
    // No measure service (tests): a fixed advance keeps layout deterministic.
    size_ = {block_.size * 0.6 * static_cast<double>(block_.text.size()), block_.size * 1.2};
  }
  measured_ = true;
}

double Text::textWidth() const {
  measure();
  return size_.width;
}

double Text::textHeight() const {
  measure();
  return size_.height;
}

Rect Text::box() const {
  measure();
  if (autoSize_ == AutoSize::None) return {0, 0, fieldW_, fieldH_};
  double w = block_.wrap && fieldW_ > 0 ? fieldW_ : size_.width;
  double x = 0;
  // A 40 wide text in a 100 wide field starts at 30 centred, at 60 right-aligned.
  if (autoSize_ == AutoSize::Center) x = (fieldW_ - w) / 2;
  if (autoSize_ == AutoSize::Right) x = fieldW_ - w;
  return {x, 0, w, size_.height};
}

Rect Text::contentBounds() const { return Node::contentBounds().united(box()); }

bool Text::hitSelf(double lx, double ly) const {
  return box().contains(lx, ly) || Node::hitSelf(lx, ly);
}

}  // namespace mixora::engine
