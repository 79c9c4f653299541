// Portions taken from the library: a liquid unit following the finger, a gas puff, and
// a lump let go over the open library joining the others.
#include <algorithm>

#include "app/Window.h"
#include "app/main.h"
#include "chem/Chem.h"
#include "ui/LibraryArt.h"
#include "ui/LiquidReagent.h"
#include "ui/Reagent.h"

namespace mixora {

std::shared_ptr<LiquidReagent> main::createLiquid(Reagent& tile, bool laying) {
  auto unit = engine::make<LiquidReagent>(tile.chem);
  unit->lab = &lab;
  unit->vessel = lab.MainLiquid;
  unit->copyForm(tile);
  unit->beginDrag();
  engine::Point at = laying && Window::stage ? engine::Point{Window::stage->pointerX(), Window::stage->pointerY()}
                                             : tile.localToGlobal({0, 0});
  unit->x = at.x;
  unit->y = at.y;
  if (lab.ReagentPlace) lab.ReagentPlace->addChild(unit);
  return unit;
}

void main::createGas(Reagent& tile) {
  const Chem* c = tile.chem;
  auto puff = makeGasReagent(c ? c->getColor(25) : 0xFFFFFF, c ? std::max(c->Alpha3, 0.3) : 0.3);
  engine::Point at = tile.localToGlobal({0, 0});
  puff->x = at.x;
  puff->y = at.y;
  if (lab.ReagentPlace) lab.ReagentPlace->addChild(puff);
  puff->gotoAndPlay(1);
}

void main::distempMass() {
  if (lab.TempMassPlace && lab.MassPlace && lab.TempMassPlace->numChildren() > 0)
    lab.MassPlace->addChild(lab.TempMassPlace->childAt(0));
}

}  // namespace mixora
