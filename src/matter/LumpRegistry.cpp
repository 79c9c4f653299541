#include "matter/LumpRegistry.h"

#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "engine/Random.h"
#include "engine/Stage.h"
#include "chem/Ledger.h"
#include "lab/Lab.h"
#include "liquid/Liquid.h"
#include "matter/Mass.h"
#include "matter/Material.h"
#include "ui/Reagent.h"

namespace mixora {

double LumpRegistry::leastLump() { return Macro::MIN_MASS * Window::getDev(); }

std::string LumpRegistry::nextMassKey() {
  std::string key = std::to_string(++MassId);
  return key.insert(0, 1, 'M');
}

std::shared_ptr<Mass> LumpRegistry::make() {
  auto lump = engine::make<Mass>();
  lump->lab = &lab_;
  MassLib[nextMassKey()] = lump;
  return lump;
}

void LumpRegistry::removeMass(const Mass* m) {
  // A removed lump leaves no entry: a long session would otherwise keep every key.
  for (auto it = MassLib.begin(); it != MassLib.end();)
    it = it->second.get() == m ? MassLib.erase(it) : std::next(it);
}

void LumpRegistry::removeAllMass() {
  // Removal takes the lump's entry out, so walk a copy.
  auto all = MassLib;
  for (auto& [key, lump] : all)
    if (lump) lump->Remove();
}

int LumpRegistry::livingLumps() const {
  int n = 0;
  for (auto& [key, lump] : MassLib) n += lump && lump->Life;
  return n;
}

std::shared_ptr<Mass> LumpRegistry::produceMass(const Chem* chem, double x, double y, double amount, double temp,
                                                bool prep) {
  if (chem && amount > Macro::MIN_MASS * Window::getDev() && livingLumps() < Macro::MAX_LUMPS) {
    auto lump = make();
    lump->x = x;
    lump->y = y;
    if (temp != 0) lump->setTemp(temp);
    lump->produceForm(chem, amount);
    if (lab_.MassPlace) lab_.MassPlace->addChild(lump);
    if (prep) lump->Prep();
    return lump;
  }
  // Too small for a lump (or no room for one): a fresh precipitate shows as clouds of the
  // picture's size.
  if (prep && lab_.MainLiquid && chem && amount > 0 && std::isfinite(x) && std::isfinite(y)) {
    auto picture = engine::make<Material>();
    picture->Set(chem, Mass::sizeFor(chem, amount), 0);
    const double n = std::floor(engine::Random::next() * 4 + 0.5) + 2;
    lab_.MainLiquid->addSolution(x, y, chem, picture->imageHeight(), 1, n, true);
    lab_.MainLiquid->addTurbidity(x, y, chem);
  }
  return nullptr;
}

std::shared_ptr<Mass> LumpRegistry::createMass(Reagent& tile, bool isUp, bool laying) {
  if (livingLumps() >= Macro::MAX_LUMPS) return nullptr;
  auto lump = make();
  engine::Point at = laying && Window::stage ? engine::Point{Window::stage->pointerX(), Window::stage->pointerY()}
                                             : tile.localToGlobal({0, 0});
  lump->x = at.x;
  lump->y = at.y;
  lump->copyForm(tile, laying);
  if (lab_.ledger) lab_.ledger->arrive(lump->chem, lump->getMass());
  lump->beginDrag();
  const auto& place = isUp ? lab_.TempMassPlace : lab_.MassPlace;
  if (place) place->addChild(lump);
  return lump;
}

std::shared_ptr<Mass> LumpRegistry::breakMass(Mass& lump, int n, double p) {
  auto keep = std::static_pointer_cast<Mass>(lump.shared_from_this());
  if (n > 1 && livingLumps() + n - 1 > Macro::MAX_LUMPS) {
    // No room for more lumps: one piece weighing what the n would have.
    p /= std::sqrt(static_cast<double>(n));
    n = 1;
  }
  p /= n;
  std::shared_ptr<Mass> last;
  for (int i = 0; i < n; ++i) {
    auto piece = make();
    piece->x = lump.x + 5 * i;
    piece->y = lump.y - 5 * i;
    piece->world = lump.world;
    piece->breakFormMass(lump, p);
    if (lab_.MassPlace) lab_.MassPlace->addChild(piece);
    last = piece;
  }
  lump.Remove();
  return last;
}

void LumpRegistry::transferMass(const std::string& key, double size, double temp) {
  if (livingLumps() >= Macro::MAX_LUMPS) return;
  auto lump = make();
  lump->x = Window::getWidth(50);
  lump->y = -Window::getWidth(1);
  lump->transferMass(key, size, temp);
  if (lab_.ledger) lab_.ledger->arrive(lump->chem, lump->getMass());
  if (lab_.MassPlace) lab_.MassPlace->addChild(lump);
}

std::shared_ptr<Mass> LumpRegistry::heatMass(double t, const engine::Rect& flame) {
  // Only what lies under the flame now: of two lumps there, the one nearer its middle,
  // whatever their order in the registry.
  const double cx = flame.x + flame.w / 2, cy = flame.y + flame.h / 2;
  std::shared_ptr<Mass> best;
  double bestD = 0;
  for (auto& [key, lump] : MassLib) {
    if (!lump || !lump->Life) continue;
    const engine::Rect b = lump->que0->stageBounds();
    if (!b.overlaps(flame)) continue;
    const double d = std::hypot(b.x + b.w / 2 - cx, b.y + b.h / 2 - cy);
    if (!best || d < bestD) best = lump, bestD = d;
  }
  // A small piece takes the flame's heat faster than the vessel's own sources give it.
  if (best) best->addThermal(t, Mass::kFlameStep);
  return best;
}

void LumpRegistry::clear() {
  auto all = MassLib;  // Destroy takes each out of the registry
  for (auto& [key, lump] : all)
    if (lump) {
      lump->Destroy();
      lump->lab = nullptr;  // a lump kept by someone else must not reach a lab that goes
    }
  MassLib.clear();
  MassId = 1;
}

}  // namespace mixora
