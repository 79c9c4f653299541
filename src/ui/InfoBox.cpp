#include <algorithm>
#include <utility>
#include "ui/InfoBox.h"

#include <cmath>
#include <cstdio>

#include "app/Delayer.h"
#include "app/Macro.h"
#include "app/Window.h"
#include "lab/Lab.h"
#include "chem/Reaction.h"
#include "chem/Subscriptor.h"
#include "engine/Tween.h"
#include "liquid/Liquid.h"
#include "sound/SoundBot.h"
#include "ui/MeterBox.h"

namespace mixora {

double InfoBox::meterPanelX() const { return lab && lab->MainMeter ? lab->MainMeter->x : Window::W * 1.2; }

std::function<double()> InfoBox::meterX;

namespace {

// The coefficient as the table writes it: 2, not 2.000000.
std::string coefficient(double m) {
  char buf[32];
  if (m == std::floor(m) && std::fabs(m) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", m);
  else
    std::snprintf(buf, sizeof buf, "%.10g", m);
  return buf;
}

// Coefficient text (only above 1) and formula; a missing coefficient counts as 1.
std::string entry(const Chem* c, const std::vector<double>& mod, size_t i) {
  double m = i < mod.size() ? mod[i] : 1;
  std::string s = m > 1 ? coefficient(m) : std::string();
  return s + Subscriptor::iSub(c->DName);
}

}  // namespace

uint32_t InfoBox::stateColor(const Chem& c) {
  // A solution off the shelf (hydrochloric acid, silver nitrate solution) is met dissolved.
  if (c.State == 4 && c.Type == "Liquid") return kDissolved;
  switch (c.getState(Macro::TEMP)) {
    case 2: return kLiquid;
    case 3: return kGas;
    default: return kSolid;
  }
}

double InfoBox::lineAlpha(int fromOldest, int shown) {
  // The oldest of three or more is on its way out, the next one following it.
  if (shown >= 3 && fromOldest == 0) return 0.45;
  if (shown >= 4 && fromOldest == 1) return 0.7;
  return 1;
}

InfoBox::InfoBox() : engine::Clip(1) {
  name = "MainInfoBox";
  movBox = std::make_shared<engine::Node>("movBox");
  txtInfo = std::make_shared<engine::Node>("txtInfo");
  addChild(movBox);
  addChild(txtInfo);
  // Plate, rim and equations held still are one copied picture: cheaper than filling
  // and stroking the plate and copying each run of text.
  cacheWhenStill = true;
  mouseEnabled = false;
  mouseChildren = false;
}

// On a tall narrow screen a share of the height would make the lines too wide.
double InfoBox::fontSize() const { return std::min(Window::getHeight(2.3), Window::getWidth(4.1)); }
double InfoBox::lineStep() const { return initialHeight_ + Window::getHeight(1.1); }

void InfoBox::init() {
  visible = false;
  alpha = 0;
  movBox->y = -Window::getHeight(4);
  txtInfo->removeChildren();
  engine::Text probe;
  probe.setSize(fontSize());
  probe.setMultiline(false);
  probe.setText("Ag");
  initialHeight_ = probe.textHeight();
  onScreen_.clear();
  layout();
}

InfoBox::Line InfoBox::equation(const Reaction& r) {
  Line line;
  auto add = [&line](std::string t, uint32_t c) { line.push_back({std::move(t), c}); };
  bool first = true;
  for (size_t i = 0; i < r.Reactant.size(); ++i) {
    const Chem* c = r.Reactant[i];
    double m = i < r.Modulus.size() ? r.Modulus[i] : 1;
    if (!c || m == 0) continue;  // takes part without being written
    if (!first) add(" + ", 0xFFFFFF);
    add(entry(c, r.Modulus, i), stateColor(*c));
    first = false;
  }
  add("  ->  ", 0xFFFFFF);
  first = true;
  for (size_t j = 0; j < r.Product.size(); ++j) {
    const Chem* c = r.Product[j];
    if (!c) continue;
    if (!first) add(" + ", 0xFFFFFF);
    add(entry(c, r.Modulus, j + r.Reactant.size()), stateColor(*c));
    first = false;
  }
  return line;
}

std::string InfoBox::plain(const Line& line) {
  std::string s;
  for (auto& run : line) s += run.text;
  return s;
}

size_t InfoBox::firstShown() const { return std::min(first_, onScreen_.size()); }

std::vector<std::string> InfoBox::lines() const {
  std::vector<std::string> v;
  if (!visible) return v;
  for (size_t i = firstShown(); i < onScreen_.size(); ++i) v.push_back(plain(onScreen_[i]));
  return v;
}

namespace {
// The same equation with its terms in another order (a lump meeting a solution, and the
// solution meeting what dissolved of it) is one reaction to the student.
std::string termsInOrder(const std::string& line) {
  auto side = [](std::string t) {
    std::vector<std::string> terms;
    for (size_t at; (at = t.find(" + ")) != std::string::npos; t.erase(0, at + 3)) terms.push_back(t.substr(0, at));
    terms.push_back(t);
    for (auto& x : terms) {
      x.erase(0, x.find_first_not_of(' '));
      x.erase(x.find_last_not_of(' ') + 1);
    }
    std::sort(terms.begin(), terms.end());
    std::string out;
    for (auto& x : terms) out += x + "|";
    return out;
  };
  size_t arrow = line.find("->");
  if (arrow == std::string::npos) return side(line);
  return side(line.substr(0, arrow)) + ">" + side(line.substr(arrow + 2));
}
}  // namespace

void InfoBox::showReaction(const Reaction* reaction) {
  if (!reaction) return;
  Line line = equation(*reaction);
  std::string key = termsInOrder(plain(line));
  if (std::find(shown_.begin(), shown_.end(), key) != shown_.end()) return;
  shown_.push_back(std::move(key));
  showLine(line);
}

double InfoBox::textHeight() const { return (rows_ == 0 ? initialHeight_ : height_) * scale_; }

void InfoBox::showLine(const Line& line) {
  Delayer::delayedStop("infoboxreset");
  engine::Tween::stopAllOf(&alpha);
  ++generation_;
  txtInfo->visible = true;
  Delayer::delayedStop("infobox");
  std::weak_ptr<engine::Node> self = shared_from_this();
  Delayer::delayedFunctionCall("infobox", 15000, [self](const TimerEvent&) {
    if (auto s = self.lock()) static_cast<InfoBox&>(*s).Close();
  });
  SoundBot::play("Au_Discovery", 1);
  onScreen_.push_back(line);
  layout();
  if (visible)
    y = Window::getHeight(40) - (textHeight() - initialHeight_) / 2 + 1;
  else
    visible = true;
  engine::Tween::to(shared_from_this(), &alpha, alpha, 1, 0.4, engine::Ease::Linear);
}

void InfoBox::layout() {
  txtInfo->removeChildren();
  const double f = fontSize();
  const double room = Window::getWidth(100) - Window::getWidth(15) - Window::getWidth(4);
  // One row of runs, centred; its width comes back.
  auto makeRow = [f](const Line& line, size_t from, size_t to, double& w) {
    auto row = std::make_shared<engine::Node>("line");
    w = 0;
    for (size_t k = from; k < to; ++k) {
      const Run& run = line[k];
      auto t = std::make_shared<engine::Text>();
      t->setSize(f);
      t->setMultiline(false);
      t->setAutoSize(engine::Text::AutoSize::Left);
      t->setColor(run.color);
      t->setText(run.text);
      if (run.color == kSolid) t->alpha = 0.85;  // white text is soft; coloured runs stay full
      t->x = w;
      w += t->textWidth();
      row->addChild(t);
    }
    row->x = -w / 2;
    return row;
  };
  // From the newest back: an equation too wide for the screen goes on two rows, its
  // products under the arrow; the box takes the newest that fit in its rows.
  std::vector<std::vector<std::shared_ptr<engine::Node>>> eqs;
  double widest = 0;
  int rows = 0;
  first_ = onScreen_.size();
  for (size_t i = onScreen_.size(); i-- > 0;) {
    const Line& line = onScreen_[i];
    double w = 0;
    std::vector<std::shared_ptr<engine::Node>> parts = {makeRow(line, 0, line.size(), w)};
    std::vector<double> widths = {w};
    if (w > room) {
      size_t arrow = 0;
      while (arrow < line.size() && line[arrow].text.find("->") == std::string::npos) ++arrow;
      if (arrow + 1 < line.size()) {
        double a = 0, b = 0;
        parts = {makeRow(line, 0, arrow + 1, a), makeRow(line, arrow + 1, line.size(), b)};
        widths = {a, b};
      }
    }
    if (rows > 0 && rows + static_cast<int>(parts.size()) > kShownLines) break;
    for (double x : widths) widest = std::max(widest, x);
    rows += static_cast<int>(parts.size());
    eqs.insert(eqs.begin(), parts);
    first_ = i;
    if (rows >= kShownLines) break;
  }
  rows_ = rows;
  for (size_t e = 0; e < eqs.size(); ++e)
    for (auto& p : eqs[e]) p->alpha = lineAlpha(static_cast<int>(e), static_cast<int>(eqs.size()));
  scale_ = widest > room ? room / widest : 1;
  txtInfo->scaleX = txtInfo->scaleY = scale_;
  // The rows of one equation close together, a gap between equations.
  double y = 0;
  for (auto& parts : eqs) {
    if (y > 0) y += lineStep() - initialHeight_;
    for (auto& row : parts) {
      row->y = y;
      y += initialHeight_;
      txtInfo->addChild(row);
    }
  }
  height_ = y;
  // Background: a dark glass plate with a faint rim, the lines' width + 15 % W by their
  // height + 8 % H.
  double bw = widest * scale_ + Window::getWidth(15);
  double bh = textHeight() + Window::getHeight(8);
  double r = std::min(Window::getHeight(2), bh / 2);
  auto& g = movBox->graphics;
  g.clear();
  g.lineStyle(std::max(1.0, Window::getHeight(0.12)), 0xFFFFFF, 0.16);
  g.beginFill(0x05080C, 0.62);
  g.drawRoundRect(-bw / 2, 0, bw, bh, r);
  g.endFill();
}

void InfoBox::update() {
  if (!visible) return;
  x = 5 * ((meterX ? meterX() : meterPanelX()) - Window::W) - Window::getWidth(50);
  double target = Window::getHeight(40) - (textHeight() - initialHeight_) / 2;
  if (std::fabs(y - target) > 1) y += (target - y) * 0.3;
  bool noLiquid = !lab || !lab->MainLiquid || lab->MainLiquid->realVolume <= 0;
  bool noLumps = !lab || !lab->MassPlace || lab->MassPlace->numChildren() == 0;
  if (noLiquid && noLumps && alpha == 1) Close();
}

void InfoBox::Close() {
  if (!visible) return;
  Delayer::delayedStop("infobox");  // closing early: the 15 s timer has nothing left to do
  int gen = generation_;
  engine::Tween::stopAllOf(&alpha);
  alpha = 1;
  engine::Tween::to(shared_from_this(), &alpha, 1, 0, 0.4, engine::Ease::Linear, [this, gen] {
    if (gen != generation_) return;  // a new line came in during the fade
    onScreen_.clear();
    layout();
    visible = false;
  });
  Delayer::delayedStop("infoboxreset");
  std::weak_ptr<engine::Node> self = shared_from_this();
  Delayer::delayedFunctionCall("infoboxreset", 5000, [self](const TimerEvent&) {
    if (auto s = self.lock()) static_cast<InfoBox&>(*s).shown_.clear();
  });
}

void InfoBox::Clear() {
  Delayer::delayedStop("infobox");
  Delayer::delayedStop("infoboxreset");
  engine::Tween::stopAllOf(&alpha);
  ++generation_;
  shown_.clear();
  onScreen_.clear();
  layout();
  alpha = 0;
  visible = false;
}

}  // namespace mixora
