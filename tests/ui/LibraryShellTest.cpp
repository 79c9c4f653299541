// The library inside the app: the icons, the info modes, and a liquid tile's
// portion reaching the vessel.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Window.h"
#include "app/main.h"
#include "chem/Chem.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "ui/Library.h"
#include "ui/Reagent.h"
#include "ui/ScrollerContainer.h"

using namespace mixora;

namespace {
// Runs the real app headlessly on a fresh storage path and checks what the library does to the
// rest of it. SetUp waits out the start, then taps the library icon once, so each test begins with
// the library open on its first page and the lab paused. From there a tile is tapped at its place
// on the stage, and the outcome is read from the lab's liquid, its gas list and the children of
// ReagentPlace, where a portion or puff lives while it moves.
struct LibraryInApp : ::testing::Test {
  std::string storage = fresh::uniqueStorage("library-shell");
  std::unique_ptr<headless::HeadlessApp> app;
  void SetUp() override {
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    app->waitMs(2400);
    auto& icon = *main::instance->LibraryMenuIcon;
    app->press(icon.x, icon.y);
    app->release(icon.x, icon.y);  // leaves the welcome screen and opens the library
    app->waitMs(800);
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove(storage);
  }
  // Press and release come with no frame between them, so the touch cannot grow into a hold.
  void tap(const engine::Node& n) {
    auto p = n.localToGlobal({0, 0});
    app->press(p.x, p.y);
    app->release(p.x, p.y);
  }
  Reagent& tile(const std::string& key) {
    for (auto& t : main::instance->lab.ReagentLibrary->tiles)
      if (t->chem->CName == key) return *t;
    throw std::runtime_error(key);
  }
};
}  // namespace

TEST_F(LibraryInApp, IconsFollowTheLibraryAndTheInfoIconCyclesTheModes) {
  auto& lib = *main::instance->lab.ReagentLibrary;
  ASSERT_TRUE(lib.isOpen);
  EXPECT_FALSE(main::instance->lab.Running);
  EXPECT_GT(lib.pageNumber, 3);
  EXPECT_EQ(main::instance->LibraryMenuIcon->currentFrame(), 2);
  EXPECT_TRUE(main::instance->InfoIconIn->visible);
  // The library starts in mode 1, so the first tap gives 2 and the fifth wraps from 5 back to 1;
  // the icon's frame number is the mode itself.
  for (int mode : {2, 3, 4, 5, 1}) {
    tap(*main::instance->InfoIconIn);
    EXPECT_EQ(lib.showingInfo, mode);
    EXPECT_EQ(main::instance->InfoIconIn->currentFrame(), mode);
  }
  EXPECT_NE(app->state().find("\"library\":{\"isOpen\":true,\"page\":0"), std::string::npos);
  tap(*main::instance->LibraryMenuIcon);
  app->waitMs(600);
  EXPECT_FALSE(lib.isOpen);
  EXPECT_FALSE(lib.visible);
  EXPECT_TRUE(main::instance->lab.Running);
  EXPECT_TRUE(main::instance->HelpIconIn->visible);
  EXPECT_FALSE(main::instance->InfoIconIn->visible);
}

TEST_F(LibraryInApp, ATappedLiquidFallsIntoTheVesselWithItsPortion) {
  tap(tile("H2O"));
  EXPECT_FALSE(main::instance->lab.ReagentLibrary->isOpen);
  EXPECT_EQ(main::instance->lab.ReagentPlace->numChildren(), 1u);
  app->waitMs(3000);  // falls from the top row to the floor of the empty vessel
  // One portion scales with the screen: at a height of 1334 it would be 0.0028 * 1334 = 3.7352.
  EXPECT_NEAR(main::instance->lab.MainLiquid->realVolume, 0.0028 * Window::getHeight(), 1e-9);
  EXPECT_EQ(main::instance->lab.ReagentPlace->numChildren(), 0u);
  // A second portion lands straight in the liquid where it now is.
  EXPECT_TRUE(main::instance->lab.MainLiquid->hitTestDrop(Window::getWidth(50), Window::getHeight() - 2));
}

TEST_F(LibraryInApp, AGasTileAddsItsGasAndShowsAPuff) {
  auto& lib = *main::instance->lab.ReagentLibrary;
  Reagent& h2 = tile("H2");
  // The gases come after the first page, so the strip has to be turned to the tile's page before
  // tap() reads its stage position.
  lib.strip->setPage(lib.pageNumber, h2.pageOf());
  app->frames(1);
  tap(h2);
  EXPECT_EQ(main::instance->lab.ReagentPlace->numChildren(), 1u);
  bool found = false;
  // An entry of the gas list may have no chem, hence the test before its name is read.
  for (auto& g : main::instance->lab.MainGas->chemList) found |= g->chem && g->chem->CName == "H2";
  EXPECT_TRUE(found);
  app->frames(12);  // the puff plays ten frames and goes
  EXPECT_EQ(main::instance->lab.ReagentPlace->numChildren(), 0u);
}
