/*
 * Plays a short puff of gas, scaled so that the material's standard height becomes the wanted
 * size, and tinted only when the substance's gas opacity is above 0.
 */
#include "matter/GasReagent.h"

#include "app/Window.h"
#include "art/material/MaterialArt.h"
#include "chem/Chem.h"

namespace mixora {

GasReagent::GasReagent(const Chem* chem, double size) : engine::Clip(11) {
  name = "GasReagent";
  mouseEnabled = mouseChildren = false;
  setPainter([](engine::Clip& c, int f) { art::paintGasPuff(c, f); });
  double d = size > 0 ? size : Window::getWidth(25);
  scaleX = scaleY = d / art::kMaterialHeight;
  if (chem && chem->Alpha3 > 0) engine::Node::tint = {chem->Color3, 0.6};
  setScript(11, [](engine::Clip& c) {
    c.stop();
    c.removeFromParent();
  });
  play();
}

}  // namespace mixora
