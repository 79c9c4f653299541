// The meter in the running lab: its slot, the vessel's real contents, and what its drag blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Window.h"
#include "app/main.h"
#include "chem/Database.h"
#include "headless/HeadlessApp.h"
#include "liquid/Liquid.h"
#include "support/Lab.h"
#include "ui/MeterBox.h"

using namespace mixora;

namespace {

// Starts a whole lab on its own storage and takes it past the welcome screen with the library
// closed, the state in which the test expects the lab to be running and the meter parked.
struct MeterLab : ::testing::Test {
  std::string storage = fresh::uniqueStorage("meter");
  std::unique_ptr<headless::HeadlessApp> app;
  void SetUp() override {
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    app->waitMs(2400);
    for (int i = 0; i < 2; ++i) {  // end the welcome screen, then close the library it opens
      auto& icon = *main::instance->LibraryMenuIcon;
      app->press(icon.x, icon.y);
      app->release(icon.x, icon.y);
      app->waitMs(800);
    }
  }
  void TearDown() override {
    // The app is destroyed first, so nothing its destructor might still write outlives the
    // removal.
    app.reset();
    std::filesystem::remove(storage);
  }
};

TEST_F(MeterLab, DraggedInItListsTheVesselAndHoldsOffTheHeatingGesture) {
  ASSERT_TRUE(main::instance->lab.MainMeter);
  ASSERT_TRUE(main::instance->lab.Running);
  EXPECT_EQ(main::instance->lab.MainMeter->parent(), main::instance->layers[main::L_MainMeter].get());
  // The water goes in while the panel is parked, so a list that names it later must have been
  // built during the drag.
  main::instance->lab.MainLiquid->addVolume(100, Database::GetChem("H2O"), 25);
  app->waitMs(100);
  EXPECT_EQ(main::instance->lab.MainMeter->txtInfo2->text(), "");  // parked: not rebuilt

  // A pull of 95 px, with the pointer kept down because the gesture block has to be checked in
  // mid-drag.
  app->press(745, 600);
  app->move(650, 600);
  app->waitMs(100);
  EXPECT_TRUE(main::instance->lab.MainMeter->dragging);
  EXPECT_FALSE(main::instance->heatGesture.canStart());
  EXPECT_LT(main::instance->lab.MainMeter->x, Window::getWidth(120));
  const std::string names = main::instance->lab.MainMeter->txtInfo2->text();
  // rfind from position 0 matches only at the start: the two air gases must head the list, while
  // water may stand anywhere.
  EXPECT_EQ(names.rfind("O\u2082 (g)\nN\u2082 (g)\n", 0), 0u) << names;
  EXPECT_NE(names.find("H\u2082O (l)\n"), std::string::npos) << names;

  app->move(560, 600);  // past the shown position: it stays in
  app->waitMs(50);
  app->release(560, 600);
  app->waitMs(500);
  EXPECT_FALSE(main::instance->lab.MainMeter->dragging);
  EXPECT_EQ(main::instance->lab.MainMeter->x, Window::getWidth());
  EXPECT_TRUE(main::instance->heatGesture.canStart());
}

}  // namespace
