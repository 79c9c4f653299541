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
  const double gy = Window::getHeight(2.4), gx = Window::getWidth(7), gh = Window::getHeight(0.9);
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
  auto frame = engine::make<engine::Node>("picture");
  frame->mouseEnabled = false;
  if (chem && chem->Type == "Solid") frame->scaleX = frame->scaleY = kSolidView;
  frame->addChild(que0);
  addChild(frame);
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
  update();
}

void Reagent::Open(int currentPage) {
  visible = true;
  if (chem) {
    // A heap of powder, a block of wax or a crystal group stands on its shelf: turned a
    // little, never upside down.
    const double turn = chem->Type == "Solid" ? engine::Random::next() * 40 - 20 : engine::Random::next() * 360;
    que0->Set(chem, imageSize(*chem), turn, true);
    que0->tint(chem);
  }
  alpha = 0;
  dx = dy = 0;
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
  const double t = -Window::getHeight(0.8);
  if (std::fabs(dy - t) > 1) dy += (2.4 * t - dy) * 0.3;
  fitLabel();
  txt->x = dx * cpop + labelShift_;
  txt->y = dy * cpop - Window::getHeight(4) - labelLift_;
}

void Reagent::fitLabel() {
  txt->scaleX = txt->scaleY = 1;
  engine::Rect b = txt->contentBounds();
  if (b.empty()) {
    labelLift_ = labelShift_ = 0;
    return;
  }
  // The label sits between its own drop and the drop of the row above, a gap from
  // each: a tall one (three lines) shrinks to that room.
  // The picture as drawn (a gas cloud is larger than a drop); the one of the row
  // above reaches about as far below its middle as this one does.
  engine::Rect pic = que0->boundsIn(this);
  const double gap = Window::getHeight(0.9);
  const double drop = pic.empty() ? Window::getHeight(1.65) : -pic.y;
  const double above = std::max(Window::getHeight(2.1), pic.empty() ? 0.0 : pic.bottom());
  const double room = Window::getHeight(11.5) - above - drop - 2 * gap;
  double s = std::min(1.0, room / b.h);
  // The top-right label ends before the open library's close mark, moving left
  // within its column and shrinking when that is not room enough.
  double right = 1e9;
  if (count == 2 && Library::closeMarkLeft) {
    right = Library::closeMarkLeft() - Window::getWidth(1) - Library::cellX(2, 0);
    const double left = -Window::getWidth(12);
    if (s * b.right() > right) s = std::min(s, (right - left) / b.w);
  }
  txt->scaleX = txt->scaleY = s;
  labelShift_ = s * b.right() > right ? right - s * b.right() : 0;
  // At rest the label's middle stands 4.8 % H above the tile's; it rises until its
  // lower edge keeps the gap above the drop.
  labelLift_ = std::max(0.0, -Window::getHeight(4.8) + s * b.bottom() + drop + gap);
}

}  // namespace mixora
