// The contents' way to the effects of the surface, particles and pouring.
#include "liquid/Liquid.h"

namespace mixora {

void Liquid::createSmoke(double strength, double x, double y) {
  if (hooks.createSmoke) hooks.createSmoke(strength, x, y);
}

void Liquid::startSpread(double x, double amount) {
  if (hooks.startSpread) hooks.startSpread(x, amount);
}

void Liquid::pourStop() {
  if (hooks.pourStop) hooks.pourStop();
}

void Liquid::StopPourIn() {
  if (hooks.StopPourIn) hooks.StopPourIn();
}

}  // namespace mixora
