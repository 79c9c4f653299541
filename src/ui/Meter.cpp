/*
 * Turns the vessel's contents into two parallel texts, names and values, and hands them to the
 * panel. getData picks the sources, lumpsOf reduces the registry to plain records, and build
 * writes the rows: gases, then liquid entries, then lumps. Each row adds one break to both texts,
 * which keeps a name level with its value.
 */
#include "ui/Meter.h"

#include "lab/Lab.h"
#include "matter/LumpRegistry.h"
#include "chem/Chem.h"
#include "chem/Subscriptor.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/Mass.h"
#include "ui/MeterBox.h"

namespace mixora {

namespace {

std::string formula(const Chem* c) { return c ? Subscriptor::iSub(c->DName) : std::string("?"); }
std::string deci(double v) { return Subscriptor::getDeci(v, 1); }
const char* const kGap = "       ";  // between temperature and amount

}  // namespace

Meter::Columns Meter::build(const std::vector<std::shared_ptr<GasMass>>& gases,
                            const std::vector<LiquidMassPtr>& liquid, const std::vector<Lump>& lumps) {
  Columns out;
  auto line = [&out](const std::string& name, const std::string& value) {
    out.names += name + "\n";
    out.values += value + "\n";
  };
  for (auto& g : gases)
    if (g) line(formula(g->chem) + " (g)", "-");
  for (auto& e : liquid) {
    if (!e) continue;
    // A solute shows its concentration and no temperature; other entries show temperature and
    // volume.
    if (e->isSolute())
      line(formula(e->chem) + " (aq)", deci(e->getMoler()) + "mol/L");
    else
      line(formula(e->chem) + " (l)", deci(e->getTemp()) + "°C" + kGap + deci(e->getVolume()) + "mL");
  }
  // One group per formula text; the first lump met gives the temperature.
  std::vector<std::pair<std::string, Lump>> groups;
  // Lumps of 2 g at 20 °C and 3 g at 80 °C with the same formula read as 5 g at 20 °C: masses add
  // up, temperatures are not averaged. Groups keep the order in which their formulas first appear.
  for (auto& l : lumps) {
    std::string name = formula(l.chem);
    bool found = false;
    for (auto& g : groups)
      if (g.first == name) g.second.mass += l.mass, found = true;
    if (!found) groups.emplace_back(name, l);
  }
  for (auto& g : groups)
    line(g.first + " (s)", deci(g.second.temp) + "°C" + kGap + deci(g.second.mass) + "g");
  return out;
}

std::vector<Meter::Lump> Meter::lumpsOf(const std::map<std::string, std::shared_ptr<Mass>>& registry) {
  std::vector<Lump> out;
  for (auto& [key, m] : registry)
    if (m && m->Life && m->chem) out.push_back({m->chem, m->getMass(), m->getTemp()});
  return out;
}

void Meter::getData(MeterBox& box) {
  // Empty lists used when the lab, or one of its parts, is absent; build then simply adds no rows
  // for it.
  static const std::vector<std::shared_ptr<GasMass>> noGas;
  static const std::vector<LiquidMassPtr> noLiquid;
  static const std::map<std::string, std::shared_ptr<Mass>> noLumps;
  const Lab* lab = box.lab;
  Columns c = build(lab && lab->MainGas ? lab->MainGas->chemList : noGas,
                    lab && lab->MainLiquid ? lab->MainLiquid->chemList : noLiquid,
                    lumpsOf(lab && lab->lumps ? lab->lumps->MassLib : noLumps));
  box.show(c.names, c.values);
}

}  // namespace mixora
