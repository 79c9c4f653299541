/*
 * Holds the screen size that layout code scales by, and picks two device factors by exact pixel
 * height: 1334 gives 0.8 from getDev(), while an unlisted height such as 1333 gets the fallback
 * 0.4.
 */
#include "app/Window.h"

#include "platform/Platform.h"

namespace mixora {

engine::Stage* Window::stage = nullptr;
double Window::W = 1000;
double Window::H = 1000;

void Window::setSize(double w, double h) {
  W = w == 0 ? 1000 : w;
  H = h == 0 ? 1000 : h;
}

void Window::init(engine::Stage* s) {
  stage = s;
  auto& scr = platform::current().screen;
  setSize(scr.width, scr.height);
}

double Window::getRes() {
  if (H == 2208) return 10000;
  if (H == 1334) return 6947 / 1.5;
  if (H == 1136) return 5916 / 1.5;
  return 5000 / 1.5;
}

double Window::getDev() {
  if (H == 2208) return 1;
  if (H == 1334) return 0.8;
  if (H == 1136) return 0.5;
  return 0.4;
}

}  // namespace mixora
