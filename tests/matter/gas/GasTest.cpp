// The gas layer: the air, adding and heating gases, escape, and the veil's colour.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/Macro.h"
#include "app/Window.h"
#include "app/main.h"
#include "chem/ChemFixtures.h"
#include "device/Ameter.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "liquid/ConvertColor.h"
#include "matter/Gas.h"
#include "matter/GasReagent.h"
#include "matter/GasWisps.h"
#include "cairo/CairoCanvas.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "support/Fresh.h"

using namespace mixora;
using mixora::testing::ChemRow;

namespace {

// A Gas layer on a small table of its own: colourless air plus a red, a blue and a clear gas, with
// round numbers so that masses, heat and opacity can be worked out by hand. Gas::lidLock,
// Ameter::angle and the chemical table are statics shared with other tests, so they are put back
// afterwards.
class GasTest : public ::testing::Test {
 protected:
  // Also called in the middle of a test to start over, so it has to replace both the table and the
  // gas. The table must be installed before init, which fills in the air from it.
  void SetUp() override {
    fresh::freshStatics();
    Database::reset();
    Gas::lidLock = nullptr;
    Window::setSize(750, 1334);
    std::vector<std::string> rows;
    // Air as in the shipped table: colourless.
    for (const char* a : {"O2", "N2"}) {
      ChemRow r(a, "Gas", a, a, 32, -218, -183);
      r.set(Chem::kKH, "1000").set(Chem::kAlpha3, "0");
      rows.push_back(r.line());
    }
    ChemRow red("Rd", "Gas", "Red gas", "Rd", 70, -100, -30);
    red.set(Chem::kColor3, "0xFF0000").set(Chem::kAlpha3, "0.5").set(Chem::kKH, "500");
    rows.push_back(red.line());
    ChemRow blue("Bl", "Gas", "Blue gas", "Bl", 46, -11, 21);
    blue.set(Chem::kColor3, "0x0000FF").set(Chem::kAlpha3, "0.3");
    rows.push_back(blue.line());
    ChemRow clear("Cl", "Gas", "Clear gas", "Cl", 2, -259, -253);
    clear.set(Chem::kColor3, "0x00FF00").set(Chem::kAlpha3, "0");
    rows.push_back(clear.line());
    Database::installChemicals(mixora::testing::table(mixora::testing::chemHeader(), rows));
    gas = std::make_shared<Gas>();
    gas->init();
  }
  void TearDown() override {
    // The layer goes first, while the table its gases were made from is still installed.
    gas.reset();
    Gas::lidLock = nullptr;
    Database::reset();
    Ameter::reset();
    Window::setSize(1000, 1000);
  }
  const Chem* chem(const char* n) { return Database::GetChem(n); }
  // Null once the gas has left the layer. A pointer fetched earlier stays usable, which lets the
  // tests look at a gas after it has gone.
  std::shared_ptr<GasMass> get(const char* n) { return gas->find(n); }
  std::vector<std::string> names() {
    std::vector<std::string> v;
    for (auto& g : gas->chemList) v.push_back(g->name());
    return v;
  }
  std::shared_ptr<Gas> gas;
};

TEST_F(GasTest, InitFillsTheAirAndAirNeverChanges) {
  EXPECT_EQ(names(), (std::vector<std::string>{"O2", "N2"}));
  EXPECT_EQ(gas->alpha, 0);
  EXPECT_EQ(gas->talpha, 0);
  EXPECT_FALSE(gas->mouseEnabled);
  auto o2 = get("O2");
  // This would finish off another gas. Air ignores addMass, setMass and addGas alike, so reactions
  // cannot use it up or pile it up.
  o2->addMass(-99999);
  o2->setMass(0);
  o2->addMass(5);
  gas->addGas(chem("O2"), 10);
  EXPECT_EQ(o2->getMass(), 99999);
  EXPECT_TRUE(o2->Life);
  EXPECT_EQ(names(), (std::vector<std::string>{"O2", "N2"}));
  // Its temperature follows heat all the same: 11 × 1000 × 1000 / 1000 / 99999.
  gas->addThermal(11);
  EXPECT_NEAR(o2->getTemp(), 25 + 11e3 / 99999.0, 1e-9);
}

TEST_F(GasTest, AddGasEntersWithTenThenAddsTheAmount) {
  gas->addGas(chem("Rd"), 10);
  gas->addGas(chem("Rd"), 10);
  EXPECT_EQ(get("Rd")->getMass(), 20);
  // A small product amount still makes a whole new gas; more of it adds as given.
  gas->addGas(chem("Bl"), 0.5);
  EXPECT_EQ(get("Bl")->getMass(), 10);
  EXPECT_EQ(get("Bl")->getTemp(), 25);
  gas->addGas(chem("Bl"), 0.5);
  EXPECT_EQ(get("Bl")->getMass(), 10.5);
  // Amounts of 0.01 or less add nothing; no chemical adds nothing.
  gas->addGas(chem("Cl"), Macro::MIN_GAS_MASS);
  gas->addGas(chem("Bl"), 0.01);
  gas->addGas(nullptr, 10);
  EXPECT_EQ(names(), (std::vector<std::string>{"O2", "N2", "Rd", "Bl"}));
  EXPECT_EQ(get("Bl")->getMass(), 10.5);
}

TEST_F(GasTest, AGasBelowTheMinimumLeavesTheLayer) {
  gas->addGas(chem("Rd"), 10);
  gas->addGas(chem("Bl"), 10);
  auto rd = get("Rd");
  // 10 − 9.995 leaves 0.005, under the minimum of 0.01: the mass is cleared to 0 rather than kept,
  // and the gas drops out of the layer's list.
  rd->addMass(-9.995);
  EXPECT_FALSE(rd->Life);
  EXPECT_EQ(rd->getMass(), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"O2", "N2", "Bl"}));
  auto bl = get("Bl");
  // The two bounds differ: a mass of exactly 0.01 survives, while adding an amount of 0.01 does
  // nothing.
  bl->setMass(0.01);  // at the minimum it stays
  EXPECT_TRUE(bl->Life);
  bl->setMass(0);
  EXPECT_EQ(names(), (std::vector<std::string>{"O2", "N2"}));
  // Setting it again after it has gone changes nothing and does not fail.
  bl->setMass(0);
  EXPECT_FALSE(bl->Life);
  // Adding the same gas again makes a fresh one.
  gas->addGas(chem("Bl"), 3);
  EXPECT_EQ(get("Bl")->getMass(), 10);
}

TEST_F(GasTest, HeatIsCappedAtOneDegreeUpwardsOnly) {
  gas->addGas(chem("Rd"), 10);
  auto rd = get("Rd");
  rd->addThermal(2);  // 2 × 1000 / 500 / 10
  EXPECT_NEAR(rd->getTemp(), 25.4, 1e-12);
  gas->addThermal(11);
  // The layer hands heat on 1000 times larger, so 11 would mean 11 × 1000 × 1000 / 500 / 10 = 2200
  // degrees; the cap lets 1 through.
  EXPECT_NEAR(rd->getTemp(), 26.4, 1e-12);
  rd->addThermal(-500);  // no lower bound: −100 °C at once
  EXPECT_NEAR(rd->getTemp(), -73.6, 1e-9);
}

TEST_F(GasTest, TurningTheOpenVesselOverLetsForeignGasesEscape) {
  struct Case {
    double angle;
    bool lid;
    bool escapes;
  } cases[] = {
      {0, false, false},          {M_PI / 2, false, false}, {M_PI / 2 + 0.01, false, true},
      {-M_PI / 2 - 0.01, false, true}, {M_PI, false, true},   {M_PI, true, false},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh layer with 10 of red. Exactly a quarter turn still holds the
    // gas, a little more to either side lets a fifth out per update, and a closed lid keeps it in
    // even upside down.
    SetUp();
    gas->addGas(chem("Rd"), 10);
    bool lid = c.lid;
    Gas::lidLock = [lid] { return lid; };
    Ameter::angle = c.angle;
    gas->update();
    EXPECT_NEAR(get("Rd")->getMass(), c.escapes ? 8 : 10, 1e-12) << c.angle << " lid " << c.lid;
    EXPECT_EQ(get("O2")->getMass(), 99999);
  }
  // Held over, it drains: 10 × 0.8^n stays above 0.01 for 30 frames and is gone on the 31st.
  SetUp();
  gas->addGas(chem("Rd"), 10);
  Ameter::angle = M_PI;
  // 10 × 0.8^30 is 0.0124 and 10 × 0.8^31 is 0.0099, on either side of the minimum. SetUp has
  // cleared lidLock, and a vessel without one counts as open.
  for (int i = 0; i < 30; ++i) gas->update();
  ASSERT_TRUE(get("Rd"));
  gas->update();
  EXPECT_FALSE(get("Rd"));
  EXPECT_EQ(names(), (std::vector<std::string>{"O2", "N2"}));
}

TEST_F(GasTest, VeilMixesColouredGasesAndFadesTowardTheirOpacity) {
  gas->addGas(chem("Rd"), 10);
  gas->addGas(chem("Rd"), 20);  // 30 of red
  gas->addGas(chem("Bl"), 10);  // 10 of blue
  gas->addGas(chem("Cl"), 10);
  get("Cl")->addMass(1000);  // heavy, but colourless: it does not count
  gas->update();
  // Weighted by mass over the coloured gases only: red 3/4, blue 1/4.
  const uint32_t mix = ConvertColor::RGBToHex(255 * 0.75, 0, 255 * 0.25);
  EXPECT_EQ(mix >> 16, 191u);
  EXPECT_EQ(gas->color, mix);
  // (15 + 3) / 40 is 0.45, and 0.3 of that makes 0.135. The drawn opacity closes 0.8 % of the gap
  // per update, so the first step from 0 reaches 0.00108.
  EXPECT_NEAR(gas->colorAlpha, (0.5 * 30 + 0.3 * 10) / 40 * 0.3, 1e-12);
  EXPECT_NEAR(gas->talpha, gas->colorAlpha * 0.008, 1e-12);
  EXPECT_EQ(gas->alpha, gas->talpha);
  ASSERT_FALSE(gas->sprite->graphics.shapes().empty());
  EXPECT_EQ(gas->sprite->graphics.shapes()[0].fill.color, mix);
  for (int i = 0; i < 2000; ++i) gas->update();
  EXPECT_NEAR(gas->talpha, gas->colorAlpha, 0.0011);
  // Once the gases are gone the veil keeps its colour and fades slowly.
  get("Rd")->setMass(0);
  get("Bl")->setMass(0);
  double before = gas->talpha;
  gas->update();
  EXPECT_EQ(gas->colorAlpha, 0);
  // The target is now 0, so the same 0.8 % step leaves 99.2 % of the opacity. The colour has to
  // stay because the veil can still be seen while it fades.
  EXPECT_NEAR(gas->talpha, before * 0.992, 1e-12);
  EXPECT_EQ(gas->sprite->graphics.shapes()[0].fill.color, mix);
}

TEST_F(GasTest, GasReagentPlaysTenFramesThenLeaves) {
  auto parent = engine::make<engine::Node>();
  auto puff = std::make_shared<GasReagent>(chem("Rd"));
  parent->addChild(puff);
  EXPECT_EQ(puff->Node::tint.color, 0xFF0000u);
  // The clip starts on frame 1, so nine steps show frame 10 and the tenth takes it off its parent.
  // The shared pointer held here keeps it alive for the last check.
  for (int i = 0; i < 9; ++i) puff->enterFrame();
  EXPECT_EQ(puff->currentFrame(), 10);
  EXPECT_EQ(puff->parent(), parent.get());
  puff->enterFrame();
  EXPECT_EQ(puff->parent(), nullptr);
}

// The app: the air arrives with the table, `gas` adds 10, and the veil shows.
TEST(GasApp, HeadlessGasCommandAndState) {
  auto storage = fresh::uniqueStorage("gas-app");
  std::filesystem::remove(storage);
  std::weak_ptr<Gas> gasLeft;  // nothing of the lab may stay once it is gone
  {
    headless::Options o;
    o.storage = storage;
    o.render = false;
    headless::HeadlessApp app(o);
    std::ostringstream out;
    app.command("wait 500", out);
    ASSERT_TRUE(main::instance->lab.MainGas);
    gasLeft = main::instance->lab.MainGas;
    EXPECT_EQ(main::instance->layers[main::L_MainGas]->childAt(0).get(), main::instance->lab.MainGas.get());
    app.command("gas Cl2", out);
    app.command("gas Cl2", out);
    app.command("frames 45", out);
    app.command("state", out);
    std::string s = out.str();
    // Matched as one piece of text, so the order of gases and keys and the number format count
    // too. Cl2 stands at 20 after two commands of 10.
    EXPECT_NE(s.find(R"("gas":[{"CName":"O2","mass":99999,"temp":25},{"CName":"N2","mass":99999,)"
                     R"("temp":25},{"CName":"Cl2","mass":20,"temp":25}])"),
              std::string::npos)
        << s;
    EXPECT_GT(main::instance->lab.MainGas->talpha, 0);
    EXPECT_THROW(app.command("gas Unobtainium", out), std::runtime_error);
    EXPECT_THROW(app.command("gas", out), std::runtime_error);
  }
  // The app was destroyed at the end of its block, so a strong pointer still held somewhere, for
  // example in a cycle, would make this fail.
  EXPECT_FALSE(gasLeft.lock());
  std::filesystem::remove(storage);
}

}  // namespace

TEST_F(GasTest, WispsDrawTheVeilBeneathThemAsTheGasItselfWould) {
  gas->addGas(chem("Rd"), 20);
  for (int i = 0; i < 300; ++i) gas->update();
  // Gives the comparison its meaning: after 300 updates the veil is at about 0.136 of its 0.15.
  // With a veil near 0 the two shots would agree whatever the wisps drew.
  ASSERT_GT(gas->alpha, 0.05);
  engine::Stage stage(750, 1334);
  Window::stage = &stage;
  cairo::PangoMeasure measure;
  cairo::CairoCanvas canvas(750, 1334, measure);
  engine::Renderer renderer(canvas);
  auto layer = engine::make<engine::Node>();
  stage.addChild(layer);
  auto below = engine::make<engine::Node>();
  // Covers just the lower part, so the samples see the veil over two backgrounds, with rows 699
  // and 700 on either side of the edge.
  below->graphics.beginFill(0x2060A0);
  below->graphics.drawRect(0, 700, 750, 634);
  layer->addChild(below);
  layer->addChild(gas);
  auto shot = [&] {
    renderer.render(stage, 0x101010);
    // Cairo may hold drawing back, so the surface must be flushed before its pixels are read
    // directly.
    cairo_surface_flush(canvas.surface());
    std::vector<uint32_t> px;
    const auto* data = cairo_image_surface_get_data(canvas.surface());
    // The stride counts bytes, so it is added to the byte pointer before the cast to 32-bit
    // pixels.
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    for (int y : {0, 1, 5, 400, 699, 700, 900, 1330, 1333})
      for (int x : {0, 3, 200, 700, 746, 749}) px.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x]);
    return px;
  };
  const auto own = shot();
  auto wisps = engine::make<GasWisps>();
  layer->addChild(wisps);
  wisps->init(gas, {});
  // Lets the wisps take the veil over. The test does not call gas->update between the shots, so
  // both are meant to show the same opacity.
  stage.runFrameHooks();
  EXPECT_FALSE(gas->sprite->visible);
  const auto taken = shot();
  ASSERT_EQ(own.size(), taken.size());
  for (size_t i = 0; i < own.size(); ++i)
    for (int c = 0; c < 32; c += 8)
      EXPECT_NEAR(static_cast<int>((own[i] >> c) & 255), static_cast<int>((taken[i] >> c) & 255), 2) << "sample " << i;
  // Without the wisps the gas draws its veil again.
  wisps->removeFromParent();
  wisps.reset();
  EXPECT_TRUE(gas->sprite->visible);
  // Window::stage points at this test's local stage and the fixture's TearDown does not clear it,
  // so it would dangle after the return.
  Window::stage = nullptr;
}
