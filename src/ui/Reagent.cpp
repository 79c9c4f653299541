#include "ui/Reagent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Delayer.h"
#include "app/Loc.h"
#include "app/Macro.h"
#include "app/Window.h"
#include "art/Draw.h"
#include "chem/Chem.h"
#include "chem/Subscriptor.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "matter/Material.h"
#include "sound/SoundBot.h"
#include "ui/Library.h"
#include "ui/ReagentName.h"

namespace mixora {

using engine::Ease;
using engine::Tween;

namespace {
int serial = 0;

bool cjk(const std::string& lg) { return lg == "zh" || lg == "tw" || lg == "jp" || lg == "ko"; }

// The library that holds this tile (tiles sit in its page strip).
const Library* libraryOf(const engine::Node* n) {
  for (; n; n = n->parent())
    if (auto* l = dynamic_cast<const Library*>(n)) return l;
  return nullptr;
}
}  // namespace

Reagent::Reagent(const Chem* c) : Div("Reagent"), chem(c) {
  name = "Reagent" + std::to_string(++serial);
  // A tap target the size of most of the cell, picture and label together.
  graphics.beginFill(0x000000, 0);
  graphics.drawRect(-Window::getWidth(11), -Window::getHeight(8), Window::getWidth(22),
                    Window::getHeight(10.5));
  graphics.endFill();
  // A soft pool of light under the picture, as on a lit shelf.
  const double gy = shelfLine(), gx = Window::getWidth(7), gh = Window::getHeight(0.9);
  graphics.beginGradientFill(art::ellipseGradient(0, gy, gx, gh, {{0, 0x9FC4E8, 0.16}, {1, 0x9FC4E8, 0}}));
  graphics.drawEllipse(0, gy, gx, gh);
  graphics.endFill();
  que0 = engine::make<Material>();
  que0->name = "que0";
  txt = engine::make<ReagentName>();
  HelpBox = engine::make<engine::Node>("HelpBox");
  HelpBox->visible = false;
  // A solid's picture is shown larger on its shelf than the lump it gives: the frame
  // scales the view only, so the lump keeps the picture's own size.
  frame_ = engine::make<engine::Node>("picture");
  frame_->mouseEnabled = false;
  frame_->addChild(que0);
  addChild(frame_);
  addChild(txt);
  addChild(HelpBox);
  mouseChildren = false;
}

std::string Reagent::number(double v) {
  if (!std::isfinite(v)) return "";
  char buf[64];
  for (int d = 0; d <= 17; ++d) {
    std::snprintf(buf, sizeof buf, "%.*f", d, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

Reagent::Label Reagent::labelFor(const Chem& c, int mode, const std::string& language) {
  std::string formula = Subscriptor::iSub(c.DName);
  switch (mode) {
    case 2:
      if (cjk(language)) return {"", Subscriptor::iSub(c.RName)};
      return {Subscriptor::iSub(c.RName), ""};
    // A solution reagent's bottle holds the solution: its density, not the pure gas's or solid's.
    case 3: return {formula + "\n" + number(c.State == 4 ? c.Density2 : c.getDensity(Macro::TEMP)), ""};
    case 4: return {formula + "\n" + number(c.Mm), ""};
    case 5:
      if (c.Solubility > 9000) return {formula + "\n \xE2\x88\x9E", ""};
      return {formula + "\n" + number(c.Solubility), ""};
    default: return {formula, ""};
  }
}

double Reagent::imageSize(const Chem& c) {
  double lo = Window::getHeight(2.2), hi = Window::getHeight(3.3);
  if (!(c.Density1 > 0)) return hi;
  return std::clamp(Window::getHeight(4.4) * Macro::UNIT_WEIGHT / c.Density1 * 2.3, lo, hi);
}

int Reagent::revealDelayMs(int count) { return static_cast<int>((count / 70.0 + 0.01) * 1000); }

int Reagent::hideDelayMs(int count) {
  return static_cast<int>(std::max(0.0, (21 - count) / 70.0 + 0.01) * 1000);
}

int Reagent::pageOf() const { return static_cast<int>(std::floor(x / Window::getWidth())); }

void Reagent::init() {
  txt->setLetterSpacing(2);
  txt->setMain(chem ? Subscriptor::iSub(chem->DName) : "");
  txt->alpha = 1;
  span_ = {shelfLine() - Window::getHeight(3.3), shelfLine()};
  update();
}

void Reagent::Open(int currentPage) {
  visible = true;
  if (chem) {
    // A heap of powder, a block of wax or a crystal group stands on its shelf: turned a
    // little, never upside down.
    const double turn = chem->Type == "Solid" ? engine::Random::next() * 40 - 20 : engine::Random::next() * 360;
    que0->Set(chem, imageSize(*chem), turn, true);
    que0->tint(chem, tintStrength(*chem));
    fitPicture();
  }
  alpha = 0;
  dx = 0;
  dy = Window::getHeight(0.8);
  if (pageOf() == currentPage) {
    std::weak_ptr<Node> weak = weak_from_this();
    Delayer::delayedFunctionCall(timerTag(), revealDelayMs(count), [weak](const TimerEvent&) {
      auto self = std::static_pointer_cast<Reagent>(weak.lock());
      if (!self) return;
      Tween::to(self, &self->alpha, self->alpha, 1, 0.2, Ease::QuadOut);
      Tween::to(self, &self->cpop, self->cpop, 1, 0.2, Ease::QuadOut);
    });
  } else {
    alpha = 1;
  }
  HelpBox->visible = false;
}

double Reagent::labelGap() { return Window::getHeight(0.6); }
double Reagent::shelfHeight() { return Window::getHeight(4.6); }
double Reagent::shelfLine() { return Window::getHeight(2.4); }

namespace {
// Where a picture's drawing is plainly seen, in `space`: faint glows and shadows
// around it do not count.
bool inkOf(const engine::Node& n, const engine::Node* space, engine::Rect& out, bool& any) {
  if (!n.visible || n.alpha <= 0) return any;
  const engine::Matrix m = space ? space->globalMatrix().inverse() * n.globalMatrix() : n.globalMatrix();
  for (auto& sh : n.graphics.shapes()) {
    double most = sh.filled ? sh.fill.alpha : 0;
    if (sh.filled && sh.fill.kind != platform::Fill::Solid) {
      most = 0;
      for (auto& st : sh.fill.stops) most = std::max(most, st.alpha);
    }
    const bool seen = (sh.filled && most >= 0.3) || (sh.stroked && sh.stroke.alpha >= 0.3);
    if (!seen) continue;
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (auto& c : sh.path) {
      if (c.kind == platform::PathCmd::Close) continue;
      const engine::Point p = m.apply({c.x1, c.y1});
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    if (x1 < x0) continue;
    engine::Rect r{x0, y0, x1 - x0, y1 - y0};
    out = any ? out.united(r) : r;
    any = true;
  }
  for (auto& k : n.children())
    if (k.get() != n.mask.get()) inkOf(*k, space, out, any);
  return any;
}

// A cloud is soft all over: its body is the middle of its bounds.
constexpr double kCloudBody = 0.75;
}  // namespace

void Reagent::fitPicture() {
  // A solid shows larger on its shelf than the lump it gives (the frame scales the view
  // only), but never taller than the shelf holds: the label needs the rest of the cell.
  // Every picture stands on the shelf's line, in the middle of its column, so the
  // labels under them line up.
  frame_->x = frame_->y = 0;
  frame_->scaleX = frame_->scaleY = 1;
  const engine::Rect ink = measureInk();
  double view = chem && chem->Type == "Solid" ? kSolidView : 1;
  if (ink.h > 0) view = std::min(view, shelfHeight() / ink.h);
  frame_->scaleX = frame_->scaleY = view;
  frame_->x = -(ink.x + ink.w / 2) * view;
  frame_->y = shelfLine() - ink.bottom() * view;
  span_ = {shelfLine() - ink.h * view, shelfLine()};
}

engine::Rect Reagent::measureInk() const {
  engine::Rect b;
  bool any = false;
  if (!(chem && chem->Type == "Gas")) inkOf(*que0, this, b, any);
  if (any) return b;
  b = que0->boundsIn(this);
  if (b.empty()) return {-Window::getHeight(1.65), -Window::getHeight(1.65), Window::getHeight(3.3), Window::getHeight(3.3)};
  const double cx = b.x + b.w / 2, cy = b.y + b.h / 2;
  return {cx - b.w * kCloudBody / 2, cy - b.h * kCloudBody / 2, b.w * kCloudBody, b.h * kCloudBody};
}

void Reagent::OpenText() { Tween::to(shared_from_this(), &cpop, cpop, 1, 0.2, Ease::QuadOut); }

void Reagent::SwapText(int k) {
  if (k < 0) {
    applyLabel();
    return;
  }
  std::weak_ptr<Node> weak = weak_from_this();
  Delayer::delayedFunctionCall("swaptext" + std::to_string(k), k * 30.0, [weak](const TimerEvent&) {
    auto self = std::static_pointer_cast<Reagent>(weak.lock());
    if (!self) return;
    SoundBot::play("Au_Swapname", 1);
    self->applyLabel();
  });
}

void Reagent::applyLabel() {
  if (!chem) return;
  Tween::to(shared_from_this(), &cpop, 0, 1, 0.2, Ease::QuadOut);
  const Library* lib = libraryOf(this);
  int mode = lib ? lib->showingInfo : 1;
  Label l = labelFor(*chem, mode, Loc::LG);
  labelScale = nextScale;
  txt->setMain(l.main);
  // A Latin name leaves the second field as it was (empty).
  if (mode == 2 && !cjk(Loc::LG)) return;
  txt->setSecond(l.second);
}

void Reagent::Close(const Reagent* pressed, bool withoutAnimation) {
  int ms;
  if (withoutAnimation) ms = pressed == this ? 0 : static_cast<int>(engine::Random::next() * 200);
  else ms = hideDelayMs(count);
  std::weak_ptr<Node> weak = weak_from_this();
  Delayer::delayedFunctionCall(timerTag(), ms, [weak](const TimerEvent&) {
    auto self = std::static_pointer_cast<Reagent>(weak.lock());
    if (!self) return;
    Tween::to(self, &self->alpha, self->alpha, 0, 0.2, Ease::QuadOut);
    Tween::to(self, &self->cpop, 1, 0, 0.2, Ease::QuadOut);
  });
}

void Reagent::update() {
  const Library* lib = libraryOf(this);
  int libPage = lib ? lib->page : 0;
  if (pageOf() != libPage && cpop > 0) cpop -= 0.1;
  txt->alpha = std::clamp(cpop, 0.0, 1.0);
  if (std::fabs(dy) > 0.5) dy -= dy * 0.3;
  // The label's top stands a gap under its own picture, at the page's size; the
  // second field of a name set a step smaller is brought back to the page's size.
  const double s = labelScale * txt->secondScale();
  txt->scaleX = txt->scaleY = s;
  const engine::Rect b = txt->contentBounds();
  const double top = span_.bottom + labelGap();
  txt->x = dx * cpop + labelShift;
  txt->y = top - (b.empty() ? 0 : b.y * s) + dy * cpop;
}

double Reagent::tintStrength(const Chem& c) {
  // The pictures are drawn in light greys that a tint colours; a dark substance (copper
  // oxide, carbon, manganese dioxide) needs a stronger pull to read as dark, not grey.
  const uint32_t col = c.getColor(Macro::TEMP);
  const double lum = (0.2126 * ((col >> 16) & 0xFF) + 0.7152 * ((col >> 8) & 0xFF) + 0.0722 * (col & 0xFF)) / 255;
  const double base = 0.4;
  if (c.Type == "Liquid" || lum >= 0.5) return base;
  return base + (0.85 - base) * (0.5 - lum) / 0.5;
}

}  // namespace mixora
