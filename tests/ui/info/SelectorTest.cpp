// The readout of a tapped lump in the running lab: cycling, moving the selection
// to another lump, keeping the box on the screen, splits and the lump's end; the
// tools' name flash and a real reaction's equation in the info box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Window.h"
#include "app/main.h"
#include "matter/LumpRegistry.h"
#include "chem/Database.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "matter/Mass.h"
#include "tools/Cap.h"
#include "ui/InfoBox.h"
#include "ui/NameDisplay.h"
#include "ui/Selector.h"

using namespace mixora;
using headless::HeadlessApp;

namespace {
struct Readout : ::testing::Test {
  std::string storage = fresh::uniqueStorage("readout");
  std::unique_ptr<HeadlessApp> app;
  void SetUp() override {
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    app->frames(2);
    ASSERT_TRUE(Database::chemicalsInstalled());
    ASSERT_TRUE(main::instance->lab.ReagentSelector);
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove(storage);
  }
  Selector& sel() { return *main::instance->lab.ReagentSelector; }
  std::string text() { return sel().txt->txtName->text(); }
  void tap(const Mass& m) {
    engine::Point p = m.parent()->localToGlobal({m.x, m.y});
    app->press(p.x, p.y);
    app->release(p.x, p.y);
    app->frames(1);
  }
  // A copper lump of the given mass in grams (the body holds 0.49 of the amount), held
  // where it is made (body off): on the floor it would lie under the parked blender's grab area.
  std::shared_ptr<Mass> copper(double x, double y, double grams) {
    auto m = main::instance->lab.lumps->produceMass(Database::GetChem("Cu"), x, y, grams / 0.49);
    if (m && m->body) m->body->SetEnabled(false);
    return m;
  }
};
}  // namespace

TEST_F(Readout, TapsCycleFormulaMassTemperatureAndTheModeCarriesOver) {
  auto a = copper(250, 700, 12.6);
  ASSERT_TRUE(a);
  app->frames(40);
  a->temp = 24.5;
  tap(*a);
  ASSERT_EQ(sel().selected(), a);
  EXPECT_TRUE(a->isHook);
  EXPECT_EQ(text(), "Cu");
  app->frames(12);
  EXPECT_DOUBLE_EQ(sel().alpha, 1);
  for (const char* expected : {"13 g", "25 \xC2\xB0" "C", "Cu", "13 g"}) {
    tap(*a);
    EXPECT_EQ(text(), expected);
  }
  // A press that moves before its release does not cycle.
  engine::Point p = a->parent()->localToGlobal({a->x, a->y});
  app->press(p.x, p.y);
  app->move(p.x + 3, p.y);
  app->release(p.x + 3, p.y);
  app->frames(1);
  EXPECT_EQ(text(), "13 g");

  // Tapping a second lump only removes the selection; a second tap selects it.
  auto b = copper(520, 700, 3);
  app->frames(40);
  tap(*b);
  EXPECT_EQ(sel().selected(), nullptr);
  EXPECT_FALSE(a->isHook);
  app->frames(12);
  EXPECT_DOUBLE_EQ(sel().alpha, 0);
  tap(*b);
  EXPECT_EQ(sel().selected(), b);
  EXPECT_EQ(text(), "3 g");  // the mass mode chosen for the first lump
}

TEST_F(Readout, BoxStaysOnTheScreenAndTakesItsTopFrameNearTheTop) {
  auto edge = copper(4, 600, 2);
  sel().Select(true, edge);
  double side = sel().movBox->width();
  EXPECT_GE(sel().x - side / 2, -0.5);
  EXPECT_EQ(sel().movBox->currentFrame(), 1);
  sel().Select(false);
  app->frames(12);
  auto high = copper(375, Window::getHeight(10), 2);
  sel().Select(true, high);
  EXPECT_LE(sel().y, Window::getHeight(20));
  EXPECT_GE(sel().y + sel().movBox->y - side / 2, -0.5);
  EXPECT_EQ(sel().movBox->currentFrame(), 2);
}

TEST_F(Readout, SplitMovesTheSelectionWithoutFadingAndTheLumpsEndTakesIt) {
  auto a = copper(375, 700, 10);
  app->frames(30);
  tap(*a);
  app->frames(12);
  auto piece = a->Split(2, 0.5);
  ASSERT_TRUE(piece);
  ASSERT_NE(piece, a);
  EXPECT_EQ(sel().selected(), piece);
  EXPECT_TRUE(piece->isHook);
  app->frames(1);
  EXPECT_DOUBLE_EQ(sel().alpha, 1);
  piece->Remove();
  app->frames(1);
  EXPECT_EQ(sel().selected(), nullptr);
  app->frames(12);
  EXPECT_DOUBLE_EQ(sel().alpha, 0);
}

using ToolNames = Readout;

TEST_F(ToolNames, LidInPlaceFlashesItsName) {
  ASSERT_TRUE(main::instance->lab.MainCap && main::instance->lab.MainNameDisplay);
  EXPECT_EQ(main::instance->lab.MainNameDisplay->alpha, 0);
  main::instance->lab.MainCap->Open();
  app->frames(50);  // 1 s to slide on
  EXPECT_EQ(main::instance->lab.MainNameDisplay->txt->text(), "Lid");
  EXPECT_GT(main::instance->lab.MainNameDisplay->alpha, 0);
}

using Equations = Readout;

TEST_F(Equations, SodiumInWaterShowsItsEquationOnceAndTheWelcomeClearsIt) {
  std::ostringstream out;
  app->command("pour H2O 60", out);
  app->frames(45);
  app->command("lump Na 1.47 375 400", out);
  int n = 0;
  for (int i = 0; i < 45 * 4; ++i) {
    app->frames(1);
    n = std::max(n, static_cast<int>(main::instance->lab.MainInfoBox->lines().size()));
  }
  EXPECT_EQ(main::instance->lab.MainInfoBox->lines(), (std::vector<std::string>{"2Na + 2H₂O  ->  2NaOH + H₂"}));
  EXPECT_EQ(n, 1);  // the reaction went on, the line came once
  EXPECT_NE(app->state().find("\"infoBox\":[\"2Na + 2H₂O  ->  2NaOH + H₂\"]"), std::string::npos);
  main::instance->startWelcome();
  EXPECT_TRUE(main::instance->lab.MainInfoBox->lines().empty());
  EXPECT_FALSE(main::instance->lab.MainInfoBox->visible);
}
