// Faults met in use of the running lab, each in the situation it showed up in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Window.h"
#include "common/KeyPose.h"
#include "liquid/Liquid.h"
#include "app/main.h"
#include "chem/Database.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "ui/InfoBox.h"
#include "ui/Library.h"
#include "ui/NameDisplay.h"

using namespace mixora;

namespace {

struct InUse : ::testing::Test {
  std::string storage = fresh::uniqueStorage("inuse");
  std::unique_ptr<headless::HeadlessApp> app;
  void SetUp() override {
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    app->waitMs(2400);
    for (int i = 0; i < 2; ++i) {  // past the welcome screen, the library closed again
      auto& icon = *main::LibraryMenuIcon;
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
    main::MainInfoBox->showReaction(r);
    ++shown;
  }
  app->waitMs(500);
  ASSERT_EQ(main::MainInfoBox->lines().size(), 4u);
  main::MainNameDisplay->Show("Burner");
  app->waitMs(200);
  auto box = main::MainInfoBox->stageBounds(), name = main::MainNameDisplay->txt->stageBounds();
  EXPECT_GE(name.y, box.bottom()) << "name " << name.y << " box ends " << box.bottom();
  // With no equations on screen the name stands in the middle.
  main::MainInfoBox->Clear();
  app->waitMs(1500);
  main::MainNameDisplay->Show("Lid");
  EXPECT_DOUBLE_EQ(main::MainNameDisplay->y, Window::getHeight(50));
}

TEST_F(InUse, TheVivuroIconDoesNotShowThroughTheLibraryAsItFadesIn) {
  auto& icon = *main::LibraryMenuIcon;
  app->press(icon.x, icon.y);
  app->release(icon.x, icon.y);
  app->frames(1);
  ASSERT_TRUE(main::ReagentLibrary->isOpen);
  ASSERT_LT(main::ReagentLibrary->ContentMask->alpha, 0.5);  // still fading in
  EXPECT_FALSE(main::VivUroIcon->visible);
  app->waitMs(600);
  app->press(icon.x, icon.y);
  app->release(icon.x, icon.y);
  app->frames(1);
  EXPECT_TRUE(main::VivUroIcon->visible);
}

// The highest wet point of a column of the screen (H when it is dry).
double surfaceAt(double x) {
  for (double y = 0; y < Window::getHeight(); y += 2)
    if (main::MainLiquid->hitTestDrop(x, y)) return y;
  return Window::getHeight();
}

TEST_F(InUse, DesktopLeftKeyTurnsTheVesselSoTheLiquidRunsLeftAndRightKeyTheOtherWay) {
  main::MainLiquid->addVolume(60, Database::GetChem("H2O"), 25);
  app->waitMs(500);
  for (bool leftKey : {true, false}) {
    SCOPED_TRACE(leftKey ? "Left" : "Right");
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

}  // namespace
