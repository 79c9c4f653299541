// The settings page, the help screen and the tool locator in the running lab.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Window.h"
#include "app/main.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "tools/Burner.h"
#include "tools/Cap.h"
#include "tools/Cooler.h"
#include "ui/AirTool.h"
#include "ui/Library.h"
#include "ui/MeterBox.h"
#include "ui/Setting.h"
#include "ui/VideoShow.h"

using namespace mixora;

namespace {

// Each test gets a whole headless lab with its own storage, driven by presses at screen points or
// by driver commands, and reads the outcome through main::instance.
struct Help : ::testing::Test {
  std::string storage = fresh::uniqueStorage("help");
  std::unique_ptr<headless::HeadlessApp> app;
  void SetUp() override {
    // Storage left behind would bring back a badge that is already hidden. Removing a path that
    // does not exist is no error.
    std::filesystem::remove(storage);
    start();
    app->waitMs(2400);
    for (int i = 0; i < 2; ++i) tapIcon(*main::instance->LibraryMenuIcon);  // past the welcome, library closed
  }
  void TearDown() override {
    app.reset();
    // The address is static and outlives the app, so one set by a test would still show the store
    // button in the next.
    VideoShow::storeURL.clear();
    std::filesystem::remove(storage);
  }
  // Also serves as a restart in mid-test, since the storage stays. The reset comes first because
  // the assignment alone would build the new lab while the old one still lived.
  void start() {
    app.reset();
    app = fresh::startLab(storage);
  }
  // Takes the icon's own x and y as the screen point, where pressNode works from stage bounds. The
  // wait lets what the tap started play out.
  void tapIcon(engine::Node& icon) {
    app->press(icon.x, icon.y);
    app->release(icon.x, icon.y);
    app->waitMs(800);
  }
  // The driver's text is dropped. A refused command throws, which fails the test.
  void run(const std::string& line) {
    std::ostringstream out;
    app->command(line, out);
  }
  // Presses a node of the settings page or help screen where it is on the screen.
  void pressNode(const engine::Node& n) {
    // The middle is worked out once, so the release lands on the pressed point even if the press
    // moves or hides the node.
    auto c = n.stageBounds();
    app->press(c.x + c.w / 2, c.y + c.h / 2);
    app->release(c.x + c.w / 2, c.y + c.h / 2);
  }
  // A bare call just before an action discards the sounds so far, so the next call answers for
  // that action alone.
  std::vector<std::string> sounds() {
    std::vector<std::string> v;
    for (auto& p : app->audio().take()) v.push_back(p.name);
    return v;
  }
  bool badge() { return main::instance->HelpIconIn->childByName("iconNew")->visible; }
};

// Looks for an exact name anywhere in the list; order, repeats and other sounds do not matter.
bool has(const std::vector<std::string>& v, const std::string& s) {
  for (auto& x : v)
    if (x == s) return true;
  return false;
}

TEST_F(Help, TheGearOpensThePageOverTheLabAndItsFirstOpeningHidesTheBadgeForGood) {
  ASSERT_TRUE(badge());
  sounds();
  tapIcon(*main::instance->HelpIconIn);
  EXPECT_TRUE(main::instance->MainSetting->isOpen);
  EXPECT_TRUE(main::instance->MainSetting->visible);
  EXPECT_EQ(main::instance->MainSetting->alpha, 1);
  EXPECT_TRUE(has(sounds(), "Au_Reagent_close_auto"));
  EXPECT_FALSE(badge());
  // The close mark only marks the spot: a press there reaches the background.
  pressNode(*main::instance->MainSetting->btnClose);
  app->waitMs(300);
  EXPECT_FALSE(main::instance->MainSetting->isOpen);
  EXPECT_FALSE(main::instance->MainSetting->visible);
  // The next start keeps the badge away.
  start();
  // start() kept the storage, so the badge can only be hidden here if the first opening was saved.
  EXPECT_FALSE(badge());
}

TEST_F(Help, OpeningThePageClosesAnOpenLibraryAtOnce) {
  // SetUp leaves the library closed, so a single tap opens it.
  tapIcon(*main::instance->LibraryMenuIcon);
  ASSERT_TRUE(main::instance->lab.ReagentLibrary->isOpen);
  sounds();
  main::instance->MainSetting->Open(true);
  // No frame is run after Open, so the library must be closed by the call itself and not by a
  // later tween.
  EXPECT_FALSE(main::instance->lab.ReagentLibrary->isOpen);
  EXPECT_TRUE(main::instance->lab.Running);
  EXPECT_TRUE(has(sounds(), "Au_Reagent_close_auto"));
}

TEST_F(Help, AToolButtonBringsItsToolOutAndClosesThePageAndAgainPutsItAway) {
  tapIcon(*main::instance->HelpIconIn);
  pressNode(*main::instance->MainSetting->Animation->childByName("btnCondensor"));
  app->waitMs(1200);
  EXPECT_FALSE(main::instance->MainSetting->isOpen);
  EXPECT_EQ(main::instance->lab.MainCooler->isOpen, 1);
  // The page is opened again first; otherwise the last check would pass on a page that was already
  // closed.
  tapIcon(*main::instance->HelpIconIn);
  run("open cooler");  // the same button, through the driver
  app->waitMs(1200);
  EXPECT_EQ(main::instance->lab.MainCooler->isOpen, 0);
  EXPECT_FALSE(main::instance->MainSetting->isOpen);
}

TEST_F(Help, AToolsHowMarkOpensItsHelpPageAndLeavesTheToolWhereItIs) {
  tapIcon(*main::instance->HelpIconIn);
  pressNode(*main::instance->MainSetting->Animation->childByName("helpBurner"));
  app->waitMs(300);
  EXPECT_TRUE(main::instance->MainVideo->isOpen);
  EXPECT_EQ(main::instance->MainVideo->page, "Burner");
  EXPECT_EQ(main::instance->lab.MainBurner->isOpen, 0);
  EXPECT_DOUBLE_EQ(main::instance->lab.MainBurner->x, 0);
  EXPECT_TRUE(main::instance->MainSetting->isOpen);
  // A press between the tiles reaches the background and closes the page.
  main::instance->MainVideo->DisShow();
  app->waitMs(300);
  // The gap's middle lies halfway between the burner button's right edge and the condenser
  // button's left one: with edges at 300 and 320 the press falls at 310. This needs the two side
  // by side in that order.
  auto a = main::instance->MainSetting->Animation->childByName("btnBurner")->stageBounds();
  auto b = main::instance->MainSetting->Animation->childByName("btnCondensor")->stageBounds();
  app->press((a.right() + b.x) / 2, a.y + a.h / 2);
  app->release((a.right() + b.x) / 2, a.y + a.h / 2);
  app->waitMs(300);
  EXPECT_FALSE(main::instance->MainSetting->isOpen);
}

TEST_F(Help, AHelpPagePausesTheLabAtTwentyFiveFramesUntilItsBackgroundIsPressed) {
  tapIcon(*main::instance->HelpIconIn);
  pressNode(*main::instance->MainSetting->Animation->childByName("btnMatch"));
  app->waitMs(500);
  auto& video = *main::instance->MainVideo;
  EXPECT_TRUE(video.isOpen);
  EXPECT_EQ(video.page, "Match");
  EXPECT_FALSE(main::instance->lab.Running);
  EXPECT_EQ(app->frameRate(), 25);
  EXPECT_TRUE(video.pages.at("Match")->isPlaying());
  EXPECT_FALSE(video.pages.at("Meter")->visible);
  EXPECT_TRUE(main::instance->MainSetting->isOpen);  // it stays open underneath
  // The animation loops without ever showing its idle frame.
  int lowest = 1000;
  // Looks after every one of 220 frames, so a single return to frame 1 would pull the lowest below
  // 2.
  for (int i = 0; i < 2 * 110; ++i) {
    app->frames(1);
    lowest = std::min(lowest, video.pages.at("Match")->currentFrame());
  }
  // Exactly 2 says two things: the loop does come back to its second frame, and it never goes
  // further back.
  EXPECT_EQ(lowest, 2);
  // The page itself takes no press: one beside its words closes it.
  app->press(Window::getWidth(50), Window::getHeight(50));
  app->release(Window::getWidth(50), Window::getHeight(50));
  app->waitMs(400);
  EXPECT_FALSE(video.isOpen);
  EXPECT_FALSE(video.visible);
  EXPECT_FALSE(video.pages.at("Match")->isPlaying());
  EXPECT_TRUE(main::instance->lab.Running);
  EXPECT_EQ(app->frameRate(), 45);
  // The press closes only the upper screen; the settings page needs a press of its own.
  EXPECT_TRUE(main::instance->MainSetting->isOpen);
}

TEST_F(Help, EachActionButtonShowsItsArrowAndClosesBothScreens) {
  struct Case {
    const char* page;
    const char* id;
    double x, y, rotation;
  };
  // x and y are percentages of the window. The rotation follows the edge: 0 at the left, -180 at
  // the right, 90 at the top middle and -90 at the bottom middle.
  const Case cases[] = {{"Burner", "mixora.burner", 94, 96, -180},   {"Condensor", "mixora.cooler", 6, 96, 0},
                        {"Lid", "mixora.lid", 94, 4, -180},          {"Filter", "mixora.filter", 6, 4, 0},
                        {"Separator", "mixora.separator", 50, 4, 90}, {"Blender", "mixora.blender", 50, 96, -90},
                        {"Meter", "mixora.meter", 94, 50, -180}};
  // All cases share one running lab, so each must end with the help screen closed before the next
  // page is asked for.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    run(std::string("help ") + c.page);
    app->waitMs(400);
    ASSERT_TRUE(main::instance->MainVideo->isOpen);
    sounds();
    pressNode(*main::instance->MainVideo->pages.at(c.page)->childByName("btnLocate"));
    app->waitMs(400);
    EXPECT_EQ(AirTool::showingArrow, c.id);
    EXPECT_TRUE(main::instance->MainArrow->visible);
    EXPECT_NEAR(main::instance->MainArrow->x, Window::getWidth(c.x), 1e-9);
    EXPECT_NEAR(main::instance->MainArrow->y, Window::getHeight(c.y), 1e-9);
    EXPECT_EQ(main::instance->MainArrow->childByName("arrow")->rotation, c.rotation);
    EXPECT_TRUE(has(sounds(), "Au_Help_finish"));
    EXPECT_FALSE(main::instance->MainVideo->isOpen);
    EXPECT_FALSE(main::instance->MainSetting->isOpen);
    EXPECT_TRUE(main::instance->lab.Running);
    EXPECT_EQ(app->frameRate(), 45);
  }
}

TEST_F(Help, UsingTheToolHidesItsArrowAndAnotherToolLeavesIt) {
  run("help Meter");
  run("locate");
  app->waitMs(300);
  // Without an arrow showing here, the checks below that it stays or goes would prove nothing.
  ASSERT_TRUE(AirTool::visible());
  // The lid is not the meter: bringing it in leaves the arrow.
  main::instance->lab.MainCap->Open();
  app->waitMs(1200);
  EXPECT_TRUE(AirTool::visible());
  // Pulling the meter in from the right edge does.
  const double y = Window::getHeight(50);
  app->press(Window::getWidth(99), y);
  // Six steps of 3% drag from 99% to 81% of the width, with a frame after each so the app follows
  // the finger.
  for (int i = 1; i <= 6; ++i) {
    app->move(Window::getWidth(99) - i * Window::getWidth(3), y);
    app->frames(1);
  }
  // Checked before the release: the arrow goes during the pull.
  EXPECT_FALSE(AirTool::visible());
  // The id outlasts the arrow, so only visible() tells whether one is showing.
  EXPECT_EQ(AirTool::showingArrow, "mixora.meter");
  app->release(Window::getWidth(80), y);
  // The burner brought in by its button hides an arrow pointing at it.
  run("help Burner");
  run("locate");
  ASSERT_TRUE(AirTool::visible());
  main::instance->lab.MainBurner->Open();
  app->waitMs(1200);
  EXPECT_FALSE(AirTool::visible());
}

TEST_F(Help, TheStorePageButtonIsHiddenWithoutAnAddressAndOpensItWhenSet) {
  run("help Retorva");
  auto btn = main::instance->MainVideo->pages.at("Retorva")->childByName("btnLocate");
  EXPECT_FALSE(btn->visible);
  EXPECT_FALSE(main::instance->MainVideo->locate());
  EXPECT_TRUE(app->openedURLs().empty());
  main::instance->MainVideo->DisShow();
  VideoShow::storeURL = "https://store.example/retorva";
  run("help Retorva");
  // The same node as before: opening the page again, now with an address set, is what turns the
  // button on.
  EXPECT_TRUE(btn->visible);
  app->waitMs(400);
  pressNode(*btn);
  // Stops the test here on an empty list, before the next line reads its first entry.
  ASSERT_EQ(app->openedURLs().size(), 1u);
  EXPECT_EQ(app->openedURLs()[0], "https://store.example/retorva");
}

TEST_F(Help, DriverRefusesUnknownPagesAndALocateWithNothingToPress) {
  std::ostringstream out;
  EXPECT_THROW(app->command("help Nowhere", out), std::runtime_error);
  // The refused page opened nothing, so there is still no button to press.
  EXPECT_THROW(app->command("locate", out), std::runtime_error);
  app->command("help Vivuro", out);
  EXPECT_THROW(app->command("locate", out), std::runtime_error);  // Vivuro's page has no button
  EXPECT_THROW(app->command("open kettle", out), std::runtime_error);
}

}  // namespace
