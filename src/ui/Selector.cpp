/*
 * Shows one line about a selected lump and keeps it on the lump until a press elsewhere or the
 * lump's end. `Select` holds the lump, starts the stage listeners and frame hook through `watch`,
 * and fades the readout in; `step` then refreshes text, position and box each frame. A tap on the
 * box changes `mode_`, which the next `step` picks up and which outlives the selection.
 */
#include "ui/Selector.h"

#include <algorithm>
#include <cmath>

#include "app/Window.h"
#include "chem/Chem.h"
#include "chem/Subscriptor.h"
#include "engine/Stage.h"
#include "engine/Tween.h"
#include "matter/Mass.h"

namespace mixora {

namespace {
std::string whole(double v) { return std::to_string(static_cast<long long>(std::floor(v + 0.5))); }
}  // namespace

Selector::Selector() : engine::Clip(1) {
  name = "ReagentSelector";
  movBox = std::make_shared<engine::Clip>(2, [this](engine::Clip& c, int f) { drawBox(c, f); });
  movBox->name = "movBox";
  txt = std::make_shared<ReagentName>();
  addChild(movBox);
  addChild(txt);
  mouseEnabled = false;
  mouseChildren = false;
}

Selector::~Selector() { watch(false); }

void Selector::init() {
  txt->txtName->setSize(Window::getWidth(3.4));
  txt->txtName->setMultiline(false);
  txt->txtName->alpha = 0.85;
  txt->setMain("");
  alpha = 0;
  movBox->alpha = 0.04;
  movBox->blend = platform::Blend::Screen;
  movBox->gotoAndStop(1);
}

// Draws around the box's own origin, so `step` can place it by its centre. Nothing is drawn until
// `step` has measured a side.
void Selector::drawBox(engine::Clip& box, int frame) {
  auto& g = box.graphics;
  g.clear();
  double s = boxSide_;
  if (s <= 0) return;
  double r = s * 0.18;
  g.beginFill(0xFFFFFF, 1);
  g.drawRoundRect(-s / 2, -s / 2, s, s, r);
  g.endFill();
  // Near the top a second, brighter rim marks that the label is held on the screen.
  if (frame == 2) {
    g.lineStyle(std::max(1.0, s * 0.03), 0xFFFFFF, 1);
    g.drawRoundRect(-s / 2, -s / 2, s, s, r);
  }
}

std::string Selector::readout(const Mass& lump, int mode) {
  switch (mode) {
    case 1: return whole(lump.getMass()) + " g";
    case 2: return whole(lump.getTemp()) + " °C";  // the degree sign the meter writes (U+00B0)
    default: return lump.chem ? Subscriptor::iSub(lump.chem->DName) : std::string();
  }
}

// `downId_` doubles as the "already watching" flag, so moving the selection to another lump does
// not add a second set of listeners.
void Selector::watch(bool on) {
  engine::Stage* st = Window::stage;
  if (!on) {
    if (st && downId_) {
      st->off(downId_);
      st->off(moveId_);
      st->off(upId_);
    }
    if (st && hook_) st->removeFrameHook(hook_);
    downId_ = moveId_ = upId_ = hook_ = 0;
    pressing_ = false;
    return;
  }
  if (!st || downId_) return;
  using engine::PointerEvent;
  using engine::PointerType;
  downId_ = st->on(PointerType::Down, [this](PointerEvent& e) {
    if (!movBox->hitTestPoint(e.stageX, e.stageY)) {
      Select(false);
      return;
    }
    pressing_ = true;
    moved_ = false;
  });
  moveId_ = st->on(PointerType::Move, [this](PointerEvent&) {
    if (pressing_) moved_ = true;
  });
  upId_ = st->on(PointerType::Up, [this](PointerEvent& e) {
    if (!pressing_) return;
    pressing_ = false;
    // The modes cycle 0, 1, 2, 0: formula, mass, temperature. Any move between press and release
    // cancels the tap.
    if (!moved_ && movBox->hitTestPoint(e.stageX, e.stageY)) mode_ = (mode_ + 1) % 3;
  });
  hook_ = st->addFrameHook([this] { step(); });
}

void Selector::Select(bool on, const std::shared_ptr<Mass>& lump, bool moved) {
  if (on) {
    // A visible readout, even one still fading out, refuses a new lump unless the selection is
    // being moved.
    if (!lump || (alpha != 0 && !moved)) return;
    movBox->gotoAndStop(1);
    if (lump_ && lump_ != lump) lump_->dishook();
    watch(true);
    lump_ = lump;
    lump_->hook();
    // Fills in the text and position before the fade makes them visible.
    step();
    engine::Tween::stopAllOf(&alpha);
    engine::Tween::to(shared_from_this(), &alpha, alpha, 1, 0.2, engine::Ease::QuadOut);
    return;
  }
  movBox->alpha = 0.04;
  watch(false);
  if (lump_) lump_->dishook();
  lump_.reset();
  engine::Tween::stopAllOf(&alpha);
  engine::Tween::to(shared_from_this(), &alpha, alpha, 0, 0.2, engine::Ease::QuadOut);
}

std::shared_ptr<Mass> Selector::setObj(const std::shared_ptr<Mass>& lump) {
  Select(true, lump, true);
  return lump;
}

void Selector::step() {
  if (!lump_) return;
  // `Select(false)` drops `lump_`, so nothing after it may use the lump.
  if (!lump_->Life) {
    Select(false);
    return;
  }
  txt->setMain(readout(*lump_, mode_));
  double W = Window::W, H = Window::H;
  double side = std::max(txt->txtName->textWidth() + Window::getWidth(4), Window::getHeight(12));
  movBox->y = -Window::getWidth(5);
  txt->y = -Window::getWidth(10);
  engine::Point p = lump_->parent() ? lump_->parent()->localToGlobal({lump_->x, lump_->y})
                                    : engine::Point{lump_->x, lump_->y};
  engine::Point a = parent() ? parent()->globalToLocal(p) : p;
  double ax = a.x, ay = a.y;
  if (ax + side / 2 > W) ax = W - side / 2;
  else if (ax - side / 2 < 0) ax = side / 2;
  // The box sits above the anchor, so its offset enters the vertical limits. With a side of 100
  // and an offset of -20, an anchor at 10 is pushed to 70, which puts the box's top edge at 0.
  double by = movBox->y;
  if (ay + side / 2 + by > H) ay = H - side / 2 - by;
  else if (ay - side / 2 + by < 0) ay = side / 2 - by;
  x = ax;
  y = ay;
  int frame = y <= Window::getHeight(20) ? 2 : 1;
  // Redraws only when the side or the frame changes. `boxSide_` is set first because `drawBox`
  // reads it.
  if (side != boxSide_ || frame != movBox->currentFrame()) {
    boxSide_ = side;
    movBox->gotoAndStop(frame);
    drawBox(*movBox, frame);
  }
}

}  // namespace mixora
