#include "liquid/AverageColor.h"

#include <cmath>

#include "liquid/ConvertColor.h"
#include "liquid/pHer.h"

namespace mixora {

namespace {

bool isLitmus(const LiquidMass& e) { return e.soluted && e.chem->CName == "Litmus"; }

double opacityOf(const LiquidMass& e) {
  return e.soluted ? e.chem->getSolAlpha() : e.chem->getAlpha(e.temp);
}

// What a coloured solution lends the liquid's opacity: the vessel is dark behind it, so
// even a pale one must not let the dark through as grey.
double shownOpacity(const LiquidMass& e) {
  const double o = opacityOf(e);
  return e.soluted && o > 0 ? 0.4 + 0.6 * o : o;
}

// A dissolved substance tints by its strength per gram, set by its dissolved opacity on
// a scale of powers of ten: 0.5 weighs 10 g of water per gram, 0.7 about 160, 0.85
// about 1,300 (permanganate, which a tenth of a gram turns deep purple). Colourless
// water weighs its own mass, so how much is dissolved still decides how deep it looks.
double weightOf(const LiquidMass& e, const LiquidMass*) {
  if (!e.soluted) return e.mass;
  return e.mass * std::pow(10.0, 6 * e.chem->getSolAlpha() - 2);
}

// Litmus is a strong dye: its colour rules the liquid at any sensible dose, and it shows
// violet, not clear, between its red and its blue.
constexpr double kLitmusWeight = 300, kLitmusNeutralAlpha = 0.75;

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

// Clear liquids (water, most solvents) are white at a low opacity: alone they show as
// themselves, but beside a coloured substance they only thin its opacity, they do not
// whiten its hue (a copper solution is blue, not pale steel).
bool colourless(uint32_t colour) {
  const RGB c = ConvertColor::HexToRGB(colour);
  return c.r >= 235 && c.g >= 235 && c.b >= 235;
}

// The two other indicators of the library turn with the pH as litmus does, but barely
// dissolve, so each gram of them tints as strongly as a few thousand grams of water.
struct IndicatorBand {
  double below;  // pH under which this band holds
  uint32_t colour;
  double alpha;  // 0: clear in this band
};
struct Indicator {
  const char* cname;
  double weight;  // per gram
  IndicatorBand bands[3];
};
constexpr Indicator kIndicators[] = {
    // Phenolphthalein: clear in acid and neutral water, pink from pH 8.2.
    {"C20H14O4", 5000, {{8.2, 0xFFFFFF, 0}, {100, 0xE0218A, 0.85}, {100, 0xE0218A, 0.85}}},
    // Methyl orange: red below 3.1, orange to 4.4, yellow above.
    {"C14H14N3NaO3S", 3000, {{3.1, 0xE0301E, 0.85}, {4.4, 0xF07820, 0.8}, {100, 0xF2C12E, 0.7}}},
};
const IndicatorBand* indicatorBand(const LiquidMass& e, double ph, double& weight) {
  if (!e.soluted) return nullptr;
  for (const Indicator& i : kIndicators) {
    if (e.chem->CName != i.cname) continue;
    weight = e.mass * i.weight;
    for (const IndicatorBand& b : i.bands)
      if (ph < b.below) return &b;
    return &i.bands[2];
  }
  return nullptr;
}

}  // namespace

uint32_t AverageColor::CalcColor(const ChemList& entries) {
  double ph = pHer::getPh(entries);
  const LiquidMass* water = Liquid::waterOf(entries);
  Sum sum, clear;
  for (auto& ep : entries) {
    const LiquidMass& e = *ep;
    if (!e.Life) continue;
    if (isLitmus(e)) {
      uint32_t c = ph < 4 ? kLitmusAcid : ph > 8 ? kLitmusBase : kLitmusNeutral;
      sum.add(c, e.mass * kLitmusWeight);
      continue;
    }
    double iw = 0;
    if (const IndicatorBand* b = indicatorBand(e, ph, iw)) {
      if (b->alpha > 0) sum.add(b->colour, iw);
      continue;
    }
    if (!(opacityOf(e) > 0)) continue;
    uint32_t c = e.soluted ? e.chem->getSolColor() : e.chem->getColor(e.temp);
    (colourless(c) ? clear : sum).add(c, weightOf(e, water));
  }
  if (Liquid::aquaRegiaIn(entries)) sum.add(kAquaRegia, 100);
  return sum.w > 0 ? sum.mean() : clear.mean();
}

double AverageColor::CalcAlpha(const ChemList& entries, bool blenderOpen) {
  double ph = pHer::getPh(entries);
  const LiquidMass* water = Liquid::waterOf(entries);
  double a = 0, w = 0;
  for (auto& ep : entries) {
    const LiquidMass& e = *ep;
    if (!e.Life) continue;
    if (isLitmus(e)) {
      a += e.mass * kLitmusWeight * (ph < 4 || ph > 8 ? 1 : kLitmusNeutralAlpha);
      w += e.mass * kLitmusWeight;
      continue;
    }
    double iw = 0;
    if (const IndicatorBand* b = indicatorBand(e, ph, iw)) {
      if (b->alpha > 0) {
        a += b->alpha * iw;
        w += iw;
      }
      continue;
    }
    double o = shownOpacity(e);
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
