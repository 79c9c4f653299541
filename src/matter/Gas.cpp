/*
 * Keeps the list of gases above the liquid and shows their mix as one coloured rectangle over the
 * screen. On each update gases first escape, then the colour is worked out from what remains.
 * Amounts change through GasMass, which calls back into removeChem when a gas runs out, so the
 * list can shrink in the middle of a change. With a lab ledger present, arrivals and losses are
 * booked there.
 */
#include "matter/Gas.h"

#include "lab/Lab.h"
#include "chem/Ledger.h"

#include <algorithm>
#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "chem/Chem.h"
#include "device/Ameter.h"
#include "liquid/AverageColor.h"

namespace mixora {

std::function<bool()> Gas::lidLock;

Gas::Gas() : engine::Node("MainGas") {
  sprite = engine::make<engine::Node>("sprite");
  sprite->mouseEnabled = false;
  addChild(sprite);
  mouseEnabled = mouseChildren = false;
  alpha = 0;
}

void Gas::init() {
  chemList.clear();
  for (const char* air : {"O2", "N2"}) {
    auto g = std::make_shared<GasMass>(air, GasMass::kAirMass, Macro::TEMP, this);
    if (g->chem) chemList.push_back(g);
  }
  color = 0;
  colorAlpha = 0;
  spriteColor_ = 0x000000;
  sprite->graphics.clear();
  sprite->graphics.beginFill(0x000000, 1);
  sprite->graphics.drawRect(0, 0, Window::getWidth(), Window::getHeight());
  sprite->graphics.endFill();
  alpha = talpha = 0;
  mouseEnabled = mouseChildren = false;
}

void Gas::update() {
  escape();
  recolor();
}

void Gas::escape() {
  // Tipped past 90° either way, an unlocked vessel loses a fifth of each non-air gas per call: 10
  // goes to 8, then to 6.4.
  if (isLidLocked() || !(std::fabs(Ameter::angle) > M_PI / 2)) return;
  GasList copy = chemList;
  for (auto& g : copy)
    if (!g->isAir()) {
      const double keep = g->getMass() * 0.8;
      // Books just the fifth; if the rest is below the minimum, setMass books that remainder
      // itself.
      if (lab && lab->ledger) lab->ledger->leave(g->chem, g->getMass() - keep);
      g->setMass(keep);
    }
}

void Gas::recolor() {
  std::vector<AverageColor::GasLook> looks;
  looks.reserve(chemList.size());
  for (auto& g : chemList) looks.push_back({g->chem, g->mass, g->temp});
  color = AverageColor::CalcColorGas(looks);
  colorAlpha = AverageColor::CalcAlphaGas(looks) * 0.3;
  // At a target of 0 the old fill stays, so the veil fades out in the colour it had.
  if (colorAlpha > 0 && color != spriteColor_) {
    spriteColor_ = color;
    sprite->graphics.clear();
    sprite->graphics.beginFill(color, 1);
    sprite->graphics.drawRect(0, 0, Window::getWidth(), Window::getHeight());
    sprite->graphics.endFill();
  }
  if (std::fabs(colorAlpha - talpha) > 0.001) talpha += (colorAlpha - talpha) * 0.008;
  alpha = talpha;
}

void Gas::addGas(const Chem* chem, double amount) {
  if (!chem || !(amount > Macro::MIN_GAS_MASS)) return;
  if (auto g = find(chem->CName)) {
    g->addMass(amount);
    return;
  }
  chemList.push_back(std::make_shared<GasMass>(chem, 10, Macro::TEMP, this));
}

void Gas::addArriving(const Chem* chem, double amount) {
  auto g = chem ? find(chem->CName) : nullptr;
  // Booked by the change in mass, because a new gas enters with 10: a first portion of 0.5 counts
  // as 10.
  const double before = g ? g->getMass() : 0;
  addGas(chem, amount);
  g = chem ? find(chem->CName) : nullptr;
  // Air stays air: what joins it is not counted anywhere.
  if (g && !g->isAir() && lab && lab->ledger) lab->ledger->arrive(chem, g->getMass() - before);
}

void Gas::addThermal(double amount) {
  for (auto& g : chemList) g->addThermal(amount * 1000);
}

void Gas::removeChem(const GasMass* gas) {
  // Erasing may release the gas's last owner while its checkMass is still running, so checkMass
  // must touch no member afterwards.
  chemList.erase(std::remove_if(chemList.begin(), chemList.end(),
                                [gas](const std::shared_ptr<GasMass>& g) { return g.get() == gas; }),
                 chemList.end());
}

std::shared_ptr<GasMass> Gas::find(const std::string& cname) const {
  for (auto& g : chemList)
    if (g->name() == cname) return g;
  return nullptr;
}

}  // namespace mixora
