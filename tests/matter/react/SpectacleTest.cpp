// The reactions students try first for the thrill, in the running lab on two phones:
// magnesium lights within seconds of the flame and flares white, an alkali metal melts
// into a bead that skates and burns, hydrogen goes off in a blast as big as the gas,
// and chalk froths.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "app/Window.h"
#include "app/main.h"
#include "chem/Database.h"
#include "headless/HeadlessApp.h"
#include "liquid/Liquid.h"
#include "liquid/LiquidParticles.h"
#include "matter/Blast.h"
#include "matter/Effect.h"
#include "matter/Glow.h"
#include "matter/LumpRegistry.h"
#include "matter/Mass.h"
#include "matter/Material.h"
#include "matter/Gas.h"
#include "support/Lab.h"
#include "tools/Heater.h"

using namespace mixora;

namespace {

// Screen size in pixels, used as the test parameter: start() copies it into the app's options, so
// each test below runs once per size listed at the end of the file.
struct Phone {
  int w, h;
};

class Spectacle : public ::testing::TestWithParam<Phone> {
 protected:
  std::string storage = fresh::uniqueStorage("spectacle");
  std::unique_ptr<headless::HeadlessApp> app;
  // Two starts share one storage path. The first begins with the file removed and presses the
  // library icon; the second starts the app again on what that run left there. Removing the
  // storage between them would bring the welcome screen back.
  void SetUp() override {
    std::filesystem::remove(storage);
    start();
    auto& icon = *main::instance->LibraryMenuIcon;  // leave the welcome screen once
    app->press(icon.x, icon.y);
    app->release(icon.x, icon.y);
    start();
    app->frames(2);
    ASSERT_TRUE(Database::reactionsInstalled());
    ScreenFlash::reset();
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove(storage);
  }
  void start() {
    // The old app goes before the new one is built; assignment alone would build the second while
    // the first still lives. Pointers into the earlier lab must not be used after this, which is
    // why lab() reads main::instance on each call.
    app.reset();
    headless::Options o;
    o.storage = storage;
    o.render = false;
    o.width = GetParam().w;
    o.height = GetParam().h;
    app = std::make_unique<headless::HeadlessApp>(o);
  }
  Lab& lab() { return main::instance->lab; }
  // First living lump with this chemical name, or null. Tests call it afresh each time, since a
  // lump may die or be replaced between frames.
  std::shared_ptr<Mass> lump(const char* name) {
    for (auto& [k, m] : lab().lumps->MassLib)
      if (m && m->Life && m->chem && m->chem->CName == name) return m;
    return nullptr;
  }
  // Looks only at direct children of EffectPlaceUp and returns the first whose dynamic type fits,
  // or null.
  template <class T>
  std::shared_ptr<T> find() {
    for (auto& c : lab().EffectPlaceUp->children())
      if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
    return nullptr;
  }
  // Strikes the flame like a match, down from `from` % of H above (x, y), and holds it there.
  void strike(double x, double y, double from = 12) {
    // With H = 1334 and from = 12, d is about 160: the press lands 160 px above the target, then
    // 80, then 0. A frame runs after each of the first two positions so the app sees a stroke; the
    // caller's next frame handles the last. The pointer stays down until the caller releases it.
    const double d = Window::getHeight(from);
    app->press(x, y - d);
    app->frames(1);
    app->move(x, y - d / 2);
    app->frames(1);
    app->move(x, y);
  }
  double W() const { return Window::getWidth(); }
  double H() const { return Window::getHeight(); }
  // Scaling by the screen's area fills the same part of the vessel on both phones.
  double share(double f) const { return f * W() * H() / Window::getRes(); }  // mL, a share of the vessel
};

TEST_P(Spectacle, MagnesiumLightsWithinSecondsOfTheFlameAndFlaresWhite) {
  auto mg = lab().lumps->produceMass(Database::GetChem("Mg"), W() / 2, H() * 0.9, 3);
  app->waitMs(1500);
  ASSERT_TRUE(lump("Mg"));
  strike(lump("Mg")->x, lump("Mg")->y, 25);
  ASSERT_TRUE(lab().MainHeater->isOpen);
  // Stays -1 if nothing lights within the 225 frames, so the lower bound below fails and prints
  // the temperature. At 45 frames a second, 2.0 to 4.0 means f from 90 to 180.
  double lit = -1;
  for (int f = 0; f < 45 * 5 && lit < 0; ++f) {
    app->frames(1);
    for (auto& [k, m] : lab().lumps->MassLib)
      if (m && m->Life && m->chem && m->chem->CName == "Mg" && m->movEffect->currentFrame() >= Effect::kLargeBurn &&
          m->movEffect->currentFrame() < Effect::kBigExplosion)
        lit = f / 45.0;
  }
  EXPECT_GE(lit, 2.0) << (lump("Mg") ? lump("Mg")->temp : -1);
  EXPECT_LE(lit, 4.0);
  // Burning, it lights up much of the vessel.
  app->frames(10);
  auto glow = find<Glow>();
  ASSERT_TRUE(glow);
  EXPECT_GT(glow->strength(), 0.5);
  app->release(W() / 2, H() * 0.9);
}

TEST_P(Spectacle, SodiumMeltsIntoABeadThatSkatesAndLeavesAWake) {
  lab().MainLiquid->addVolume(share(0.28), Database::GetChem("H2O"), 25);
  app->waitMs(1500);
  // y grows downward and liquidY is measured up from the bottom, so this is 40 px above the
  // surface.
  lab().lumps->produceMass(Database::GetChem("Na"), W() / 2, H() - lab().MainLiquid->liquidY - 40, 3);
  // Each flag latches once seen; bead and wake need not show in the same frame.
  bool bead = false, wake = false;
  for (int f = 0; f < 90 && !(bead && wake); ++f) {
    app->frames(1);
    if (auto na = lump("Na")) bead = bead || na->que0->ImageColor->currentFrame() == Material::kMolten;
    for (auto& c : lab().MainLiquid->DropPlace->children())
      if (auto froth = std::dynamic_pointer_cast<Froth>(c)) wake = wake || froth->cells() > 10;
  }
  EXPECT_TRUE(bead);
  EXPECT_TRUE(wake);
}

TEST_P(Spectacle, PotassiumBurstsIntoATallFlame) {
  lab().MainLiquid->addVolume(share(0.28), Database::GetChem("H2O"), 25);
  app->waitMs(1500);
  lab().lumps->produceMass(Database::GetChem("K"), W() / 2, H() - lab().MainLiquid->liquidY - 40, 3);
  // Keeps the peak over all living pieces, as the flame's height may change from frame to frame.
  double tallest = 0;
  for (int f = 0; f < 90; ++f) {
    app->frames(1);
    for (auto& [k, m] : lab().lumps->MassLib)
      if (m && m->Life && m->chem && m->chem->CName == "K" && !m->movEffect->idle())
        tallest = std::max(tallest, m->movEffect->scaleY);
  }
  EXPECT_GE(tallest, 2.6);  // as against 1 to 1.3 for a flame in the air
}

TEST_P(Spectacle, AHydrogenBlastIsAsBigAsTheGasBurnt) {
  // Needs a freshly started lab, or liquid and gas from an earlier call would add to this one.
  // Returns the first non-zero size within 20 frames, or 0 if no blast comes, which fails the
  // checks below.
  auto blastOf = [&](int portions) {
    lab().MainLiquid->addVolume(share(0.2), Database::GetChem("H2O"), 25);
    for (int i = 0; i < portions; ++i) lab().MainGas->addGas(Database::GetChem("H2"), 10);
    app->waitMs(1000);
    strike(W() * 0.3, H() * 0.4);
    double size = 0;
    for (int f = 0; f < 20 && size == 0; ++f) {
      app->frames(1);
      if (auto b = find<Blast>()) size = b->size();
    }
    app->release(W() * 0.3, H() * 0.4);
    return size;
  };
  const double one = blastOf(1);
  start();
  app->frames(2);
  const double five = blastOf(5);
  EXPECT_GT(one, W() * 0.1);
  // Five times the gas need not give five times the size: if one portion gives 100, five must give
  // more than 180.
  EXPECT_GT(five, 1.8 * one);
}

TEST_P(Spectacle, ChalkInAcidFrothsAtTheSurface) {
  lab().MainLiquid->addVolume(share(0.5), Database::GetChem("HCl"), 25);
  app->waitMs(1500);
  lab().lumps->produceMass(Database::GetChem("CaCO3"), W() / 2, H() * 0.8, 5);
  // The largest single froth in any frame, not the sum of them.
  size_t most = 0;
  for (int f = 0; f < 90; ++f) {
    app->frames(1);
    for (auto& c : lab().MainLiquid->DropPlace->children())
      if (auto froth = std::dynamic_pointer_cast<Froth>(c)) most = std::max(most, froth->cells());
  }
  EXPECT_GT(most, 60u);
  EXPECT_GT(lab().MainLiquid->fizzTotal, 20u);
}

INSTANTIATE_TEST_SUITE_P(Phones, Spectacle, ::testing::Values(Phone{750, 1334}, Phone{640, 960}),
                         [](const ::testing::TestParamInfo<Phone>& i) {
                           // Gives suffixes such as 750x1334; gtest accepts only letters, digits
                           // and underscores here, and each must be unique.
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
