// The classic demonstrations a teacher tries first, run as a student would through
// the headless app, on three phones (the two usual sizes and the smallest device
// factor), each checked for what a student must see: the liquid's colour, the lumps
// that form, the gases that rise, the temperature change.
//
// A demonstration is a script of the driver's commands with checks between them:
//   expect band B[|B2]      the liquid reads as one of these colours
//   expect lump NAME [B]    a lump of NAME lies in the vessel (of colour B)
//   expect nolump NAME      no lump of NAME is left
//   expect lumps NAME G     the lumps of NAME weigh at least G grams together
//   expect gas NAME         NAME is in the gas layer above the liquid
//   expect nogas NAME
//   expect solute NAME      NAME is dissolved in the liquid
//   expect warmer A B       the water is A to B °C warmer than at the last "mark"
//   expect lumpcolder NAME D   a lump of NAME is at least D °C below room temperature
//   within MS               run up to MS of lab time until the checks after it hold
//   mark                    remember the water's temperature
//   flame N                 the lit flame over the gases for N frames
//   heat H N                the heat source under the liquid (H per frame) for N frames
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/main.h"
#include "chem/Ledger.h"
#include "matter/Inventory.h"
#include "matter/LumpRegistry.h"
#include "chem/Chem.h"
#include "headless/HeadlessApp.h"
#include "liquid/ConvertColor.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/Mass.h"
#include "matter/Reacter.h"
#include "support/Lab.h"

using namespace mixora;

namespace {

struct Size {
  int w, h;
  const char* name;
};
const Size kSizes[] = {{750, 1334, "750x1334"}, {1242, 2208, "1242x2208"}, {640, 960, "640x960_smallest"}};

struct Demo {
  const char* name;
  const char* script;  // lines separated by ';'
};

// Litmus: 5 mL into 60 mL of water first.
#define LITMUS "pour H2O 60;pour Litmus 5;"

const Demo kDemos[] = {
    // Litmus in acids, bases and salts, by the band of their real pH.
    {"LitmusInWaterIsViolet", LITMUS "within 4000;expect band violet"},
    {"LitmusInHydrochloricAcid", LITMUS "pour HCl 5;within 4000;expect band red"},
    {"LitmusInSulfuricAcid", LITMUS "pour H2SO4 5;within 4000;expect band red"},
    {"LitmusInNitricAcid", LITMUS "pour HNO3 5;within 4000;expect band red"},
    {"LitmusInAceticAcid", LITMUS "pour CH3COOH 10;within 4000;expect band red"},
    {"LitmusInSodiumHydroxide", LITMUS "pour NaOH 5;within 4000;expect band blue"},
    {"LitmusInPotassiumHydroxide", LITMUS "pour KOH 5;within 4000;expect band blue"},
    {"LitmusInAmmonia", LITMUS "pour NH3 10;within 4000;expect band blue"},
    {"LitmusInSodiumCarbonate", LITMUS "lump Na2CO3 1.96 300 700;within 6000;expect band blue"},
    {"LitmusInSodiumHydrogenCarbonate", LITMUS "lump NaHCO3 1.96 300 700;within 6000;expect band blue"},
    {"LitmusInSodiumAcetate", LITMUS "lump CH3COONa 1.96 300 700;within 6000;expect band blue"},
    {"LitmusInLimewater", LITMUS "lump CaOH2 1.47 300 700;within 6000;expect band blue"},
    {"LitmusInAmmoniumChloride", LITMUS "lump NH4Cl 1.96 300 700;within 6000;expect band violet"},
    {"LitmusInSalt", LITMUS "lump NaCl 1.96 300 700;within 6000;expect band violet"},
    {"LitmusInHydrogenPeroxide", LITMUS "pour H2O2 10;within 4000;expect band violet"},
    {"LitmusInBoricAcid", LITMUS "lump H3BO3 1.47 300 700;within 6000;expect band violet"},
    // Neutralisation: red, then purple at the equivalence, then blue with more base.
    {"NeutralisationRedPurpleBlue",
     LITMUS "pour HCl 4;within 3000;expect band red;pour NaOH 4.39;within 40000;expect band violet;"
            "pour NaOH 3;within 20000;expect band blue"},
    // Metals in water and acid.
    {"SodiumInWater", LITMUS "lump Na 0.98 375 600;within 120000;expect gas H2;expect solute NaOH;expect band blue"},
    {"PotassiumInWater", LITMUS "lump K 0.98 375 600;within 60000;expect gas H2;expect solute KOH;expect band blue"},
    {"LithiumInWater", "pour H2O 60;lump Li 0.98 375 600;within 240000;expect gas H2;expect solute LiOH"},
    {"MagnesiumInHydrochloricAcid",
     "pour H2O 100;pour HCl 10;wait 2000;mark;lump Mg 0.98 375 700;within 600000;expect nolump Mg;expect gas H2;"
     "expect solute MgCl2;expect warmer 20 60"},
    {"ZincInHydrochloricAcid",
     "pour H2O 60;pour HCl 10;lump Zn 1.47 375 700;within 600000;expect gas H2;expect solute ZnCl2"},
    {"HydrogenPopsUnderTheFlame",
     "pour H2O 60;pour HCl 10;lump Mg 0.98 375 700;within 300000;expect gas H2;flame 20;expect nogas H2"},
    {"ChalkInAcidGivesOffCarbonDioxide",
     "pour H2O 60;pour HCl 10;lump CaCO3 1.96 375 700;within 120000;expect gas CO2;expect solute CaCl2"},
    // Precipitates in their colours.
    {"SilverChloride", "pour H2O 60;pour AgNO3 6;lump NaCl 1.47 375 700;within 8000;expect lump AgCl white"},
    {"SilverIodide", "pour H2O 60;pour AgNO3 6;pour KI 6;within 8000;expect lump AgI yellow"},
    {"SilverBromide", "pour H2O 60;pour AgNO3 6;lump KBr 1.47 375 700;within 8000;expect lump AgBr white|yellow"},
    {"CopperHydroxide", "pour H2O 60;lump CuSO4 1.96 375 700;wait 3000;pour NaOH 4;within 8000;expect lump CuOH2 blue"},
    {"LeadIodide", "pour H2O 60;pour PbNO32 6;pour KI 6;within 8000;expect lump PbI2 yellow"},
    {"LeadChromate", "pour H2O 60;pour PbNO32 6;pour K2CrO4 6;within 8000;expect lump PbCrO4 yellow|orange"},
    {"IronHydroxide", "pour H2O 60;pour FeCl3 6;pour NaOH 6;within 8000;expect lump FeOH3 red|orange"},
    {"ThiosulfateAndAcidCloudWithSulfur", "pour H2O 60;pour HCl 10;pour Na2S2O3 10;within 40000;expect lump S yellow;"
                                          "expect solute SO2"},
    {"ChalkDecomposesToLime", "lump CaCO3 2.94 375 300 900;within 40000;expect lump CaO white;expect gas CO2"},
    // A metal displacing another from its salt.
    {"ZincDisplacesCopper",
     "pour H2O 60;lump CuSO4 1.96 375 700;within 3000;expect band blue;lump Zn 2.45 375 700;within 300000;expect lump Cu orange|red;"
     "expect solute ZnSO4"},
    {"IronDisplacesCopper", "pour H2O 60;lump CuSO4 1.96 375 700;wait 3000;lump Fe 2.45 375 700;within 300000;expect lump Cu orange|red"},
    {"CopperDisplacesSilver",
     "pour H2O 60;pour AgNO3 10;lump Cu 1.96 375 700;within 600000;expect lump Ag white|grey;expect solute CuNO32"},
    {"CopperInNitricAcid",
     "pour H2O 40;pour HNO3 20;lump Cu 1.47 375 700;within 30000;expect band blue;expect gas NO2"},
    // Dissolving to saturation and boiling off to crystals.
    {"SaltToSaturationThenCrystals",
     "pour H2O 10;lump NaCl 5.88 375 700;within 6000;expect lump NaCl;expect solute NaCl;heat 5 300;heat 5 1500;"
     "expect lump NaCl"},
    // Heats of solution and neutralisation.
    {"SodiumHydroxideWarms", "pour H2O 41;mark;pour NaOH 10;wait 3000;expect warmer 15 22"},
    {"SulfuricAcidWarms", "pour H2O 41;mark;pour H2SO4 10;wait 3000;expect warmer 15 22"},
    {"CalciumChlorideWarms", "pour H2O 50;mark;lump CaCl2 4.998 375 700;wait 6000;expect warmer 12 22"},
    {"AmmoniumNitrateCools", "pour H2O 50;mark;lump NH4NO3 4.998 375 700;wait 6000;expect warmer -9 -5"},
    // A shelf solution poured on its own stays at room temperature; water onto the acid warms.
    // A precipitate weighs what the equation gives (4.22 g of AgCl from 5 g of AgNO3, 6.94 g
    // of PbI2 from 5 g of Pb(NO3)2), less at most one gathering of a lump's least size.
    {"SilverChlorideKeepsItsMass", "pour H2O 60;pour AgNO3 10;lump NaCl 3 375 700;wait 8000;expect lumps AgCl 3.4"},
    {"LeadIodideKeepsItsMass", "pour H2O 60;pour PbNO32 10;pour KI 10;wait 5000;expect lumps PbI2 6.1"},
    {"HydrochloricAcidPouredAloneStaysCool", "pour HCl 50;wait 3000;expect warmer -1 1"},
    {"SaltSolutionIntoWaterStaysCool", "pour H2O 50;mark;pour FeCl3 20;wait 3000;expect warmer -1 1"},
    {"WaterOntoSulfuricAcidWarms", "pour H2SO4 10;wait 1000;mark;pour H2O 41;wait 3000;expect warmer 15 22"},
    {"NeutralisationWarms", "pour H2O 60;pour HCl 4;wait 2000;mark;pour NaOH 4.39;wait 40000;expect warmer 5 30"},
    {"BariumHydroxideAndAmmoniumChlorideChill",
     "lump BaOH28H2O 4.9 375 1000;lump NH4Cl 2.94 375 800;within 30000;expect gas NH3;expect lumpcolder BaOH28H2O 3"},
    // Indicators.
    {"PhenolphthaleinPinkInBase", "pour H2O 60;lump C20H14O4 0.98 375 700;wait 3000;pour NaOH 5;within 5000;expect band pink"},
    {"PhenolphthaleinClearInAcid", "pour H2O 60;lump C20H14O4 0.98 375 700;wait 3000;pour HCl 5;within 5000;expect band clear"},
    {"MethylOrangeRedInAcid", "pour H2O 60;lump C14H14N3NaO3S 0.98 375 700;wait 3000;pour HCl 5;within 5000;expect band red"},
    {"MethylOrangeYellowInWater", "pour H2O 60;lump C14H14N3NaO3S 0.98 375 700;within 5000;expect band yellow|orange"},
    {"StarchIodineBlueBlack", "pour H2O 60;lump C6H10O5 0.98 375 700;wait 3000;lump I2 0.98 375 700;within 8000;expect band dark"},
    // Dissolved colours.
    {"PermanganateDeepPurple", "pour H2O 100;lump KMnO4 0.735 375 700;within 6000;expect band violet"},
    {"CopperSulfateBlue", "pour H2O 80;lump CuSO45H2O 4.9 375 700;within 6000;expect band blue"},
    {"DichromateOrange", "pour H2O 100;lump K2Cr2O7 1.47 375 700;within 6000;expect band orange"},
    {"NickelGreen", "pour H2O 100;lump NiSO4 1.96 375 700;within 6000;expect band green"},
    {"IronThreeYellowBrown", "pour H2O 100;pour FeCl3 5;within 5000;expect band orange|yellow"},
    {"CobaltPink", "pour H2O 100;pour CoCl2 5;within 5000;expect band pink"},
    {"BlueDyeVivid", "pour H2O 100;pour Blue 3;within 5000;expect band blue"},
    // Burning and heating.
    {"ThermiteMakesIron", "lump Fe2O3 1.96 375 1100 1100;lump Al 1.47 375 1000;within 6000;expect lump Fe;expect lump Al2O3"},
    {"BurningMagnesiumLeavesWhiteOxide", "lump Mg 1.47 375 300 700;within 30000;expect lump MgO white"},
    {"CopperCarbonateTurnsBlack", "lump CuCO3 1.96 375 300 400;within 30000;expect lump CuO dark;expect gas CO2"},
    {"PeroxideWithManganeseDioxideGivesOxygen",
     "pour H2O 40;pour H2O2 20;lump MnO2 0.98 375 700;within 20000;expect lump MnO2;expect gas O2"},
};

// The colour a student would name for a liquid (or a lump's colour at full opacity).
std::string bandOf(uint32_t colour, double alpha) {
  const RGB c = ConvertColor::HexToRGB(colour);
  const double r = c.r, g = c.g, b = c.b;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  if (mx < 90) return "dark";
  if (alpha < 0.25 || mx - mn < 40) return mx > 200 ? (alpha < 0.25 ? "clear" : "white") : "grey";
  double h;
  if (mx == r) h = std::fmod((g - b) / (mx - mn) * 60 + 360, 360);
  else if (mx == g) h = (b - r) / (mx - mn) * 60 + 120;
  else h = (r - g) / (mx - mn) * 60 + 240;
  if (h < 15 || h >= 340) return "red";
  if (h < 42) return "orange";
  if (h < 70) return "yellow";
  if (h < 165) return "green";
  if (h < 255) return "blue";
  if (h < 305) return "violet";
  return "pink";
}

bool oneOf(const std::string& got, const std::string& alternatives) {
  std::stringstream s(alternatives);
  std::string a;
  while (std::getline(s, a, '|'))
    if (a == got) return true;
  return false;
}

struct Run : ::testing::TestWithParam<std::tuple<Size, Demo>> {
  std::string storage = fresh::uniqueStorage("demo");
  std::unique_ptr<headless::HeadlessApp> app;
  double marked = 25;
  double pendingWithin = 0;

  void SetUp() override {
    std::filesystem::remove(storage);
    headless::Options o;
    o.storage = storage;
    o.render = false;
    o.width = std::get<0>(GetParam()).w;
    o.height = std::get<0>(GetParam()).h;
    app = std::make_unique<headless::HeadlessApp>(o);
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove(storage);
  }

  static std::vector<std::shared_ptr<Mass>> lumps(const std::string& name) {
    std::vector<std::shared_ptr<Mass>> out;
    for (auto& [key, m] : main::instance->lab.lumps->MassLib)
      if (m && m->Life && m->chem && m->chem->CName == name && m->getMass() > 0) out.push_back(m);
    return out;
  }
  static double waterTemp() {
    const LiquidMass* w = main::instance->lab.MainLiquid ? main::instance->lab.MainLiquid->getWater() : nullptr;
    return w ? w->temp : NAN;
  }
  static std::string contents() {
    std::ostringstream s;
    s << "liquid:";
    for (auto& e : main::instance->lab.MainLiquid->chemList)
      s << " " << e->chem->CName << (e->soluted ? "(aq)" : "") << "=" << e->mass << "g@" << e->temp;
    s << "; gas:";
    for (auto& g : main::instance->lab.MainGas->chemList)
      if (!g->isAir()) s << " " << g->chem->CName << "=" << g->getMass();
    s << "; lumps:";
    for (auto& [key, m] : main::instance->lab.lumps->MassLib)
      if (m && m->Life && m->chem) s << " " << m->chem->CName << "=" << m->getMass() << "@" << m->temp;
    return s.str();
  }

  // Whether a check holds now; `why` says what was seen when it does not.
  bool holds(const std::string& line, std::string& why) {
    std::istringstream in(line);
    std::string cmd, what, name, extra;
    in >> cmd >> what;
    const Liquid& l = *main::instance->lab.MainLiquid;
    why = line + "\n" + contents();
    if (what == "band") {
      in >> name;
      const std::string got = bandOf(l.color, l.colorAlpha);
      char hex[16];
      std::snprintf(hex, sizeof hex, "#%06X", l.color);
      why = line + ": reads " + got + " (" + hex + " at " + std::to_string(l.colorAlpha) + ")\n" + contents();
      return oneOf(got, name);
    }
    if (what == "lump") {
      in >> name >> extra;
      auto found = lumps(name);
      if (found.empty()) return false;
      if (extra.empty()) return true;
      const std::string got = bandOf(found[0]->chem->Color1, 1);
      why = line + ": " + name + " looks " + got;
      return oneOf(got, extra);
    }
    if (what == "lumps") {
      double least = 0;
      in >> name >> least;
      double sum = 0;
      for (auto& m : lumps(name)) sum += m->getMass();
      why = line + ": " + std::to_string(sum) + " g";
      return sum >= least;
    }
    if (what == "nolump") {
      in >> name;
      return lumps(name).empty();
    }
    if (what == "gas" || what == "nogas") {
      in >> name;
      auto g = main::instance->lab.MainGas->find(name);
      const bool there = g && g->getMass() > 0;
      return there == (what == "gas");
    }
    if (what == "solute") {
      in >> name;
      for (auto& e : l.chemList)
        if (e->soluted && e->chem->CName == name) return true;
      return false;
    }
    if (what == "warmer") {
      double lo = 0, hi = 0;
      in >> lo >> hi;
      const double d = waterTemp() - marked;
      return d >= lo && d <= hi;
    }
    if (what == "lumpcolder") {
      double by = 0;
      in >> name >> by;
      for (auto& m : lumps(name))
        if (m->temp <= 25 - by) return true;
      return false;
    }
    why = "unknown check: " + line;
    return false;
  }

  void step(const std::string& raw) {
    std::string line = raw;
    while (!line.empty() && line.front() == ' ') line.erase(line.begin());
    if (line.empty()) return;
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "expect") {
      std::string why;
      EXPECT_TRUE(holds(line, why)) << why;
    } else if (cmd == "within") {
      // Up to MS of lab time, until every check that follows holds (a student watches
      // until it happens; the time is the longest the smallest phone needs).
      double ms = 0;
      in >> ms;
      pendingWithin = ms;
    } else if (cmd == "mark") {
      marked = waterTemp();
    } else if (cmd == "flame") {
      int n = 0;
      in >> n;
      for (int i = 0; i < n; ++i) {
        Reacter::DetectGasGasReaction();
        app->frames(1);
      }
    } else if (cmd == "heat") {
      double h = 0;
      int n = 0;
      in >> h >> n;
      for (int i = 0; i < n; ++i) {
        main::instance->lab.MainLiquid->addThermal(h);
        app->frames(1);
      }
    } else if (cmd == "lump") {
      // Places are written for 750 × 1334; other screens get the same spot.
      std::string name, rest;
      double g = 0, x = 0, y = 0;
      in >> name >> g >> x >> y;
      std::getline(in, rest);
      std::ostringstream scaled, out;
      scaled << "lump " << name << " " << g << " " << x * std::get<0>(GetParam()).w / 750 << " "
             << y * std::get<0>(GetParam()).h / 1334 << rest;
      app->command(scaled.str(), out);
    } else {
      std::ostringstream out;
      app->command(line, out);
    }
  }
};

TEST_P(Run, StudentSeesIt) {
  app->waitMs(3000);  // past the welcome
  const Demo& d = std::get<1>(GetParam());
  std::stringstream script(d.script);
  std::vector<std::string> lines;
  for (std::string line; std::getline(script, line, ';');) {
    while (!line.empty() && line.front() == ' ') line.erase(line.begin());
    lines.push_back(line);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    step(lines[i]);
    if (pendingWithin <= 0) continue;
    size_t end = i + 1;
    while (end < lines.size() && lines[end].rfind("expect ", 0) == 0) ++end;
    auto allHold = [&] {
      std::string why;
      for (size_t k = i + 1; k < end; ++k)
        if (!holds(lines[k], why)) return false;
      return true;
    };
    for (double waited = 0; waited < pendingWithin && !allHold(); waited += 250) app->waitMs(250);
    pendingWithin = 0;
  }
  // Whatever happened, nothing was made or lost.
  const Lab& lab = main::instance->lab;
  const Ledger::Grams inflow = lab.ledger->scale();
  for (auto& [el, grams] : lab.ledger->balance(inventory(lab))) {
    auto it = inflow.find(el);
    EXPECT_LE(std::fabs(grams), std::max(0.005 * (it == inflow.end() ? 0 : it->second), 0.01)) << el;
  }
}

std::string nameOf(const ::testing::TestParamInfo<std::tuple<Size, Demo>>& info) {
  return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Classics, Run, ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::ValuesIn(kDemos)),
                         nameOf);

}  // namespace
