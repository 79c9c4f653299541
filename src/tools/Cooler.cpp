/*
 * Mirrors the burner: the pictures sit on the first page, so the strip is out at -W and in at 0.
 */
#include "tools/Cooler.h"

#include <cmath>

#include "app/Window.h"
#include "art/tools/heat/HeatArt.h"
#include "ui/AirTool.h"

namespace mixora {

Cooler::Cooler() : BottomStrip("Cooler") {}

double Cooler::outOffset() const { return -Window::getWidth(); }

void Cooler::draw() {
  double w = Window::getWidth(), h = Window::getHeight(kLineHeight);
  build(art::tools::makeCoolerLine(w, h), art::tools::makeCoolerLight(w, h), 0);
}

void Cooler::updateContent() {
  const double W = Window::getWidth();
  AirTool::hideArrowFor("mixora.cooler");
  swipeSound();
  // Distance from the parked offset sets the lift: 0.85 % of H half way in.
  if (x > -W) liftVessel(Window::getHeight(kLift) * std::fabs(x + W) / W);
  if (x == 0 && isOpen == 0) switchOn("Cooler");
  else if (x != 0 && isOpen != 0) switchOff();
}

}  // namespace mixora
