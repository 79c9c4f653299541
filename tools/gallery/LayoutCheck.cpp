#include "gallery/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/Text.h"

namespace mixora::gallery {

using engine::Matrix;
using engine::Node;
using engine::Rect;

namespace {

// The layers of the icons at the screen's top and foot, and the one of the settings
// page's close mark, whose whole pictures count.
const std::set<std::string> kIconLayers = {"LibraryMenuIcon", "HelpIconIn", "VivUroIcon", "InfoIconIn"};
// Plates and frames that hold text or stand for a thing on the screen: drawn by their
// own graphics.
const std::set<std::string> kPanels = {"movBox",  "meterBack", "heatPlot", "btnRecord",
                                       "btnLocate", "bezel",   "replayMark"};
// Pictures that move over a page: what they cover cannot be read.
const std::set<std::string> kHands = {"hand", "grip"};

// Below this a picture is not seen.
constexpr double kSeen = 0.05;

bool seenFill(const platform::Fill& f) {
  if (f.kind == platform::Fill::Solid) return f.alpha >= kSeen;
  // A soft glow fading to nothing marks no edge; a gradient counts where it is strong.
  double most = 0;
  for (auto& s : f.stops) most = std::max(most, s.alpha);
  return most >= 0.15;
}

// The bounds of what a node's own graphics draw visibly, in its space.
Rect inkOf(const engine::Graphics& g) {
  Rect out;
  bool any = false;
  for (auto& sh : g.shapes()) {
    const bool fill = sh.filled && seenFill(sh.fill);
    const bool stroke = sh.stroked && sh.stroke.alpha >= kSeen && sh.stroke.width > 0;
    if (!fill && !stroke) continue;
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    auto add = [&](double x, double y) {
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    };
    for (auto& c : sh.path) {
      if (c.kind == platform::PathCmd::Close) continue;
      add(c.x1, c.y1);
      if (c.kind == platform::PathCmd::Quad || c.kind == platform::PathCmd::Cubic) add(c.x2, c.y2);
      if (c.kind == platform::PathCmd::Cubic) add(c.x3, c.y3);
    }
    if (x1 < x0) continue;
    const double half = stroke ? sh.stroke.width / 2 : 0;
    Rect r{x0 - half, y0 - half, x1 - x0 + 2 * half, y1 - y0 + 2 * half};
    out = any ? out.united(r) : r;
    any = true;
  }
  return any ? out : Rect{};
}

// The box the words of a text take, in its space.
Rect wordsOf(const engine::Text& t) {
  const Rect field = t.box();
  const double w = t.textWidth(), h = t.textHeight();
  double x = field.x;
  if (field.w > w + 0.5) {
    if (t.block().align == platform::TextBlock::Center) x += (field.w - w) / 2;
    else if (t.block().align == platform::TextBlock::Right) x += field.w - w;
  }
  return {x, field.y, w, h};
}

bool blank(const std::string& s) { return s.find_first_not_of(" \n\t") == std::string::npos; }

std::string shortWords(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\n' ? ' ' : c;
  if (out.size() > 40) {
    size_t cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    out = out.substr(0, cut) + "...";
  }
  return out;
}

struct Walk {
  std::vector<Box> boxes;
  size_t order = 0;

  void visit(const Node& n, const Matrix& parent, double alpha, const std::string& path, bool inIcon,
             std::string iconName) {
    if (!n.visible) return;
    const double a = alpha * n.alpha;
    if (a < kSeen) return;
    const Matrix m = parent * n.localMatrix();
    // A path of names, each once: a layer and the object in it share a name.
    std::string here = path;
    const bool repeat = path.size() >= n.name.size() && path.compare(path.size() - n.name.size(), n.name.size(), n.name) == 0;
    if (!n.name.empty() && n.name != "main" && !repeat) here = path.empty() ? n.name : path + "/" + n.name;
    const Node* up = n.parent();
    const bool iconRoot = !inIcon && up && kIconLayers.count(up->name) && up->childIndex(&n) == 0;
    const bool closeMark = n.name == "btnClose" && up && up->name == "MainSetting";
    // The start-up logo stands under every layer: nothing may lie over it either.
    const bool logo = !inIcon && n.name == "logo" && up && !up->parent();
    if (iconRoot || closeMark || logo) {
      inIcon = true;
      iconName = iconRoot ? up->name : closeMark ? std::string("the settings page's close mark") : std::string("the start-up logo");
    }
    const Rect ink = inkOf(n.graphics);
    if (!ink.empty()) {
      const Rect r = ink.transformed(m);
      if (inIcon) boxes.push_back({Box::Icon, iconName, r, order++, a});
      else if (kPanels.count(n.name)) boxes.push_back({Box::Panel, here, r, order++, a});
      else if (kHands.count(n.name)) boxes.push_back({Box::Hand, here, r, order++, a});
      else if (n.name == "back" && up && (up->name == "MainSetting" || up->name == "MainVideo"))
        boxes.push_back({Box::Cover, up->name == "MainSetting" ? "the settings page" : "the help screen", r,
                         order++, a});
      else if (n.name == "ContentMask") boxes.push_back({Box::Cover, "the library", r, order++, a});
      else if (up && up->name == "Animation" && n.name.rfind("btn", 0) == 0)
        boxes.push_back({Box::Panel, here, r, order++, a});  // a settings page tile
    }
    if (const auto* t = dynamic_cast<const engine::Text*>(&n); t && !blank(t->text())) {
      const Rect r = wordsOf(*t).transformed(m);
      if (inIcon) boxes.push_back({Box::Icon, iconName, r, order++, a});
      else boxes.push_back({Box::Text, here + " '" + shortWords(t->text()) + "'", r, order++, a});
    }
    for (auto& k : n.children()) {
      if (k.get() == n.mask.get()) continue;
      visit(*k, m, a, here, inIcon, iconName);
    }
  }
};

Rect cut(const Rect& a, const Rect& b) {
  const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const double x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
  return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

// Overlap worth a name: more than a sliver of a pixel each way.
bool meets(const Rect& a, const Rect& b) {
  const Rect c = cut(a, b);
  return c.w > 1.5 && c.h > 1.5;
}

bool holds(const Rect& outer, const Rect& inner, double slack = 0.5) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.right() <= outer.right() + slack &&
         inner.bottom() <= outer.bottom() + slack;
}

std::string px(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.0f px", v);
  return b;
}

}  // namespace

std::vector<Box> collectBoxes(const engine::Stage& stage) {
  Walk w;
  for (auto& k : stage.children()) w.visit(*k, Matrix{}, 1, "", false, "");
  return w.boxes;
}

std::vector<std::string> checkLayout(const engine::Stage& stage) {
  std::vector<Box> all = collectBoxes(stage);
  const Rect screen{0, 0, static_cast<double>(stage.stageWidth), static_cast<double>(stage.stageHeight)};
  std::vector<std::string> faults;

  // A box under an opaque page that holds it is not seen.
  auto hidden = [&](const Box& b) {
    for (const Box& c : all)
      if (c.kind == Box::Cover && c.order > b.order && c.alpha >= 0.9 && holds(c.r, b.r)) return true;
    return false;
  };
  std::vector<const Box*> seen;
  for (const Box& b : all)
    if (b.kind != Box::Cover && !hidden(b)) seen.push_back(&b);

  // Icons stand as one picture each: the union of their parts.
  std::vector<Box> icons;
  for (const Box* b : seen) {
    if (b->kind != Box::Icon) continue;
    auto it = std::find_if(icons.begin(), icons.end(), [&](const Box& i) { return i.what == b->what; });
    if (it == icons.end()) icons.push_back(*b);
    else it->r = it->r.united(b->r);
  }

  for (const Box& c : all) {
    if (c.kind != Box::Cover || c.alpha < 0.9 || hidden(c)) continue;
    if (!holds(c.r, screen) && c.r.overlaps(screen)) {
      std::string side = c.r.y > 0.5 ? "top" : c.r.bottom() < screen.h - 0.5 ? "bottom" : c.r.x > 0.5 ? "left" : "right";
      faults.push_back(c.what + " leaves the screen's " + side + " uncovered");
    }
    // An icon half under a page shows its cut-off half.
    for (const Box& i : icons)
      if (c.order > i.order && meets(c.r, i.r) && !holds(c.r, i.r))
        faults.push_back(c.what + " cuts " + i.what + " in two");
  }

  for (const Box* b : seen) {
    if (b->kind != Box::Text && b->kind != Box::Panel) continue;
    for (const Box& i : icons)
      if (meets(b->r, i.r)) faults.push_back(b->what + " overlaps " + i.what);
    if (b->r.overlaps(screen) && !holds(screen, b->r, 1)) {
      std::string how;
      if (b->r.x < -1) how += " left by " + px(-b->r.x);
      if (b->r.y < -1) how += " top by " + px(-b->r.y);
      if (b->r.right() > screen.w + 1) how += " right by " + px(b->r.right() - screen.w);
      if (b->r.bottom() > screen.h + 1) how += " bottom by " + px(b->r.bottom() - screen.h);
      faults.push_back(b->what + " leaves the screen:" + how);
    }
  }

  for (size_t i = 0; i < seen.size(); ++i) {
    const Box& a = *seen[i];
    if (a.kind == Box::Hand) {
      for (const Box* t : seen)
        if (t->kind == Box::Text && meets(a.r, t->r)) faults.push_back(a.what + " covers " + t->what);
      continue;
    }
    if (a.kind != Box::Text) continue;
    for (size_t j = i + 1; j < seen.size(); ++j)
      if (seen[j]->kind == Box::Text && meets(a.r, seen[j]->r))
        faults.push_back(a.what + " overlaps " + seen[j]->what);
  }
  return faults;
}

}  // namespace mixora::gallery
