/*
 * Redraws the whole row on each call and compares the lit index with the stored one.
 */
#include "ui/DotBar.h"

#include "app/Window.h"
#include "sound/SoundBot.h"

namespace mixora {

void DotBar::updatePosition(int n, int l) {
  count = n;
  graphics.clear();
  const double step = Window::getWidth(5), r = Window::getHeight(0.2);
  for (int i = 0; i < n; ++i) {
    graphics.beginFill(0xFFFFFF, i == l ? 1 : 0.4);
    // Three dots sit at -step, 0 and step.
    graphics.drawCircle(-(n - 1) * step / 2 + i * step, 0, r);
    graphics.endFill();
  }
  if (l != lit) {
    SoundBot::play("Au_Reagent_close_auto", 1);
    lit = l;
  }
}

}  // namespace mixora
