#include "liquid/AverageColor.h"

#include "liquid/ConvertColor.h"
#include "liquid/pHer.h"

namespace mixora {

namespace {

bool isLitmus(const LiquidMass& e) { return e.soluted && e.chem->CName == "Litmus"; }

double opacityOf(const LiquidMass& e) {
  return e.soluted ? e.chem->getSolAlpha() : e.chem->getAlpha(e.temp);
}

// A dissolved substance shows by how saturated it is: ten times its share of what the
// water could hold.
double weightOf(const LiquidMass& e, const LiquidMass* water) {
  double p = 1;
  if (e.soluted && water) {
    double saturation = water->mass / 100 * e.chem->Solubility;
    if (saturation > 0) p = e.mass / saturation * 10;
  }
  return e.mass * p;
}

struct Sum {
  double r = 0, g = 0, b = 0, w = 0;
  void add(uint32_t colour, double weight) {
    RGB c = ConvertColor::HexToRGB(colour);
    r += c.r * weight;
    g += c.g * weight;
    b += c.b * weight;
    w += weight;
  }
  uint32_t mean() const { return w > 0 ? ConvertColor::RGBToHex(r / w, g / w, b / w) : 0; }
};

}  // namespace

uint32_t AverageColor::CalcColor(const ChemList& entries) {
  double ph = pHer::getPh(entries);
  const LiquidMass* water = Liquid::waterOf(entries);
  Sum sum;
  for (auto& ep : entries) {
    const LiquidMass& e = *ep;
    if (!e.Life) continue;
    if (isLitmus(e)) {
      uint32_t c = ph < 4 ? kLitmusAcid : ph > 8 ? kLitmusBase : kLitmusNeutral;
      sum.add(c, e.mass * 30);
      continue;
    }
    if (!(opacityOf(e) > 0)) continue;
    uint32_t c = e.soluted ? e.chem->getSolColor() : e.chem->getColor(e.temp);
    sum.add(c, weightOf(e, water));
  }
  if (Liquid::aquaRegiaIn(entries)) sum.add(kAquaRegia, 100);
  return sum.mean();
}

double AverageColor::CalcAlpha(const ChemList& entries, bool blenderOpen) {
  double ph = pHer::getPh(entries);
  const LiquidMass* water = Liquid::waterOf(entries);
  double a = 0, w = 0;
  for (auto& ep : entries) {
    const LiquidMass& e = *ep;
    if (!e.Life) continue;
    if (isLitmus(e)) {
      // Litmus only shows strongly outside the neutral band.
      if (ph < 4 || ph > 8) {
        a += e.mass * 30;
        w += e.mass * 30;
      }
      continue;
    }
    double o = opacityOf(e);
    if (!(o > 0)) continue;
    double weight = weightOf(e, water);
    a += o * weight;
    w += weight;
  }
  double alpha = w > 0 ? a / w : 0;
  if (blenderOpen && alpha > 0.3 && alpha < 0.8) alpha = 0.8;
  return alpha;
}

uint32_t AverageColor::CalcColorGas(const std::vector<GasLook>& gases) {
  Sum sum;
  for (const GasLook& g : gases) {
    if (!g.chem || !(g.chem->getAlpha(g.temp) > 0)) continue;
    sum.add(g.chem->getColor(g.temp), g.mass);
  }
  return sum.mean();
}

double AverageColor::CalcAlphaGas(const std::vector<GasLook>& gases) {
  double a = 0, w = 0;
  for (const GasLook& g : gases) {
    if (!g.chem) continue;
    double o = g.chem->getAlpha(g.temp);
    if (!(o > 0)) continue;
    a += o * g.mass;
    w += g.mass;
  }
  return w > 0 ? a / w : 0;
}

}  // namespace mixora
