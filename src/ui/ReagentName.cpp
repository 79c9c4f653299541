#include "ui/ReagentName.h"

#include "app/Window.h"

namespace mixora {

namespace {
std::shared_ptr<engine::Text> field(const std::string& name) {
  auto t = engine::make<engine::Text>();
  t->name = name;
  t->setSize(Window::getWidth(3));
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
  txtName->alpha = 0.92;
  txtName2->alpha = 0.92;
  addChild(txtName);
  addChild(txtName2);
  mouseEnabled = mouseChildren = false;
}

void ReagentName::centre(engine::Text& t) {
  t.x = -t.textWidth() / 2;
  t.y = -t.textHeight() / 2;
}

void ReagentName::setMain(const std::string& t) {
  txtName->setText(t);
  centre(*txtName);
}

void ReagentName::setSecond(const std::string& t) {
  txtName2->setText(t);
  centre(*txtName2);
}

void ReagentName::setLetterSpacing(double s) {
  txtName->setLetterSpacing(s);
  txtName2->setLetterSpacing(s);
  centre(*txtName);
  centre(*txtName2);
}

}  // namespace mixora
