#include "ui/ReagentName.h"

#include <algorithm>
#include <cmath>

#include "app/Loc.h"
#include "app/Window.h"
#include "ui/NameBreak.h"

namespace mixora {

namespace {
std::shared_ptr<engine::Text> field(const std::string& name) {
  auto t = engine::make<engine::Text>();
  t->name = name;
  t->setSize(Window::getWidth(ReagentName::kSize));
  t->setColor(0xFFFFFF);
  t->setAlign(platform::TextBlock::Center);
  t->setMultiline(true);
  t->setLeading(Window::getWidth(0.2));
  t->setAutoSize(engine::Text::AutoSize::Center);
  t->mouseEnabled = false;
  return t;
}
}  // namespace

ReagentName::ReagentName() : engine::Clip(1) {
  name = "txt";
  txtName = field("txtName");
  txtName2 = field("txtName2");
  // Names in Chinese, Japanese and Korean have no spaces to break at: they wrap
  // within the cell instead of running into the neighbours.

  txtName->alpha = 0.92;
  txtName2->alpha = 0.92;
  addChild(txtName);
  addChild(txtName2);
  mouseEnabled = mouseChildren = false;
}

void ReagentName::centre(engine::Text& t) {
  // Sizes are the owner's to choose (a library page sizes all its labels as one).
  engine::Rect b = t.box();
  t.x = -(b.x + b.w / 2);
  t.y = -(b.y + b.h / 2);
}

double ReagentName::secondScale() const {
  const double size = txtName2->block().size;
  if (txtName2->text().empty() || !(size > 0)) return 1;
  return Window::getWidth(kSize) / size;
}

void ReagentName::setMain(const std::string& t) {
  txtName->setText(t);
  centre(*txtName);
}

void ReagentName::setSecond(const std::string& t) {
  txtName2->setWordWrap(false);
  txtName2->setFieldSize(0, 0);
  // Names in Chinese, Japanese and Korean break between words and morphemes, a step
  // smaller before they take a third line, and always within the cell.
  const double cell = Window::getWidth(kCellWidth), size = Window::getWidth(kSize);
  auto measure = [this](const std::string& line, double s) {
    txtName2->setSize(s);
    txtName2->setText(line);
    return txtName2->textWidth();
  };
  NameBreak::Layout l = NameBreak::fit(t, Loc::LG, cell, size, measure);
  txtName2->setSize(l.size);
  txtName2->setText(l.text);
  centre(*txtName2);
}

void ReagentName::setLetterSpacing(double s) {
  txtName->setLetterSpacing(s);
  txtName2->setLetterSpacing(s);
  centre(*txtName);
  centre(*txtName2);
}

}  // namespace mixora
