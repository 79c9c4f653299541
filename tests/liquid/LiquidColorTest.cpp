#include <cmath>

#include "LiquidFixtures.h"
#include "liquid/AverageColor.h"
#include "liquid/ConvertColor.h"
#include "liquid/pHer.h"

namespace mixora::liquidtest {
namespace {

using Colour = LiquidTest;

RGB rgb(uint32_t c) { return ConvertColor::HexToRGB(c); }

TEST(ConvertColorTest, PacksWholeChannelsAndUnpacks) {
  EXPECT_EQ(ConvertColor::RGBToHex(255, 0, 0), 0xFF0000u);
  EXPECT_EQ(ConvertColor::RGBToHex(12.99, 35.5, 254.999), 0x0C23FEu);
  EXPECT_EQ(ConvertColor::RGBToHex(0, 0, 0), 0u);
  RGB c = ConvertColor::HexToRGB(0x9933CC);
  EXPECT_EQ(c.r, 0x99);
  EXPECT_EQ(c.g, 0x33);
  EXPECT_EQ(c.b, 0xCC);
  EXPECT_EQ(ConvertColor::HexToRGB(0xFFABCDEF).r, 0xAB);  // bits above 23 are ignored
}

TEST_F(Colour, PhOfAcidsAndBases) {
  // In a litre of water: molar mass 10, so 1 g is 0.1 mol/L; base-10 logarithms.
  struct Add {
    const char* name;
    double grams;
    bool dissolved;
  };
  struct Case {
    std::vector<Add> adds;
    double ph;
  } cases[] = {
      {{}, 7},
      {{{"HA", 1, true}}, 1},                            // strong acid, 0.1 M
      {{{"HA", 0.1, true}}, 2},
      {{{"HB", 1, true}}, -std::log10(std::sqrt(0.1 * 0.0001))},  // weak acid: 2.5
      {{{"MOH", 1, true}}, 13},                          // strong base
      {{{"BOH", 1, true}}, 14 + std::log10(std::sqrt(0.1 * 0.0001))},  // weak base: 11.5
      // Mixtures: strong acid and base neutralise first; what is left decides.
      {{{"HA", 1, true}, {"MOH", 0.1, true}}, -std::log10(0.09)},
      {{{"HA", 0.1, true}, {"MOH", 1, true}}, 14 + std::log10(0.09)},
      {{{"HA", 1, true}, {"MOH", 1, true}}, 7},
      {{{"HA", 1, true}, {"HNO3", 1, true}}, -std::log10(0.2)},  // more acid, lower pH
      {{{"HA", 1, true}, {"HB", 1, true}}, -std::log10(0.1 + std::sqrt(1e-5))},
      {{{"HB", 1, true}, {"BOH", 1, true}}, 7},               // equal weak pair
      {{{"HA", 1, true}, {"MOH", 1, true}, {"HB", 1, true}}, 2.5},
      {{{"HA", 1e-6, true}}, 7 - std::log10((1e-7 + std::sqrt(1e-14 + 4e-14)) / 2 / 1e-7)},  // water's own ions count
      {{{"HA", 1, false}}, 7},                            // undissolved: none
      {{{"Salt", 1, true}}, 7},                           // neither
  };
  for (const Case& c : cases) {
    liquid->removeAllChem();
    liquid->addVolume(1000, chem("H2O"));
    std::string trace;
    for (const Add& a : c.adds) {
      if (a.dissolved) {
        liquid->addSoloVolume(a.grams, chem(a.name));
      } else {
        liquid->addVolume(a.grams, chem(a.name));
      }
      trace += std::string(a.name) + " ";
    }
    SCOPED_TRACE(trace);
    EXPECT_NEAR(pHer::getPh(*liquid), c.ph, 2e-3);
    EXPECT_NEAR(liquid->pH(), c.ph, 2e-3);
  }
  // Concentration, not amount: the same acid in a tenth of the water reads one lower.
  liquid->removeAllChem();
  liquid->addVolume(100, chem("H2O"));
  liquid->addSoloVolume(1, chem("HA"));
  EXPECT_NEAR(pHer::getPh(*liquid), 0, 2e-3);
  liquid->removeAllChem();
  EXPECT_EQ(pHer::getPh(*liquid), 7);  // nothing at all
}

TEST_F(Colour, EmptyIsBlackAndClear) {
  liquid->calcColor();
  EXPECT_EQ(liquid->color, 0u);
  EXPECT_EQ(liquid->colorAlpha, 0);
  EXPECT_EQ(AverageColor::CalcColor(liquid->chemList), 0u);
  EXPECT_EQ(AverageColor::CalcAlpha(liquid->chemList), 0);
}

TEST_F(Colour, FirstPourIntoEmptyVesselShowsAtOnce) {
  liquid->addVolume(20, chem("H2O"));
  liquid->calcColor();  // realVolume still 0 from the last volume step
  EXPECT_EQ(liquid->color, 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(liquid->colorAlpha, 0.1);
  // Grey keeps its own colour as the gradient's second colour.
  EXPECT_EQ(liquid->colorArray[1], 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(liquid->alphaArray[0], 0.1);
  EXPECT_DOUBLE_EQ(liquid->alphaArray[1], 0.01);
  EXPECT_DOUBLE_EQ(liquid->getBelowAlpha(), 0.1);
  EXPECT_EQ(liquid->colorArraySurface[0], 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(liquid->alphaArraySurface[1], 0.05);
}

TEST_F(Colour, ShiftedGradientColour) {
  liquid->addVolume(10, chem("Pale"));
  liquid->calcColor();
  EXPECT_EQ(liquid->color, 0xFAFAFFu);
  EXPECT_EQ(liquid->colorArray[1], 0xF0FFFFu);  // (240, 255, 255)
}

// The hue of a colour: 0 red, 120 green, 240 blue.
double hueOf(uint32_t colour) {
  const RGB c = rgb(colour);
  const double r = c.r, g = c.g, b = c.b, mx = std::max({r, g, b}), mn = std::min({r, g, b});
  if (mx == mn) return -1;
  if (mx == r) return std::fmod((g - b) / (mx - mn) * 60 + 360, 360);
  if (mx == g) return (b - r) / (mx - mn) * 60 + 120;
  return (r - g) / (mx - mn) * 60 + 240;
}
// How far a colour is from grey: 0 white or grey, 255 a pure hue.
int chroma(uint32_t colour) {
  const RGB c = rgb(colour);
  return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

TEST_F(Colour, LitmusIsSeeThroughInTheColourOfItsPh) {
  // 5 mL of litmus in 60 g of water: violet in neutral water, pink-red in acid,
  // blue in base, always see-through.
  struct Case {
    const char* add;
    uint32_t litmus;
  } cases[] = {{nullptr, AverageColor::kLitmusNeutral}, {"HA", AverageColor::kLitmusAcid}, {"MOH", AverageColor::kLitmusBase}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add ? c.add : "none");
    liquid->removeAllChem();
    liquid->addVolume(60, chem("H2O"));
    liquid->addVolume(5, chem("Litmus"));
    if (c.add) liquid->addSoloVolume(1, chem(c.add));
    const uint32_t got = AverageColor::CalcColor(liquid->chemList);
    EXPECT_NEAR(hueOf(got), hueOf(c.litmus), 8);
    EXPECT_GT(chroma(got), 80);
    const double a = AverageColor::CalcAlpha(liquid->chemList);
    EXPECT_GT(a, 0.35);
    EXPECT_LT(a, 0.8);
  }
  EXPECT_LT(hueOf(AverageColor::kLitmusAcid), 360);
  EXPECT_GT(hueOf(AverageColor::kLitmusAcid), 340);  // pink-red, not pure red
  // Blue just short of pure blue: the liquid eases towards it from violet and settles
  // in between, on a violet-blue.
  EXPECT_GT(hueOf(AverageColor::kLitmusBase), 225);
  EXPECT_LT(hueOf(AverageColor::kLitmusBase), 240);
}

TEST_F(Colour, DilutionPalesAndStrengthDeepensByAbsorbance) {
  // A blue salt in water: the same grams in six times the water absorb a sixth as much,
  // so the solution is markedly paler and more see-through; twice the salt, deeper.
  auto look = [&](double water, double salt, double path = 1) {
    liquid->removeAllChem();
    liquid->addVolume(water, chem("H2O"));
    liquid->addSoloVolume(salt, chem("BlueSalt"));
    return std::pair{AverageColor::CalcColor(liquid->chemList, path), AverageColor::CalcAlpha(liquid->chemList, false, path)};
  };
  const auto strong = look(25, 4), weak = look(150, 4), stronger = look(25, 8);
  EXPECT_GT(strong.second, 0.75);
  EXPECT_LT(weak.second, 0.55);
  EXPECT_GT(strong.second - weak.second, 0.3);  // not 0.70 to 0.53
  EXPECT_GT(chroma(strong.first), chroma(weak.first) + 30);  // the weak one is whiter
  EXPECT_NEAR(hueOf(weak.first), hueOf(strong.first), 10);   // but the same blue
  EXPECT_GT(stronger.second, strong.second);
  EXPECT_LT(stronger.second, 1);
  // Looking down through a deep layer: darker and more opaque than seen from the side.
  const auto side = look(150, 4, 1), down = look(150, 4, 3);
  EXPECT_GT(down.second, side.second + 0.15);
  EXPECT_GT(chroma(down.first), chroma(side.first));
  // Very strong, it darkens, though its hue stays to be seen.
  const auto ink = look(10, 40);
  const RGB c = rgb(ink.first);
  EXPECT_LT(std::max({c.r, c.g, c.b}), rgb(strong.first).b);
  EXPECT_GE(std::max({c.r, c.g, c.b}), 100);
  // Water alone still shows as itself; a colourless salt changes nothing.
  liquid->removeAllChem();
  liquid->addVolume(100, chem("H2O"));
  EXPECT_EQ(AverageColor::CalcColor(liquid->chemList), 0xFFFFFFu);
  liquid->addSoloVolume(10, chem("ClearSalt"));
  EXPECT_EQ(AverageColor::CalcColor(liquid->chemList), 0xFFFFFFu);
  EXPECT_NEAR(AverageColor::CalcAlpha(liquid->chemList), 0.1, 1e-9);
}

TEST_F(Colour, AquaRegiaPullsTowardsYellow) {
  liquid->addVolume(100, chem("H2O"));
  liquid->addSoloVolume(1, chem("HNO3"));
  EXPECT_EQ(AverageColor::CalcColor(liquid->chemList), 0xFFFFFFu);
  liquid->addSoloVolume(1, chem("HCl"));
  const uint32_t c = AverageColor::CalcColor(liquid->chemList);
  EXPECT_NEAR(hueOf(c), hueOf(AverageColor::kAquaRegia), 5);
  EXPECT_GT(chroma(c), 120);
  EXPECT_NEAR(AverageColor::CalcAlpha(liquid->chemList), 0.1, 0.02);  // a tint, still clear
}

TEST_F(Colour, BlenderCloudsMiddlingOpacity) {
  auto mix = [&](const char* a, double ma, const char* b, double mb) {
    ChemList list{std::make_shared<LiquidMass>(chem(a), ma, 25),
                  std::make_shared<LiquidMass>(chem(b), mb, 25)};
    return list;
  };
  struct Case {
    ChemList list;
    double plain, blended;
  } cases[] = {
      {mix("EtOH", 3, "EtOH", 0), 0.5, 0.8},
      {mix("EtOH", 3, "H2O", 5), 0.25, 0.25},
      {mix("Blue", 7, "EtOH", 3), 0.85, 0.85},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(AverageColor::CalcAlpha(c.list), c.plain, 1e-12);
    EXPECT_NEAR(AverageColor::CalcAlpha(c.list, true), c.blended, 1e-12);
  }
  // The liquid asks its blender hook.
  liquid->addVolume(3, chem("EtOH"));
  blending = true;
  liquid->calcColor();
  EXPECT_DOUBLE_EQ(liquid->colorAlpha, 0.8);
}

TEST_F(Colour, EasesChannelsAndOpacityTowardsTheMix) {
  liquid->addVolume(10, chem("Blue"));  // 0x0000FF at opacity 1
  liquid->calcVolume();
  liquid->color = 0xFF0000;
  liquid->colorAlpha = 0;
  std::vector<int> red, blue;
  std::vector<double> alpha;
  for (int f = 0; f < 300; ++f) {
    RGB c = rgb(liquid->color);
    red.push_back(c.r);
    blue.push_back(c.b);
    alpha.push_back(liquid->colorAlpha);
    EXPECT_EQ(c.g, 0);
    liquid->calcColor();
  }
  EXPECT_EQ(std::vector<int>(blue.begin(), blue.begin() + 5), (std::vector<int>{0, 12, 24, 35, 46}));
  EXPECT_EQ(std::vector<int>(red.begin(), red.begin() + 4), (std::vector<int>{255, 242, 229, 217}));
  EXPECT_EQ(blue.back(), 236);  // a 5 % step below 1 stops a rising channel
  EXPECT_EQ(red.back(), 2);     // a falling one keeps going until within 2
  EXPECT_NEAR(alpha[1], 0.05, 1e-12);
  EXPECT_NEAR(alpha[2], 0.0975, 1e-12);
  EXPECT_NEAR(alpha.back(), 1, 0.01 / 0.95 + 1e-9);
  EXPECT_GT(alpha.back(), 0.98);

  // A thin film aims at a tenth of the opacity.
  liquid->realVolume = 3;
  for (int f = 0; f < 300; ++f) liquid->calcColor();
  EXPECT_NEAR(liquid->colorAlpha, 0.1, 0.011);
}

TEST(AverageColorGasTest, MassWeightedOverVisibleGases) {
  ChemRow blueRow("Blue", "Gas", "Blue", "Blue", 100, -100, -50);
  blueRow.set(Chem::kColor3, "0x0000FF").set(Chem::kAlpha3, "1");
  ChemRow steamRow("Steam", "Gas", "Steam", "Steam", 18, 0, 100);
  steamRow.set(Chem::kColor2, "0x000000").set(Chem::kAlpha2, "0");
  steamRow.set(Chem::kColor3, "0xFFFFFF").set(Chem::kAlpha3, "0.1");
  auto fields = [](const ChemRow& r) {
    std::vector<std::string> f;
    for (int c = 2; c <= Chem::kColumns; ++c) f.push_back(r.cols.at(c));
    return f;
  };
  Chem blue(fields(blueRow), "en"), steam(fields(steamRow), "en");
  using G = AverageColor::GasLook;
  std::vector<G> gases{{&blue, 1, 25}, {&steam, 3, 150}, {&steam, 100, 50}};  // last is clear
  RGB c = ConvertColor::HexToRGB(AverageColor::CalcColorGas(gases));
  EXPECT_EQ(c.r, 191);
  EXPECT_EQ(c.g, 191);
  EXPECT_EQ(c.b, 255);
  EXPECT_NEAR(AverageColor::CalcAlphaGas(gases), (1 + 0.3) / 4, 1e-12);
  EXPECT_EQ(AverageColor::CalcColorGas({}), 0u);
  EXPECT_EQ(AverageColor::CalcAlphaGas({{&steam, 5, 50}}), 0);
}

}  // namespace
}  // namespace mixora::liquidtest
