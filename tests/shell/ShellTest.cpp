// The shell through the headless app: start-up, the frame loop, the welcome screen,
// the lump keys and the heating gesture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sound/SoundBank.h"
#include "app/Delayer.h"
#include "app/Input.h"
#include "app/Window.h"
#include "app/main.h"
#include "ui/Library.h"
#include "matter/LumpRegistry.h"
#include "liquid/Liquid.h"
#include "chem/Database.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"

using namespace mixora;
using headless::HeadlessApp;

namespace {
struct Shell : ::testing::Test {
  std::string storage = fresh::uniqueStorage("shell");
  std::unique_ptr<HeadlessApp> app;
  void SetUp() override { std::filesystem::remove(storage); }
  void TearDown() override {
    app.reset();
    std::filesystem::remove(storage);
  }
  void start() {
    app.reset();
    app = fresh::startLab(storage);
  }
  std::vector<std::string> soundNames() {
    std::vector<std::string> v;
    for (auto& p : app->audio().take()) v.push_back(p.name);
    return v;
  }
  void tapLibraryIcon() {
    auto& i = *main::instance->LibraryMenuIcon;
    app->press(i.x, i.y);
    app->release(i.x, i.y);
  }
};
}  // namespace

TEST_F(Shell, StartUpRunsInOrderAndStacksTheLayers) {
  start();
  EXPECT_EQ(main::instance->startupSteps,
            (std::vector<std::string>{"input-sound-display", "Loc", "Window", "Ameter", "MainRoundCorner",
                                      "Viber", "movTxt", "logo", "arrow", "welcome-clip", "frame-loop",
                                      "layers", "Input", "help-screens", "icons", "Liquid", "heat-gesture", "welcome", "Database", "icons-hidden"}));
  ASSERT_EQ(main::instance->numChildren(), static_cast<size_t>(main::LayerCount));
  for (int i = 0; i < main::LayerCount; ++i) EXPECT_EQ(main::instance->childAt(i)->name, main::LayerNames[i]);
  EXPECT_EQ(main::LayerNames[0], std::string("MainNameDisplay"));
  EXPECT_EQ(main::LayerNames[27], std::string("MainVideo"));
  // The logo sits beneath the layers, the welcome clip over them.
  auto& st = app->stage();
  EXPECT_LT(st.childIndex(main::instance->logo.get()), st.childIndex(main::instance));
  EXPECT_GT(st.childIndex(main::instance->movWelcome.get()), st.childIndex(main::instance));
  // Every named sound is made, with the pitch variants of those heard often: not
  // before the first frame, but over the frames that follow it.
  size_t made = 0;
  for (const std::string& n : SoundBank::names()) made += 1 + SoundBank::variants(n);
  EXPECT_EQ(SoundBank::names().size(), 52u);  // the 50 named ones and the two fizz loops
  EXPECT_LT(app->audio().soundCount(), made);
  app->frames(60);
  EXPECT_EQ(app->audio().soundCount(), made);
}

TEST_F(Shell, FrameLoopOrderAndPausedPointerFlags) {
  start();
  app->frames(1);
  EXPECT_EQ(main::instance->frameSteps, (std::vector<std::string>{"physics", "gas", "meter", "Input", "dissolving", "reactions", "burner", "cooler", "library", "infobox", "icons"}));
  // A press and release between two frames: the next frame sees only the release.
  app->press(10, 600);
  app->release(10, 600);
  EXPECT_FALSE(Input::mousePressed);
  EXPECT_TRUE(Input::mouseReleased);
  EXPECT_FALSE(Input::mouseDown);
  // While paused, the flags are kept for the first step after the pause.
  main::instance->lab.Running = false;
  app->press(10, 600);
  app->frames(3);
  EXPECT_EQ(main::instance->frameSteps, (std::vector<std::string>{"library", "infobox", "icons"}));
  EXPECT_TRUE(Input::mousePressed);
  main::instance->lab.Running = true;
  app->frames(1);
  EXPECT_FALSE(Input::mousePressed);
}

TEST_F(Shell, LogoPlaysOnceAndHides) {
  start();
  EXPECT_EQ(main::instance->logo->totalFrames(), 107);
  EXPECT_NEAR(main::instance->logo->width(), Window::getWidth(30), 0.5);
  app->frames(105);
  EXPECT_TRUE(main::instance->logo->visible);
  app->frames(1);
  EXPECT_EQ(main::instance->logo->currentFrame(), 107);
  EXPECT_FALSE(main::instance->logo->visible);
  app->frames(50);
  EXPECT_EQ(main::instance->logo->currentFrame(), 107);
}

TEST_F(Shell, WelcomeTimingsAndLeavingIt) {
  start();
  ASSERT_EQ(main::instance->isWelcome, 0);
  auto& icon = *main::instance->LibraryMenuIcon;
  EXPECT_DOUBLE_EQ(icon.y, Window::getHeight(120));
  EXPECT_FALSE(main::instance->HelpIconIn->visible);
  app->waitMs(990);
  EXPECT_DOUBLE_EQ(icon.y, Window::getHeight(120));
  app->waitMs(1000 + 700 - app->now() + 20);  // the rise is over at 1.7 s
  EXPECT_NEAR(icon.y, Window::getHeight(60), 1e-9);
  EXPECT_EQ(main::instance->movWelcome->alpha, 0);
  EXPECT_TRUE(soundNames().empty());
  app->waitMs(2200 - app->now() + 30);
  EXPECT_EQ(soundNames(), std::vector<std::string>{"Au_Begin"});
  // The logo is still fading out as the welcome text fades in.
  ASSERT_TRUE(main::instance->logo->visible);
  ASSERT_TRUE(main::instance->logo->childByName("all"));
  EXPECT_GT(main::instance->logo->childByName("all")->alpha, 0.1);
  app->waitMs(150);
  EXPECT_EQ(main::instance->movWelcome->alpha, 1);
  EXPECT_FALSE(main::instance->HelpIconIn->visible);

  tapLibraryIcon();
  EXPECT_EQ(main::instance->isWelcome, 2);
  EXPECT_FALSE(main::instance->movWelcome->onStage());
  // Leaving the welcome screen opens the library.
  EXPECT_EQ(soundNames(), (std::vector<std::string>{"Au_Reagent_close_auto", "Au_Reagent_open"}));
  app->waitMs(650);
  EXPECT_NEAR(icon.x, Window::getWidth(88), 1e-9);
  EXPECT_NEAR(icon.y, Window::getHeight(9), 1e-9);
  EXPECT_FALSE(main::instance->HelpIconIn->visible);
  EXPECT_TRUE(main::instance->InfoIconIn->visible);
  EXPECT_EQ(main::instance->LibraryMenuIcon->currentFrame(), 2);

  start();  // the flag was saved: straight to the vessel
  EXPECT_EQ(main::instance->isWelcome, 2);
  EXPECT_FALSE(main::instance->movWelcome->onStage());
  app->frames(1);
  EXPECT_TRUE(main::instance->HelpIconIn->visible);
}

TEST_F(Shell, TapDuringTheFirstSecondsEndsWelcomeYetTheChimeStillPlays) {
  start();
  app->waitMs(1200);  // the icon is rising
  tapLibraryIcon();
  EXPECT_EQ(main::instance->isWelcome, 2);
  soundNames();
  app->waitMs(2200 - app->now() + 30);
  EXPECT_EQ(soundNames(), std::vector<std::string>{"Au_Begin"});
}

// The flask and the name take a tap once they show: before that the tap passes, after
// it the lab begins as from the library icon.
TEST_F(Shell, ATapOnTheWelcomeFlaskOrNameBeginsTheLabOnceTheyShow) {
  for (double y : {0.34, 0.445}) {  // the flask, the name
    start();
    const double x = Window::getWidth(50), at = Window::getHeight(y * 100);
    app->waitMs(1500);
    app->press(x, at);
    app->release(x, at);
    app->frames(2);
    EXPECT_EQ(main::instance->isWelcome, 0) << "a tap on the unseen picture at " << y;
    app->waitMs(2400 - app->now());
    app->press(x, at);
    app->release(x, at);
    app->frames(2);
    EXPECT_EQ(main::instance->isWelcome, 2) << "a tap at " << y;
    EXPECT_TRUE(main::instance->lab.ReagentLibrary->isOpen);
    EXPECT_FALSE(main::instance->movWelcome->onStage());
    std::filesystem::remove(storage);  // a first start again
  }
}

TEST_F(Shell, LumpKeysStartAtM2AndAreNeverReused) {
  start();
  EXPECT_EQ(main::instance->lab.lumps->nextMassKey(), "M2");
  EXPECT_EQ(main::instance->lab.lumps->nextMassKey(), "M3");
  start();  // a new run starts over
  EXPECT_EQ(main::instance->lab.lumps->nextMassKey(), "M2");
}

TEST_F(Shell, HeatingGestureNeedsAQuickSwipeAwayFromTheLiquidAndEndsOnRelease) {
  start();
  int starts = 0, ends = 0;
  bool overLiquid = false;
  main::instance->heatGesture.start = [&] { ++starts; };
  main::instance->heatGesture.end = [&] { ++ends; };
  main::instance->heatGesture.overLiquid = [&](double, double) { return overLiquid; };
  const double far = Window::getHeight(10) + 5;

  app->press(300, 600);  // too slow: the 200 ms watch has ended
  app->waitMs(250);
  app->move(300, 600 + far);
  app->release(300, 600 + far);
  EXPECT_EQ(starts, 0);

  overLiquid = true;  // quick, but ending over the liquid
  app->press(300, 600);
  app->move(300, 600 + far);
  EXPECT_EQ(starts, 0);
  app->release(300, 600 + far);

  overLiquid = false;
  app->press(300, 600);
  app->move(300, 600 + Window::getHeight(10) - 1);  // not yet far enough
  EXPECT_EQ(starts, 0);
  app->move(300, 600 + far);
  app->move(300, 600 + 2 * far);  // once lit, moves change nothing
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(Delayer::isDelaying("heat"));
  app->waitMs(500);
  app->release(300, 600 + 2 * far);
  EXPECT_EQ(ends, 1);
}

// A hold on a tile with a quick vertical first move: refused while the library holds
// the finger, the same touch must not light the flame once the library has closed.
TEST_F(Shell, ARefusedHeatingStartEndsTheWatchForThatTouch) {
  start();
  int starts = 0;
  bool busy = true;
  main::instance->heatGesture.start = [&] { ++starts; };
  main::instance->heatGesture.canStart = [&] { return !busy; };
  main::instance->heatGesture.overLiquid = [](double, double) { return false; };
  const double far = Window::getHeight(10) + 5;
  app->press(300, 600);
  app->move(300, 600 + far);
  EXPECT_EQ(starts, 0);
  EXPECT_FALSE(main::instance->heatGesture.watching());
  busy = false;
  app->move(300, 600 + 2 * far);
  app->move(300, 600 + 3 * far);
  EXPECT_EQ(starts, 0);
  app->release(300, 600 + 3 * far);
  // The next touch is watched afresh.
  app->press(300, 600);
  app->move(300, 600 + far);
  EXPECT_EQ(starts, 1);
  app->release(300, 600 + far);
}

TEST_F(Shell, TheShippedTablesArriveAfterStartUp) {
  start();
  EXPECT_TRUE(Database::ChemList().empty());  // asked for at the end of start-up, arrive later
  app->frames(1);
  EXPECT_TRUE(Database::chemicalsInstalled());
  EXPECT_NE(Database::GetChem("H2O"), nullptr);
  EXPECT_TRUE(Database::reactionsInstalled());
}

TEST_F(Shell, IconsFadeWhileTheLiquidPoursAndAFadeIsNeverRestarted) {
  start();
  tapLibraryIcon();
  app->waitMs(700);
  auto& lib = *main::instance->LibraryMenuIcon;
  auto& viv = *main::instance->VivUroIcon;
  main::instance->lab.MainLiquid->isPouring = true;  // the icon update follows the liquid
  app->waitMs(75);
  double mid = lib.alpha;
  EXPECT_GT(mid, 0.2);
  EXPECT_LT(mid, 0.8);
  main::instance->followPouring(false);  // neither test holds mid-fade: nothing new starts
  main::instance->followPouring(true);
  app->waitMs(100);
  EXPECT_EQ(lib.alpha, 0);
  EXPECT_EQ(viv.alpha, 0);
  main::instance->lab.MainLiquid->isPouring = false;
  app->waitMs(200);
  EXPECT_EQ(lib.alpha, 1);
  EXPECT_EQ(viv.alpha, 1);
}
