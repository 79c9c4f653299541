#include "ui/MeterBox.h"

#include <algorithm>
#include <cmath>

#include "app/Window.h"
#include "lab/Lab.h"
#include "liquid/Liquid.h"
#include "ui/Meter.h"

namespace mixora {

std::function<bool(const std::string&)> MeterBox::arrowPointsAt;
std::function<void()> MeterBox::hideArrow;

MeterBox::MeterBox() { name = "MainMeter"; }

void MeterBox::draw() {
  visible = true;
  const double size = Window::getHeight(2), spacing = Window::getWidth(0.3);
  back = engine::make<engine::Node>("meterBack");
  back->mouseEnabled = false;
  addChild(back);
  auto column = [&](const char* nodeName) {
    auto t = engine::make<engine::Text>();
    t->name = nodeName;
    t->setSize(size);
    t->setLeading(size);
    t->setLetterSpacing(spacing);
    t->setColor(0xFFFFFF);
    t->alpha = 0.8;
    t->setMultiline(true);
    t->setWordWrap(false);
    t->setText("");
    addChild(t);
    return t;
  };
  txtInfo = column("txtInfo");
  txtInfo->setAlign(platform::TextBlock::Right);
  txtInfo->setAutoSize(engine::Text::AutoSize::Right);  // field width 0: the right edge is at x
  txtInfo2 = column("txtInfo2");
  txtInfo2->setFieldSize(Window::getWidth(), 0);
  curve = engine::make<HeatCurve>();
  addChild(curve);
}

void MeterBox::show(const std::string& names, const std::string& values) {
  if (txtInfo2) txtInfo2->setText(names);
  if (txtInfo) txtInfo->setText(values);
}

void MeterBox::drawBack(double top, double height) {
  const double W = Window::getWidth(), pad = Window::getHeight(1.5);
  const double w = Window::getWidth(86), h = height + 2 * pad;
  back->x = -Window::getWidth(93);
  back->y = top - pad;
  // The position is set above this test because it can change while the size does not. The stored
  // sizes start at -1, so the first call gets past it.
  if (w == backW_ && h == backH_) return;
  backW_ = w, backH_ = h;
  back->graphics.clear();
  if (height <= 0) return;
  back->graphics.beginFill(0x0B0F14, 0.72);
  back->graphics.drawRoundRect(0, 0, w, h, W * 0.04);
  back->graphics.endFill();
  back->graphics.lineStyle(1, 0xFFFFFF, 0.12);
  back->graphics.drawRoundRect(0, 0, w, h, W * 0.04);
}

void MeterBox::placeBlock() {
  const double W = Window::getWidth();
  const std::string& v = txtInfo->text();
  // Every line ends in a break, so the measured block carries one empty line at the foot.
  const double lines = static_cast<double>(std::count(v.begin(), v.end(), '\n'));
  // The block (curve, then the list) ends at 66 % of H while it fits under the icons at
  // the top; a longer list reaches further down, then its lines close up, and only then
  // does its type get smaller.
  const double curveH = Window::getHeight(11), curveGap = Window::getHeight(1.2), pad = Window::getHeight(1.5);
  const double above = (curve ? curveH + curveGap : 0) + pad;
  const double topLimit = Window::getHeight(16), foot = Window::getHeight(66), lowest = Window::getHeight(86);
  double leading = Window::getHeight(2), size = Window::getHeight(2);
  auto height = [&](double lead, double sz) {
    // The measured block at the current setting, taken to another line spacing and size.
    const double now = txtInfo->textHeight();
    const double bare = (now - lines * txtInfo->block().leading) / txtInfo->block().size;
    return bare * sz + lines * lead;
  };
  double h = height(leading, size);
  double bottom = foot;
  if (topLimit + above + h > foot) bottom = std::min(lowest, topLimit + above + h);
  if (topLimit + above + h > bottom && lines > 0) {
    leading = std::max(Window::getHeight(0.3), (bottom - topLimit - above - height(0, size)) / lines);
    h = height(leading, size);
  }
  if (topLimit + above + h > bottom && h > 0) {
    size *= (bottom - topLimit - above - lines * leading) / (h - lines * leading);
    h = height(leading, size);
  }
  for (auto& t : {txtInfo, txtInfo2}) {
    if (t->block().leading != leading) t->setLeading(leading);
    if (t->block().size != size) t->setSize(size);
  }
  h = txtInfo->textHeight();
  const double top = bottom - h;
  txtInfo->x = -Window::getWidth(10);
  txtInfo->y = top;
  txtInfo2->x = -Window::getWidth(90);
  txtInfo2->y = top;
  if (h != nameH_) nameH_ = h, txtInfo2->setFieldSize(W, h);  // a new size drops the cached layout
  drawBack(top, lines > 0 ? h - h / (lines + 1) : 0);
  if (curve && isShowing) {
    const double cw = Window::getWidth(86);
    curve->x = -Window::getWidth(93);
    curve->y = top - pad - curveGap - curveH;
    // Redrawn five times a second, when a new sample has come in.
    if (curveFrames_++ % HeatCurve::kFramesPerSample == 0) curve->draw(cw, curveH);
  }
}

void MeterBox::update() {
  if (!txtInfo || !txtInfo2) return;
  const double W = Window::getWidth(), travel = Window::getWidth(20);
  if (dragging && arrowPointsAt && arrowPointsAt(kToolId) && hideArrow) hideArrow();
  // The curve follows the lab whether or not the panel is out, so it is there to read.
  const Liquid* liquid = lab ? lab->MainLiquid.get() : nullptr;
  if (curve) curve->tick(liquid && liquid->realVolume > 0 ? liquid->getAvgTemp() : NAN);
  alpha = std::clamp(1 - (x - W) / travel, 0.0, 1.0);
  const double parked = W + travel;
  if (x < parked) {
    Meter::getData(*this);
    if (!isShowing) {
      isShowing = true;
      SetHitter(txtInfo2);
    }
  } else if (isShowing) {
    isShowing = false;
    ResetHitter();
  }
  placeBlock();
  if (curve) curve->visible = isShowing;
}

}  // namespace mixora
