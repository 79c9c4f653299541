#include "liquid/AverageColor.h"

#include <algorithm>
#include <cmath>

#include "liquid/ConvertColor.h"
#include "liquid/pHer.h"

namespace mixora {

namespace {

bool isLitmus(const LiquidMass& e) { return e.soluted && e.chem->CName == "Litmus"; }


// Clear liquids (water, most solvents) are white at a low opacity: alone they show as
// themselves, but beside a coloured substance they only thin its opacity, they do not
// whiten its hue (a copper solution is blue, not pale steel).
bool colourless(uint32_t colour) {
  const RGB c = ConvertColor::HexToRGB(colour);
  return c.r >= 235 && c.g >= 235 && c.b >= 235;
}

// Litmus at a few grams in a beaker shows its table look; see-through, not a paint.
constexpr double kLitmusRef = 0.025, kLitmusAlpha = 0.6;

// The two other indicators of the library turn with the pH as litmus does. They absorb
// thousands of times more strongly than a coloured salt, so the little of them that
// dissolves colours a beaker.
struct IndicatorBand {
  double below;  // pH under which this band holds
  uint32_t colour;
  double alpha;  // 0: clear in this band
};
struct Indicator {
  const char* cname;
  double refConc;
  IndicatorBand bands[3];
};
constexpr Indicator kIndicators[] = {
    // Phenolphthalein: clear in acid and neutral water, pink from pH 8.2.
    {"C20H14O4", 1.5e-4, {{8.2, 0xFFFFFF, 0}, {100, 0xE0218A, 0.7}, {100, 0xE0218A, 0.7}}},
    // Methyl orange: red below 3.1, orange to 4.4, yellow above.
    {"C14H14N3NaO3S", 1.5e-3, {{3.1, 0xE0301E, 0.7}, {4.4, 0xF07820, 0.65}, {100, 0xF2C12E, 0.6}}},
};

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

uint32_t mix(uint32_t from, uint32_t to, double k) {
  const RGB a = ConvertColor::HexToRGB(from), b = ConvertColor::HexToRGB(to);
  return ConvertColor::RGBToHex(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k);
}

// The liquid as parts: the solution (water, the clear solvents and all that is dissolved
// in them) and each undissolved coloured liquid, which shows as it is.
struct Look {
  Sum hue;             // mass-weighted colour of the coloured parts
  Sum clear;           // and of the colourless ones
  double alpha = 0, weight = 0;  // mass-weighted opacity
  void part(uint32_t colour, double opacity, double mass, bool coloured) {
    (coloured ? hue : clear).add(colour, mass);
    alpha += opacity * mass;
    weight += mass;
  }
};

Look lookOf(const ChemList& entries, double path) {
  const double ph = pHer::getPh(entries);
  double total = 0;
  for (auto& ep : entries)
    if (ep->Life && ep->mass > 0) total += ep->mass;
  Look look;
  if (!(total > 0)) return look;
  path = std::max(path, 0.0);
  // The solution: its clear share and the dyes in it.
  double clearMass = 0, clearAlpha = 0, solMass = 0, strength = 0, transmitted = 1;
  Sum dye, clearHue;
  for (auto& ep : entries) {
    const LiquidMass& e = *ep;
    if (!e.Life || !(e.mass > 0)) continue;
    if (e.soluted) {
      solMass += e.mass;
      AverageColor::Dye d;
      if (!AverageColor::dyeOf(e, ph, d)) continue;
      const double s = e.mass / total / d.refConc * path;
      dye.add(d.colour, s);
      strength += s;
      transmitted *= std::pow(1 - std::clamp(d.alpha, 0.0, 0.99), s);
      continue;
    }
    const uint32_t c = e.chem->getColor(e.temp);
    const double o = e.chem->getAlpha(e.temp);
    if (!(o > 0)) continue;
    if (colourless(c)) {
      clearMass += e.mass;
      clearAlpha += o * e.mass;
      clearHue.add(c, e.mass);
      solMass += e.mass;
    } else {
      look.part(c, o, e.mass, true);
    }
  }
  if (Liquid::aquaRegiaIn(entries)) {
    // Nitrosyl chloride and chlorine tint it yellow, lightly.
    dye.add(AverageColor::kAquaRegia, 0.6);
    strength += 0.6;
  }
  if (solMass > 0 && (clearMass > 0 || strength > 0)) {
    const double waterAlpha = clearMass > 0 ? clearAlpha / clearMass : 0;
    if (strength > 0) {
      // A weak solution keeps most of the white; past a few times its reference it
      // grows dark, though never so dark that its hue is lost.
      uint32_t c = mix(clearMass > 0 ? clearHue.mean() : 0xFFFFFF, dye.mean(), 1 - std::exp(-3 * strength));
      if (strength > 3) {
        const RGB rgb = ConvertColor::HexToRGB(c);
        const double top = std::max({rgb.r, rgb.g, rgb.b});
        const double k = std::max(1 / (1 + 0.12 * (strength - 3)), top > 0 ? std::min(1.0, 105 / top) : 1.0);
        c = ConvertColor::RGBToHex(rgb.r * k, rgb.g * k, rgb.b * k);
      }
      look.part(c, 1 - (1 - waterAlpha) * transmitted, solMass, true);
    } else {
      look.part(clearHue.mean(), waterAlpha, solMass, false);
    }
  }
  return look;
}

}  // namespace

double AverageColor::refConcOf(double alpha) { return 6 * std::pow(10.0, 2 - 6 * alpha); }

bool AverageColor::dyeOf(const LiquidMass& e, double ph, Dye& out) {
  if (!e.soluted || !e.chem) return false;
  if (isLitmus(e)) {
    out = {ph < 4 ? kLitmusAcid : ph > 8 ? kLitmusBase : kLitmusNeutral, kLitmusAlpha, kLitmusRef};
    return true;
  }
  for (const Indicator& i : kIndicators) {
    if (e.chem->CName != i.cname) continue;
    const IndicatorBand* b = &i.bands[2];
    for (const IndicatorBand& band : i.bands)
      if (ph < band.below) {
        b = &band;
        break;
      }
    if (!(b->alpha > 0)) return false;
    out = {b->colour, b->alpha, i.refConc};
    return true;
  }
  const double a = e.chem->getSolAlpha();
  const uint32_t c = e.chem->getSolColor();
  if (!(a > 0) || colourless(c)) return false;
  out = {c, a, refConcOf(a)};
  return true;
}

uint32_t AverageColor::CalcColor(const ChemList& entries, double path) {
  const Look l = lookOf(entries, path);
  return l.hue.w > 0 ? l.hue.mean() : l.clear.mean();
}

double AverageColor::CalcAlpha(const ChemList& entries, bool blenderOpen, double path) {
  const Look l = lookOf(entries, path);
  double alpha = l.weight > 0 ? l.alpha / l.weight : 0;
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
