#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/SharedPictures.h"
#include "engine/Text.h"

namespace mixora::engine {

namespace {
uint64_t mix(uint64_t h, double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  h ^= b + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}
}  // namespace

uint64_t Renderer::signature(const Node& n) {
  uint64_t h = 1469598103934665603ULL;
  h = mix(h, n.x), h = mix(h, n.y), h = mix(h, n.rotation), h = mix(h, n.scaleX);
  h = mix(h, n.scaleY), h = mix(h, n.alpha), h = mix(h, n.visible ? 1 : 0);
  h = mix(h, static_cast<double>(n.contentVersion()));
  h = mix(h, n.tint.amount), h = mix(h, n.tint.color);
  h = mix(h, static_cast<double>(reinterpret_cast<uintptr_t>(&n)));
  for (auto& c : n.children()) h = mix(h, static_cast<double>(signature(*c)));
  return h;
}

void Renderer::render(Stage& stage, uint32_t background) {
  root_ = &stage;
  screenW_ = canvas_.width();
  screenH_ = canvas_.height();
  ++frame_;
  reducedSeen_ = 0;
  canvas_.beginFrame();
  canvas_.setTransform({});
  canvas_.clear(background);
  draw(stage, {}, 1);
}

void Renderer::paintSelf(Node& n, const Matrix& m, double alpha) {
  const auto& shapes = n.graphics.shapes();
  auto* text = n.isText_ ? static_cast<Text*>(&n) : nullptr;
  if (shapes.empty() && !text) return;
  canvas_.setTransform(m);
  for (auto& s : shapes) {
    if (s.path.size() < 2) continue;
    if (s.filled) canvas_.fillPath(s.path, s.fill, alpha);
    if (s.stroked) canvas_.strokePath(s.path, s.stroke, alpha);
  }
  if (text && !text->text().empty()) {
    Rect b = text->box();
    platform::TextBlock blk = text->block();
    blk.width = b.w;
    canvas_.setTransform(m * Matrix::translate(b.x, b.y));
    canvas_.drawText(blk, alpha);
  }
}

namespace {
// Asks for the start of a node ahead of its walk: its fields and the list of its
// children sit in the first lines. Many small nodes (a hundred lumps) otherwise wait
// on memory one line at a time.
inline void prefetchNode(const Node* n) {
#if defined(__GNUC__)
  const char* p = reinterpret_cast<const char*>(n);
  for (int i = 0; i < 256; i += 64) __builtin_prefetch(p + i);
#else
  (void)n;
#endif
}
}  // namespace

void Renderer::drawContent(Node& n, const Matrix& m, double alpha) {
  paintSelf(n, m, alpha);
  const auto& kids = n.children();
  for (size_t i = 0; i < kids.size(); ++i) {
    if (i + 1 < kids.size()) prefetchNode(kids[i + 1].get());
    draw(*kids[i], m, alpha);
  }
}

void Renderer::drawCached(Node& n, const Matrix& m, double alpha, bool bakeTint) {
  if (reduced_) {
    drawBaked(n, m, alpha);
    return;
  }
  double s = std::clamp(m.scaleFactor(), 0.05, 8.0);
  uint64_t sig = 0;
  // The node's own placement is not part of its picture; a tint baked in is.
  uint64_t h = static_cast<uint64_t>(n.contentVersion());
  if (bakeTint) h = mix(mix(h, n.tint.amount), n.tint.color);
  for (auto& c : n.children()) h = h * 1099511628211ULL ^ signature(*c);
  sig = h;
  // Soft pictures keep their image while the needed resolution stays within reach of it,
  // so a picture that grows a little each frame is not redrawn each frame.
  bool stale = s > n.cacheScale_ * 1.25 || s < n.cacheScale_ * 0.5;
  if (!n.cache_ || sig != n.cacheSignature_ || stale) {
    Rect r = n.contentBounds();
    n.cache_.reset();
    if (r.empty()) return;
    r = {std::floor(r.x) - 1, std::floor(r.y) - 1, std::ceil(r.w) + 3, std::ceil(r.h) + 3};
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w * s) || !std::isfinite(r.h * s)) return;
    int w = std::min(4096, static_cast<int>(std::ceil(r.w * s)));
    int hgt = std::min(4096, static_cast<int>(std::ceil(r.h * s)));
    if (w <= 0 || hgt <= 0) return;
    n.cache_ = canvas_.beginImage(w, hgt);
    if (bakeTint) canvas_.pushGroup();
    drawContent(n, Matrix::scale(s, s) * Matrix::translate(-r.x, -r.y), 1);
    if (bakeTint) canvas_.popGroup(1, platform::Blend::Normal, n.tint, false);
    canvas_.endImage();
    n.cacheSignature_ = sig;
    n.cacheScale_ = s;
    n.cacheRect_ = r;
  }
  if (!n.cache_) return;
  // The image holds the picture at the scale it was made at, not the one asked for now.
  const double k = 1 / n.cacheScale_;
  Matrix at = m * Matrix::translate(n.cacheRect_.x, n.cacheRect_.y) * Matrix::scale(k, k);
  // An unscaled picture lands on whole pixels: filtered at a half-pixel offset its
  // text would go soft.
  if (at.a == 1 && at.b == 0 && at.c == 0 && at.d == 1) at.tx = std::round(at.tx), at.ty = std::round(at.ty);
  canvas_.setTransform(at);
  canvas_.drawImage(*n.cache_, alpha);
}

// A sprite's picture is drawn under its turn and size on the screen and copied back
// at whole pixels: half a pixel off at most, for the cost of the plainest copy. It is
// drawn again once its turn or size would move an edge by half a pixel.
void Renderer::drawSprite(Node& n, const Matrix& m, double alpha) {
  if (reduced_) {
    drawCached(n, m, alpha);
    return;
  }
  uint64_t sig = static_cast<uint64_t>(n.contentVersion());
  for (auto& c : n.children()) sig = sig * 1099511628211ULL ^ signature(*c);
  const Matrix lin{m.a, m.b, m.c, m.d, 0, 0};
  bool fits = n.cache_ && sig == n.cacheSignature_ && n.cacheScale_ < 0;
  const Matrix& was = n.cacheLinear_;
  const bool same = lin.a == was.a && lin.b == was.b && lin.c == was.c && lin.d == was.d;
  if (fits && !same) {
    // The image's corners, seen from its centre, moved by the change of the map.
    const Matrix r = lin * n.cacheLinear_.inverse();
    const double hw = n.cache_->width() / 2.0, hh = n.cache_->height() / 2.0;
    for (double sy : {hh, -hh})
      if (std::hypot((r.a - 1) * hw + r.c * sy, r.b * hw + (r.d - 1) * sy) > 0.5) fits = false;
  }
  if (!fits) {
    n.cache_.reset();
    if (!lin.drawable()) return;
    Rect r = n.contentBounds().transformed(lin);
    if (r.empty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) return;
    r = {std::floor(r.x) - 1, std::floor(r.y) - 1, std::ceil(r.w) + 3, std::ceil(r.h) + 3};
    const int w = std::min(4096, static_cast<int>(r.w)), h = std::min(4096, static_cast<int>(r.h));
    if (w <= 0 || h <= 0) return;
    n.cache_ = canvas_.beginImage(w, h);
    drawContent(n, Matrix::translate(-r.x, -r.y) * lin, 1);
    canvas_.endImage();
    n.cacheSignature_ = sig;
    n.cacheScale_ = -1;  // made under cacheLinear_, as a reduced layer's baked pictures
    n.cacheRect_ = r;
    n.cacheLinear_ = lin;
  }
  if (!n.cache_) return;
  canvas_.setTransform(Matrix::translate(std::round(m.tx + n.cacheRect_.x), std::round(m.ty + n.cacheRect_.y)));
  canvas_.drawImageFast(*n.cache_, alpha);
}

namespace {
// Snaps what a term of a near-identity map moves by less than a pixel over the image.
double snap(double v, double ideal, double size) { return std::fabs(v - ideal) * size < 1 ? ideal : v; }
}  // namespace

// In a reduced layer a cached picture is drawn with its turn and stretch already in
// it, so it is copied onto the layer unrotated and unscaled (the canvas's cheapest
// copy). It is drawn anew when the turn or the stretch has moved on too far.
void Renderer::drawBaked(Node& n, const Matrix& m, double alpha) {
  uint64_t h = static_cast<uint64_t>(n.contentVersion());
  for (auto& c : n.children()) h = h * 1099511628211ULL ^ signature(*c);
  const Matrix lin{m.a, m.b, m.c, m.d, 0, 0};
  // What the picture's map has done since it was drawn.
  Matrix drift = n.cache_ && n.cacheScale_ < 0 ? lin * n.cacheLinear_.inverse() : Matrix{};
  const double w = n.cache_ ? n.cache_->width() : 0, hgt = n.cache_ ? n.cache_->height() : 0;
  drift = {snap(drift.a, 1, w), snap(drift.b, 0, w), snap(drift.c, 0, hgt), snap(drift.d, 1, hgt), 0, 0};
  const double grown = drift.scaleFactor();
  const bool far = !(grown >= 0.8 && grown <= 1.25) || std::fabs(drift.b) * w > 2 || std::fabs(drift.c) * hgt > 2;
  if (!n.cache_ || h != n.cacheSignature_ || n.cacheScale_ >= 0 || far) {
    n.cache_.reset();
    if (!lin.drawable()) return;
    Rect r = n.contentBounds().transformed(lin);
    if (r.empty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) return;
    // A speck of the reduced layer (a far puff, a small cloud) costs less drawn as it is
    // than kept as a picture: making an image is the dearer part in a browser.
    if (r.w * r.h <= 256) {
      drawContent(n, m, alpha);
      return;
    }
    r = {std::floor(r.x) - 1, std::floor(r.y) - 1, std::ceil(r.w) + 3, std::ceil(r.h) + 3};
    int iw = std::min(4096, static_cast<int>(r.w)), ih = std::min(4096, static_cast<int>(r.h));
    if (iw <= 0 || ih <= 0) return;
    if (static_cast<double>(iw) * ih <= 4096) {
      // Small: one image at its size, no halving.
      n.cache_ = canvas_.beginImage(iw, ih);
      drawContent(n, Matrix::translate(-r.x, -r.y) * lin, 1);
      canvas_.endImage();
    } else {
      // Soft as they are, the pictures are drawn at half size and enlarged: a quarter
      // of the gradients' work, and no difference to see.
      auto half = canvas_.beginImage((iw + 1) / 2 + 2, (ih + 1) / 2 + 2);
      drawContent(n, Matrix::translate(1, 1) * Matrix::scale(0.5, 0.5) * Matrix::translate(-r.x, -r.y) * lin, 1);
      canvas_.endImage();
      n.cache_ = canvas_.beginImage(iw, ih);
      canvas_.setTransform(Matrix::translate(-2, -2) * Matrix::scale(2, 2));
      canvas_.drawImage(*half, 1);
      canvas_.endImage();
    }
    n.cacheSignature_ = h;
    n.cacheScale_ = -1;  // marks the picture as baked
    n.cacheRect_ = r;
    n.cacheLinear_ = lin;
    drift = {};
  }
  if (!n.cache_) return;
  Matrix at = Matrix::translate(m.tx, m.ty) * drift * Matrix::translate(n.cacheRect_.x, n.cacheRect_.y);
  canvas_.setTransform(at);
  canvas_.drawImageFast(*n.cache_, alpha);
}

// The picture is made under the node's device transform less its translation; a
// later node turned or scaled otherwise gets one of its own.
void Renderer::drawShared(Node& n, const Matrix& m, double alpha) {
  Matrix linear{m.a, m.b, m.c, m.d, 0, 0};
  auto& store = *n.sharedPictures;
  const SharedPictures::Picture* p = store.find(n.pictureKey(), linear);
  if (!p) {
    Rect r = paintedBounds(n);
    if (r.empty()) return;
    Rect d = r.transformed(linear);
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.w) || !std::isfinite(d.h)) return;
    // Antialiased edges reach a pixel past the bounds.
    double ox = std::floor(d.x) - 1, oy = std::floor(d.y) - 1;
    int w = static_cast<int>(std::ceil(d.right()) + 1 - ox), h = static_cast<int>(std::ceil(d.bottom()) + 1 - oy);
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024) return drawContent(n, m, alpha);
    auto img = canvas_.beginImage(w, h);
    drawContent(n, Matrix::translate(-ox, -oy) * linear, 1);
    canvas_.endImage();
    Point c{r.x + r.w / 2, r.y + r.h / 2}, at = linear.apply(c);
    p = &store.add({n.pictureKey(), linear, c, {at.x - ox, at.y - oy}, img});
  }
  // Put back at whole pixels, a plain copy: half a pixel off at most, on soft pictures.
  Point at = m.apply(p->centre);
  canvas_.setTransform(Matrix::translate(std::round(at.x - p->pixel.x), std::round(at.y - p->pixel.y)));
  canvas_.drawImageFast(*p->image, alpha);
}

namespace {
// The same place on the screen to a tenth of a pixel (of a layer a few thousand
// pixels across).
bool nearMatrix(const Matrix& p, const Matrix& q) {
  return std::fabs(p.a - q.a) < 1e-4 && std::fabs(p.b - q.b) < 1e-4 && std::fabs(p.c - q.c) < 1e-4 &&
         std::fabs(p.d - q.d) < 1e-4 && std::fabs(p.tx - q.tx) < 0.1 && std::fabs(p.ty - q.ty) < 0.1;
}
}  // namespace

// Whether n shows on the screen being drawn, and with what opacity: every node up to
// the stage visible, and none of them with a layer of its own (a blend, tint or mask),
// which a guest drawn in another place would leave out.
bool Renderer::shownPlain(const Node& n, double& alpha) const {
  alpha = 1;
  const Node* p = &n;
  for (; p; p = p->parent()) {
    if (!p->visible || p->blend != platform::Blend::Normal || p->tint.amount > 0 || p->mask) return false;
    alpha *= p->alpha;
    if (p == root_) break;
  }
  return p == root_ && alpha > 0.002;
}

// A guest is left to its host when the host will draw a reduced picture at full
// opacity; alpha is then the guest's own opacity on the screen.
bool Renderer::leftToHost(const Node& n, double& alpha) const {
  auto host = n.host_.lock();
  double a = 0;
  return host && host->renderScale < 1 && screenW_ > 0 && host->numChildren() > 0 &&
         host->parent() && shownPlain(*host, a) && a >= 0.999 && shownPlain(n, alpha) &&
         (device_ * host->globalMatrix()).drawable();
}

// A reduced layer holds at most as many pixels as its scale gives on a 750 × 1334
// screen: larger screens stretch it further, so its cost does not grow with theirs.
// It is enlarged by a whole factor, which the canvas does fastest.
void Renderer::drawReduced(Node& n, const Matrix& m, double alpha) {
  double k = std::clamp(n.renderScale, 0.05, 1.0);
  const double pixels = static_cast<double>(screenW_) * screenH_;
  const int f = static_cast<int>(std::ceil(1 / k * std::sqrt(std::max(1.0, pixels / (750.0 * 1334))) - 1e-9));
  k = 1.0 / f;
  // A pixel of margin all round: the filter then fades towards the layer's edges
  // beyond the screen's, not on it.
  int w = std::max(1, static_cast<int>(std::ceil(screenW_ * k))) + 2;
  int h = std::max(1, static_cast<int>(std::ceil(screenH_ * k))) + 2;
  // Layers that may keep their picture take turns drawing it anew, so one frame
  // does not draw them all.
  const int turn = reducedSeen_++;
  const int every = std::max(1, n.reducedEvery);
  // The guests this picture holds, where they are now: a guest that moves (the steam
  // of a tilting vessel) has the picture drawn anew, as the host itself would.
  struct Guest {
    Node* node;
    Matrix m;
    double alpha;
  };
  std::vector<Guest> guests;
  bool guestsStay = true;
  for (auto& wg : n.guests_) {
    auto g = wg.lock();
    double ga = 0;
    if (!g || !leftToHost(*g, ga)) continue;
    Matrix gm = device_ * g->globalMatrix();
    if (!gm.drawable()) continue;
    guestsStay = guestsStay && nearMatrix(g->hostedM_, gm);
    guests.push_back({g.get(), gm, ga});
  }
  std::shared_ptr<platform::Image> img;
  if (every > 1 && n.reduced_ && n.reducedShown_ + 1 == frame_ && n.reduced_->width() == w &&
      n.reduced_->height() == h && n.reducedF_ == f && (frame_ + turn) % every != 0 && nearMatrix(n.reducedM_, m) &&
      guestsStay)
    img = n.reduced_;
  n.reducedShown_ = frame_;
  if (!img) {
    img = canvas_.beginImage(w, h);
    bool outer = reduced_;
    reduced_ = true;
    // Guests come first: they were below the host in the drawing order.
    for (const auto& g : guests) {
      g.node->hostedM_ = g.m;
      drawContent(*g.node, Matrix::translate(1, 1) * Matrix::scale(k, k) * g.m, g.alpha);
    }
    drawContent(n, Matrix::translate(1, 1) * Matrix::scale(k, k) * m, 1);
    reduced_ = outer;
    canvas_.endImage();
    n.reduced_ = every > 1 ? img : nullptr;
    n.reducedM_ = m;
    n.reducedF_ = f;
  }
  canvas_.setTransform(Matrix::translate(-f, -f) * Matrix::scale(f, f));
  canvas_.drawImage(*img, alpha);
}

namespace {
// Per visible node: its device transform (a, b, c, d, tx, ty) and its opacity.
constexpr size_t kGeo = 7;

// What decides a subtree's pixels: an exact part (content versions, visibility, tint)
// and a near part (each visible node's device transform and opacity). False when its
// picture would not survive being drawn apart (a screen blend needs what lies below).
bool probe(const Node& n, const Matrix& m, double alpha, uint64_t& h, std::vector<double>& geo, int depth) {
  if (n.blend != platform::Blend::Normal || n.renderScale < 1 || depth > 64) return false;
  h = mix(h, n.visible ? 1 : 0);
  h = mix(h, static_cast<double>(n.contentVersion()));
  h = mix(h, n.tint.amount), h = mix(h, n.tint.color);
  h = mix(h, static_cast<double>(reinterpret_cast<uintptr_t>(&n)));
  h = mix(h, static_cast<double>(n.numChildren()));
  if (!n.visible) return true;
  geo.insert(geo.end(), {m.a, m.b, m.c, m.d, m.tx, m.ty, alpha});
  if (n.mask) {
    const Node& mk = *n.mask;
    Matrix mm = mk.parent() ? mk.parent()->globalMatrix() * mk.localMatrix() : mk.localMatrix();
    h = mix(h, static_cast<double>(reinterpret_cast<uintptr_t>(&mk)));
    if (!probe(mk, mm, mk.alpha, h, geo, depth + 1)) return false;
  }
  for (auto& c : n.children()) prefetchNode(c.get());
  for (auto& c : n.children())
    if (!probe(*c, m * c->localMatrix(), c->alpha, h, geo, depth + 1)) return false;
  return true;
}

// Within a fifth of a pixel of each other, for pictures up to a few hundred pixels, and
// within a fifth of a level of 255 in opacity: a shadow whose opacity follows its
// lump's every tremor keeps its picture.
bool near(const std::vector<double>& p, const std::vector<double>& q) {
  if (p.size() != q.size()) return false;
  for (size_t i = 0; i < p.size(); ++i) {
    const size_t k = i % kGeo;
    double tol = k == 6 ? 0.2 / 255 : k >= 4 ? 0.2 : 1e-3 * std::max(1.0, std::fabs(p[i]));
    if (!(std::fabs(p[i] - q[i]) <= tol)) return false;
  }
  return true;
}
}  // namespace

// A still subtree is drawn into an image at its place (less whole pixels) with its
// opacity, then copied over at whole pixels: the same picture for the cost of one
// copy. It is made once the subtree has held still from one frame to the next, so
// things on the move never pay for it.
bool Renderer::drawStill(Node& n, const Matrix& m, double a) {
  uint64_t key = 1469598103934665603ULL;
  // One list for every probe: checking a still picture allocates nothing.
  std::vector<double>& geo = probed_;
  geo.clear();
  if (!probe(n, m, a, key, geo, 0)) {
    n.still_.reset();
    return false;
  }
  if (n.still_ && (key != n.stillKey_ || !near(geo, n.stillGeo_))) {
    if (frame_ - n.stillMade_ < 10) n.stillWait_ = static_cast<uint8_t>(std::min(15, 2 * n.stillWait_ + 1));
    n.still_.reset();
  }
  if (!n.still_) {
    bool held = key == n.prevKey_ && near(geo, n.prevGeo_);
    n.prevKey_ = key;
    n.prevGeo_.assign(geo.begin(), geo.end());
    n.stillHeld_ = held ? static_cast<uint8_t>(std::min(255, n.stillHeld_ + 1)) : 0;
    if (!held || n.stillHeld_ <= n.stillWait_) return false;
    Rect b = n.contentBounds().transformed(m);
    // Antialiased edges reach a pixel past the bounds.
    double x0 = std::max(std::floor(b.x) - 2, -1.0), y0 = std::max(std::floor(b.y) - 2, -1.0);
    double x1 = std::min(std::ceil(b.right()) + 2, screenW_ + 1.0);
    double y1 = std::min(std::ceil(b.bottom()) + 2, screenH_ + 1.0);
    int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    // Large pictures gain nothing from a copy of themselves, unless their owner says
    // they do (a glass plate and its text, costlier to draw than to copy).
    if (w <= 0 || h <= 0) return false;
    if (!n.cacheWhenStill && static_cast<double>(w) * h > 0.25 * screenW_ * screenH_) return false;
    // Kept before drawing: stills inside this one probe into the same list.
    n.stillKey_ = key;
    n.stillGeo_.assign(geo.begin(), geo.end());
    Matrix shift = Matrix::translate(-x0, -y0);
    Matrix outer = device_;
    n.still_ = canvas_.beginImage(w, h);
    device_ = shift;
    drawNode(n, shift * m, a);
    device_ = outer;
    canvas_.endImage();
    n.stillX_ = static_cast<int>(x0), n.stillY_ = static_cast<int>(y0);
    n.stillMade_ = frame_;
  } else if (frame_ - n.stillMade_ > 90) {
    n.stillWait_ = 0;  // it has settled
  }
  canvas_.setTransform(device_ * Matrix::translate(n.stillX_, n.stillY_));
  canvas_.drawImageFast(*n.still_, 1);
  return true;
}

// True when a masked node cannot show: its mask's bounds and its own, on the
// screen, do not meet (a lump's part above the liquid while it lies deep under it).
bool Renderer::maskMisses(const Node& n, const Matrix& m) const {
  const Node& mk = *n.mask;
  Matrix mm = device_ * mk.globalMatrix();
  if (!mm.drawable()) return true;
  Rect mb = mk.contentBounds().transformed(mm), b = n.contentBounds().transformed(m);
  // Antialiased edges reach a pixel past the bounds.
  mb = {mb.x - 1, mb.y - 1, mb.w + 2, mb.h + 2};
  return !mb.overlaps(b);
}

void Renderer::draw(Node& n, const Matrix& parent, double alpha) {
  if (!n.visible) return;
  double a = alpha * n.alpha;
  if (a <= 0.002) return;
  Matrix m = parent * n.localMatrix();
  // A node squeezed to nothing shows nothing, and a (nearly) singular or non-finite
  // transform would break the canvas for everything drawn after it.
  if (!m.drawable()) return;
  double hosted = 0;
  if (!n.host_.expired() && leftToHost(n, hosted)) return;
  if (n.renderScale < 1 && screenW_ > 0 && n.numChildren() > 0) {
    drawReduced(n, m, a);
    return;
  }
  if (n.mask && maskMisses(n, m)) return;
  // A cached picture takes its tint into the picture (drawNode), so the tint alone does
  // not call for a still copy of it.
  bool still = n.cacheWhenStill || n.mask || (n.tint.amount > 0 && !n.cacheAsImage) || n.isText_;
  if (still && screenW_ > 0 && drawStill(n, device_.inverse() * m, a)) return;
  drawNode(n, m, a);
}

namespace {
bool white(const platform::Fill& f) {
  if (f.kind == platform::Fill::Solid) return f.color == 0xFFFFFF;
  for (auto& s : f.stops)
    if (s.color != 0xFFFFFF) return false;
  return true;
}

// Screening white over anything is laying it over: 1 − (1 − a)(1 − d) = a + d(1 − a)
// on premultiplied channels. A screen-blended subtree that paints only white (the
// liquid's sheen) is therefore drawn as it is, without a layer of its own, while its
// opacity stays whole (a part opacity on a group is not the same as on each shape).
}  // namespace

bool Renderer::whiteOnly(const Node& n, int depth) {
  if (depth > 8 || n.isText_ || n.mask || n.tint.amount > 0 || n.renderScale < 1 || n.cacheAsImage ||
      n.cacheAsSprite || n.sharedPictures || (depth > 0 && n.blend != platform::Blend::Normal))
    return false;
  for (auto& s : n.graphics.shapes()) {
    if (s.filled && !white(s.fill)) return false;
    if (s.stroked && s.stroke.color != 0xFFFFFF) return false;
  }
  for (auto& c : n.children())
    if (c->visible && !whiteOnly(*c, depth + 1)) return false;
  return true;
}

void Renderer::drawNode(Node& n, const Matrix& m, double a) {
  bool group = n.blend != platform::Blend::Normal || n.tint.amount > 0 || n.mask;
  if (group && n.blend == platform::Blend::Screen && !n.mask && n.tint.amount <= 0 && a >= 0.999 && whiteOnly(n, 0)) {
    drawContent(n, m, a);
    return;
  }
  // A cached picture under a tint alone takes the tint into its picture: one image
  // drawn, not a layer each frame (a lump on the move).
  if (group && n.cacheAsImage && !n.cacheAsSprite && !n.sharedPictures && !n.mask &&
      n.blend == platform::Blend::Normal && !reduced_) {
    drawCached(n, m, a, true);
    return;
  }
  if (!group) {
    if (n.sharedPictures) drawShared(n, m, a);
    else if (n.cacheAsSprite) drawSprite(n, m, a);
    else if (n.cacheAsImage) drawCached(n, m, a);
    else drawContent(n, m, a);
    return;
  }
  if (n.mask) {
    Node& mk = *n.mask;
    Matrix mm = device_ * (mk.parent() ? mk.parent()->globalMatrix() * mk.localMatrix() : mk.localMatrix());
    if (!mm.drawable()) return;  // a mask of nothing lets nothing through
    Rect mb = mk.contentBounds().transformed(mm);
    canvas_.layerBounds(mb.x, mb.y, mb.w, mb.h);
    canvas_.pushGroup();
    // A mask is drawn into the mask layer even while hidden from normal drawing.
    paintSelf(mk, mm, 1);
    for (size_t i = 0; i < mk.numChildren(); ++i) draw(*mk.childAt(i), mm, 1);
    canvas_.popMask();
  }
  Rect b = n.contentBounds().transformed(m);
  canvas_.layerBounds(b.x, b.y, b.w, b.h);
  canvas_.pushGroup();
  if (n.cacheAsSprite) drawSprite(n, m, 1);
  else if (n.cacheAsImage) drawCached(n, m, 1);
  else drawContent(n, m, 1);
  canvas_.popGroup(a, n.blend, n.tint, static_cast<bool>(n.mask));
}

}  // namespace mixora::engine
