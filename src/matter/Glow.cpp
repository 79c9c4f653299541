/*
 * Draws a flickering halo that follows a lump for as long as callers keep asking for it. Each call
 * to around finds or makes the lump's glow, refreshes its settings and resets a counter; step
 * counts up from there and lets the light fade once the calls stop. A shared table pairs glows
 * with lumps through weak pointers, so it keeps neither alive.
 */
#include "matter/Glow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/effects/BlastArt.h"
#include "matter/Mass.h"

namespace mixora {

namespace fx = mixora::art::effects;

namespace {
struct Keyed {
  std::weak_ptr<Glow> glow;
  std::weak_ptr<Mass> lump;
};
std::vector<Keyed>& keyed() {
  static std::vector<Keyed> v;
  return v;
}
}  // namespace

std::shared_ptr<Glow> Glow::around(engine::Node& layer, const std::shared_ptr<Mass>& lump, uint32_t color,
                                   double radius, double strength, double rise, bool core) {
  if (!lump) return nullptr;
  auto& k = keyed();
  k.erase(std::remove_if(k.begin(), k.end(), [](const Keyed& e) { return e.glow.expired(); }), k.end());
  std::shared_ptr<Glow> g;
  for (auto& e : k) {
    auto have = e.glow.lock();
    if (have && !have->ended_ && e.lump.lock() == lump && have->parent() == &layer) g = have;
  }
  // A burning lump goes on in its pieces: the light passes to the piece that burns on.
  for (auto& e : k) {
    if (g) break;
    auto have = e.glow.lock();
    auto was = e.lump.lock();
    // Only a glow whose own lump is dead or destroyed may be taken over.
    if (!have || have->ended_ || have->parent() != &layer || (was && was->Life)) continue;
    // A dead lump that still exists must lie close by, within 30 for a radius of 100; a destroyed
    // one has no position left to compare.
    if (was && std::hypot(was->x - lump->x, was->y - lump->y) > radius * 0.3) continue;
    have->lump_ = lump;
    e.lump = lump;
    g = have;
  }
  if (!g) {
    g = engine::make<Glow>();
    g->mouseEnabled = g->mouseChildren = false;
    g->lump_ = lump;
    layer.addChild(g);
    g->hook_.start(g, &Glow::step);
    k.push_back({g, lump});
  }
  g->color_ = color;
  g->radius_ = radius;
  g->rise_ = rise;
  g->core_ = core;
  g->want_ = std::clamp(strength, 0.0, 1.0);
  g->quiet_ = 0;
  g->draw();
  return g;
}

void Glow::step() {
  if (ended_) return;
  age_ += 1;
  quiet_ += 1;
  auto lump = lump_.lock();
  // Unasked for a few frames, or its lump gone: it dies down.
  const double target = lump && lump->Life && quiet_ < 6 ? want_ : 0;
  // Brightens by 35% of the gap per step but fades by 12%, so from full strength it takes about 37
  // steps to fall below 0.01 and end.
  shown_ += (target - shown_) * (target > shown_ ? 0.35 : 0.12);
  if (!parent() || (target == 0 && shown_ < 0.01)) {
    ended_ = true;
    hook_.stop();
    removeFromParent();
    return;
  }
  draw();
}

void Glow::draw() {
  graphics.clear();
  auto lump = lump_.lock();
  if (!lump || !parent()) return;
  // The rise is measured in the lump's own coordinates, so the offset turns and scales with it
  // before being converted to the layer's.
  const engine::Point at = parent()->globalToLocal(lump->localToGlobal({0, -rise_}));
  // A slow, small flicker (a tenth at most): a burning piece, not a flashing light.
  const double f = 1 + 0.06 * std::sin(age_ * 0.9) + 0.04 * std::sin(age_ * 2.3 + 1);
  const double a = shown_ * f;
  fx::drawHalo(graphics, at.x, at.y, radius_, color_, a);
  if (core_) fx::drawHalo(graphics, at.x, at.y, radius_ * 0.22, fx::mixColor(color_, 0xFFFFFF, 0.6), std::min(1.0, a * 1.6));
}

}  // namespace mixora
