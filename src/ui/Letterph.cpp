#include "ui/Letterph.h"

#include "app/Window.h"
#include "engine/Tween.h"

namespace mixora {

Letterph::Letterph(const std::string& letter) : engine::Clip(1) {
  name = "Letterph";
  const double s = Window::getWidth(8);
  // A thin ring around the letter, so a heading reads as a marker and not as a reagent.
  graphics.lineStyle(Window::getWidth(0.25), 0xFFFFFF, 0.35);
  graphics.drawCircle(0, 0, s / 2);
  txtLetter = engine::make<engine::Text>();
  txtLetter->name = "txtLetter";
  txtLetter->setSize(Window::getWidth(4.2));
  txtLetter->setColor(0xFFFFFF);
  txtLetter->setAutoSize(engine::Text::AutoSize::Center);
  txtLetter->setText(letter);
  txtLetter->x = 0;  // a centre auto-size with no field width centres on x = 0
  txtLetter->y = -txtLetter->textHeight() / 2;
  txtLetter->alpha = 0.75;
  addChild(txtLetter);
  mouseEnabled = mouseChildren = false;
  alpha = 0;
}

void Letterph::fadeTo(double to, double seconds) {
  if (fade_) fade_->stop();
  fade_ = engine::Tween::to(shared_from_this(), &alpha, alpha, to, seconds, engine::Ease::QuadOut);
}

void Letterph::open() { fadeTo(1, 0.2); }
void Letterph::close() { fadeTo(0, 0.5); }

}  // namespace mixora
