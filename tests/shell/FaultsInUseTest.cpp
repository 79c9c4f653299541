// Faults met in use of the running lab, each in the situation it showed up in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Window.h"
#include "app/main.h"
#include "chem/Database.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "ui/InfoBox.h"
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

}  // namespace
