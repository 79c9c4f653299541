// Faults met in use of the running lab, each in the situation it showed up in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Window.h"
#include "common/KeyPose.h"
#include "liquid/Liquid.h"
#include "app/main.h"
#include "matter/LumpRegistry.h"
#include "chem/Database.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "matter/Mass.h"
#include "tools/Burner.h"
#include "tools/Separator.h"
#include "ui/InfoBox.h"
#include "ui/Library.h"
#include "ui/LiquidReagent.h"
#include "ui/Reagent.h"
#include "ui/NameDisplay.h"

using namespace mixora;

namespace {

// Plays short scenes in a running lab with timed presses, moves and waits, then reads where things
// are drawn and what the vessel holds. SetUp leaves the welcome screen and closes the library, so
// a test begins at the bare vessel, and its first tap on the library icon opens the panel. Many
// scenes first assert their own premise, such as a panel still fading or lumps already gathered,
// because the checks after it would prove nothing without it. Times are the app's own, moved on by
// waitMs and frames.
struct InUse : ::testing::Test {
  std::string storage = fresh::uniqueStorage("inuse");
  std::unique_ptr<headless::HeadlessApp> app;
  void SetUp() override {
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    app->waitMs(2400);
    for (int i = 0; i < 2; ++i) {  // past the welcome screen, the library closed again
      // The position is read anew in each pass because the first tap sends the icon from its
      // welcome place to the top corner; the wait lets it arrive before the second tap.
      auto& icon = *main::instance->LibraryMenuIcon;
      app->press(icon.x, icon.y);
      app->release(icon.x, icon.y);
      app->waitMs(800);
    }
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove(storage);
  }
};

TEST_F(InUse, AToolNameFlashKeepsClearOfTheEquations) {
  int shown = 0;
  for (auto& [key, r] : Database::ReactionPool()) {
    if (shown == 4) break;
    main::instance->lab.MainInfoBox->showReaction(r);
    ++shown;
  }
  app->waitMs(500);
  ASSERT_EQ(main::instance->lab.MainInfoBox->lines().size(), 4u);
  main::instance->lab.MainNameDisplay->Show("Burner");
  app->waitMs(200);
  // y grows downwards, so the name is clear when its top is at or below the bottom of the box.
  auto box = main::instance->lab.MainInfoBox->stageBounds(), name = main::instance->lab.MainNameDisplay->txt->stageBounds();
  EXPECT_GE(name.y, box.bottom()) << "name " << name.y << " box ends " << box.bottom();
  // With no equations on screen the name stands in the middle.
  main::instance->lab.MainInfoBox->Clear();
  app->waitMs(1500);
  // No frame is stepped before the check, so the place has to be chosen inside Show, from what is
  // on screen at that moment.
  main::instance->lab.MainNameDisplay->Show("Lid");
  EXPECT_DOUBLE_EQ(main::instance->lab.MainNameDisplay->y, Window::getHeight(50));
}

TEST_F(InUse, TheVivuroIconDoesNotShowThroughTheLibraryAsItFadesIn) {
  auto& icon = *main::instance->LibraryMenuIcon;
  app->press(icon.x, icon.y);
  app->release(icon.x, icon.y);
  app->frames(1);
  ASSERT_TRUE(main::instance->lab.ReagentLibrary->isOpen);
  // One frame after the tap the panel is still mostly see-through, which is when an icon behind it
  // would show.
  ASSERT_LT(main::instance->lab.ReagentLibrary->ContentMask->alpha, 0.5);  // still fading in
  EXPECT_FALSE(main::instance->VivUroIcon->visible);
  app->waitMs(600);
  app->press(icon.x, icon.y);
  app->release(icon.x, icon.y);
  app->frames(1);
  EXPECT_TRUE(main::instance->VivUroIcon->visible);
}

// The highest wet point of a column of the screen (H when it is dry).
double surfaceAt(double x) {
  // Scans from the top in steps of 2, so the result can lie up to 2 below the true surface, little
  // against the margin of 5% of the height used below.
  for (double y = 0; y < Window::getHeight(); y += 2)
    if (main::instance->lab.MainLiquid->hitTestDrop(x, y)) return y;
  return Window::getHeight();
}

TEST_F(InUse, DesktopLeftKeyTurnsTheVesselSoTheLiquidRunsLeftAndRightKeyTheOtherWay) {
  main::instance->lab.MainLiquid->addVolume(60, Database::GetChem("H2O"), 25);
  app->waitMs(500);
  for (bool leftKey : {true, false}) {
    SCOPED_TRACE(leftKey ? "Left" : "Right");
    // A new pose for each key starts level, but the liquid still lies where the first key sent it,
    // so the second pass has to bring it right across.
    backend::KeyPose keys;
    keys.left = leftKey;
    keys.right = !leftKey;
    std::array<double, 3> s{};
    for (int i = 0; i < 6; ++i) s = keys.step(50);  // held for 0.3 s: about 27°
    app->accel().x = s[0], app->accel().y = s[1], app->accel().z = s[2];
    app->waitMs(2000);
    const double left = surfaceAt(Window::getWidth(8)), right = surfaceAt(Window::getWidth(92));
    // A smaller y is a higher surface: the liquid gathered on that side.
    if (leftKey) EXPECT_LT(left, right - Window::getHeight(5));
    else EXPECT_LT(right, left - Window::getHeight(5));
  }
}

TEST_F(InUse, AHoldOnATileJustAfterTheLibraryOpensDispensesOnlyOnceItHasClosed) {
  auto& icon = *main::instance->LibraryMenuIcon;
  auto& lib = *main::instance->lab.ReagentLibrary;
  for (double soon : {20.0, 70.0}) {
    SCOPED_TRACE(soon);
    app->press(icon.x, icon.y);
    app->release(icon.x, icon.y);
    ASSERT_TRUE(lib.isOpen);
    app->waitMs(soon);
    std::shared_ptr<Reagent> water;
    for (auto& t : lib.tiles)
      if (t->chem && t->chem->CName == "H2O") water = t;
    ASSERT_TRUE(water);
    auto at = water->localToGlobal({0, 0});
    app->press(at.x, at.y);
    bool closed = false;
    for (int f = 0; f < 60; ++f) {
      app->frames(1);
      // The finger stays down through all 60 frames. While the panel is open the lab must stand
      // still, with nothing taken out and the vessel dry.
      if (lib.isOpen) {
        EXPECT_FALSE(main::instance->lab.Running);
        EXPECT_EQ(main::instance->lab.ReagentPlace->numChildren(), 0u) << "frame " << f;
        EXPECT_EQ(main::instance->lab.MainLiquid->realVolume, 0) << "frame " << f;
      }
      closed = closed || !lib.isOpen;
    }
    EXPECT_TRUE(closed);  // the hold still takes water out once the panel could close
    app->release(at.x, at.y);
    app->waitMs(2000);
    EXPECT_GT(main::instance->lab.MainLiquid->realVolume, 0);
    // The next pass expects a volume of exactly 0 while the library is open, so the vessel is
    // emptied here.
    main::instance->lab.MainLiquid->removeAllChem();
    app->waitMs(500);
  }
}

// Looks at the direct children of the layer alone, not deeper.
bool holdsLitmus(const engine::Node& layer) {
  for (auto& c : layer.children())
    if (auto unit = std::dynamic_pointer_cast<LiquidReagent>(c))
      if (unit->chem && unit->chem->CName == "Litmus") return true;
  return false;
}

TEST_F(InUse, ALitmusStripDippedIntoTheLiquidRestsUnderTheLibraryAndThenGoes) {
  main::instance->lab.MainLiquid->addVolume(100, Database::GetChem("H2O"), 25);
  app->waitMs(800);
  auto& icon = *main::instance->LibraryMenuIcon;
  auto& lib = *main::instance->lab.ReagentLibrary;
  app->press(icon.x, icon.y);
  app->release(icon.x, icon.y);
  app->waitMs(600);
  std::shared_ptr<Reagent> litmus;
  // A tile on another page could not be pressed, so the match must be on the page now shown.
  for (auto& t : lib.tiles)
    if (t->chem && t->chem->CName == "Litmus" && t->pageOf() == lib.page) litmus = t;
  ASSERT_TRUE(litmus);
  // Held, the strip follows the finger down into the liquid and is let go there.
  auto at = litmus->localToGlobal({0, 0});
  const double wet = Window::getHeight(96);
  ASSERT_TRUE(main::instance->lab.MainLiquid->hitTestDrop(at.x, wet));
  app->press(at.x, at.y);
  app->waitMs(400);
  ASSERT_FALSE(lib.isOpen);
  // The finger goes down in ten equal steps with a frame after each, so the strip can follow: from
  // y 200 to 960 the first step ends at 276.
  for (int i = 1; i <= 10; ++i) {
    app->move(at.x, at.y + (wet - at.y) * i / 10);
    app->frames(1);
  }
  app->release(at.x, wet);
  app->frames(1);
  // Reopened, the library must not have the strip drawn over it.
  app->press(icon.x, icon.y);
  app->release(icon.x, icon.y);
  app->frames(2);
  EXPECT_FALSE(holdsLitmus(*main::instance->lab.ReagentPlace));  // never over the library's layer
  EXPECT_TRUE(holdsLitmus(*main::instance->lab.EffectPlaceUp));
  app->waitMs(LiquidReagent::kLitmusRest * 1000 + 200);
  EXPECT_FALSE(holdsLitmus(*main::instance->lab.EffectPlaceUp));
  // Both layers are checked, so a strip moved back to its first layer does not pass as gone.
  EXPECT_FALSE(holdsLitmus(*main::instance->lab.ReagentPlace));
}

TEST_F(InUse, PuttingTheSeparatorAwayLetsTheGatheredLumpsFallBackInsteadOfOutTheTop) {
  for (bool burnerIn : {true, false}) {
    SCOPED_TRACE(burnerIn ? "burner in" : "burner out");
    std::vector<std::shared_ptr<Mass>> lumps;
    for (double x : {0.25, 0.5, 0.75})
      lumps.push_back(main::instance->lab.lumps->produceMass(Database::GetChem("Fe"), Window::getWidth(x * 100), Window::getHeight(90), 3));
    app->waitMs(1000);
    if (burnerIn) main::instance->lab.MainBurner->Open();
    app->waitMs(1500);
    main::instance->lab.MainSeparator->Open();
    app->waitMs(3000);
    for (auto& l : lumps) ASSERT_LT(l->y, Window::getHeight(30));  // gathered under the plate
    // Open works as a toggle: this second call puts the separator away, as the later call on the
    // burner does.
    main::instance->lab.MainSeparator->Open();
    app->waitMs(3000);
    // The shared pointers held in lumps keep each object readable even if the registry has dropped
    // it, so a lump lost through the top would still be noticed here.
    for (auto& l : lumps) {
      EXPECT_TRUE(l->Life);
      EXPECT_GT(l->y, Window::getHeight(50));  // back down in the vessel
    }
    if (burnerIn) main::instance->lab.MainBurner->Open();
    app->waitMs(1500);
    for (auto& l : lumps) l->Remove();
    app->waitMs(500);
  }
}

}  // namespace
