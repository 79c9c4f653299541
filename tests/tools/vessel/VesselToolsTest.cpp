// The lid, the filter, the separator and the blender on a bare stage, wired to each
// other as the shell wires them, with the physics world's calls recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "device/Ameter.h"
#include "liquid/Liquid.h"
#include "sound/SoundBot.h"
#include "tools/Blender.h"
#include "tools/Cap.h"
#include "tools/Filter.h"
#include "tools/Separator.h"
#include "ui/UiFixture.h"

using namespace mixora;

namespace {

struct Tools : uitest::StageFixture {
  const double W = 750, H = 1334;
  std::shared_ptr<Cap> cap;
  std::shared_ptr<Filter> filter;
  std::shared_ptr<Separator> separator;
  std::shared_ptr<Blender> blender;
  std::vector<std::string> world;  // OpenUp / SetAntiG calls, in order
  std::vector<double> wall;        // MoveUp heights
  int blends = 0;
  double burner = 0;

  void SetUp() override {
    StageFixture::SetUp();
    SoundBot::reset();
    for (const char* s : {"Au_Cap", "Au_Uncap", "Au_CapOn", "Au_CapOff", "Au_AntiG", "Au_Swipe"})
      audio.lengths[s] = 50;
    audio.lengths["Au_Blender"] = 2000;
    VesselWorld::OpenUp = [this](bool open) { world.push_back(open ? "open" : "shut"); };
    VesselWorld::SetAntiG = [this](bool on) {
      if (world.empty() || world.back() != (on ? "antiG" : "G")) world.push_back(on ? "antiG" : "G");
    };
    VesselWorld::MoveUp = [this](double y) { wall.push_back(y); };
    VesselWorld::Blend = [this](double, double) { ++blends; };
    VesselWorld::burnerOffset = [this] { return burner; };

    const double band = H * 0.1;
    cap = engine::make<Cap>();
    cap->setDiv(band, 2 * W);
    cap->init();
    cap->setPage(2);
    cap->draw();
    separator = engine::make<Separator>();
    separator->setDiv(band, W);
    separator->draw();
    separator->init(SlideInContainer::UP);
    filter = engine::make<Filter>();
    filter->setDiv(band, 2 * W);
    filter->init();
    filter->draw();
    filter->setPage(2, 1);
    blender = engine::make<Blender>();
    blender->y = H - 1;
    blender->setDiv(band, W);
    blender->draw(stage.get());
    blender->init(SlideInContainer::DOWN);
    for (engine::NodePtr n : {engine::NodePtr(separator), engine::NodePtr(cap), engine::NodePtr(filter),
                              engine::NodePtr(blender)})
      stage->addChild(n);
    cap->filter = filter;
    cap->separator = separator;
    filter->cap = cap;
    filter->separator = separator;
    separator->cap = cap;
    separator->filter = filter;
  }
  void TearDown() override {
    cap->teardown();
    filter->teardown();
    separator->teardown();
    blender->teardown();
    cap.reset();
    filter.reset();
    separator.reset();
    blender.reset();
    VesselWorld::reset();
    SoundBot::reset();
    Ameter::reset();
    StageFixture::TearDown();
  }
  // The sounds started since the last call, as "name@volume".
  std::vector<std::string> sounds() {
    std::vector<std::string> v;
    for (auto& s : audio.starts) {
      char vol[16];
      std::snprintf(vol, sizeof vol, "%g", s.volume);
      v.push_back(s.name + "@" + vol);
    }
    audio.starts.clear();
    return v;
  }
  void settle(int n = 60) { frames(n); }
};

using Sounds = std::vector<std::string>;

TEST_F(Tools, LidOpensClosesTheVesselAndHidesTheOtherTopTools) {
  EXPECT_EQ(cap->alpha, 0);  // invisible while off
  EXPECT_EQ(filter->alpha, 0);
  cap->Open();
  frames(20);
  EXPECT_FALSE(cap->isLock);  // on the way
  EXPECT_EQ(cap->alpha, 1);
  settle();
  EXPECT_DOUBLE_EQ(cap->x, -W);
  EXPECT_TRUE(cap->isLock);
  EXPECT_FALSE(filter->visible);
  EXPECT_FALSE(separator->visible);
  EXPECT_EQ(cap->lidPicture->childByName("seal")->alpha, 1);
  EXPECT_EQ(sounds(), (Sounds{"Au_Uncap@0.06"}));
  EXPECT_EQ(world, (std::vector<std::string>{"shut"}));

  cap->Open();
  frames(1);
  EXPECT_FALSE(cap->isLock);  // off at the first step away
  EXPECT_TRUE(filter->visible);
  EXPECT_TRUE(separator->visible);
  EXPECT_EQ(sounds(), (Sounds{"Au_Cap@0.06"}));
  settle();
  EXPECT_DOUBLE_EQ(cap->x, 0);
  EXPECT_EQ(cap->alpha, 0);
  EXPECT_EQ(world, (std::vector<std::string>{"shut", "open"}));
}

TEST_F(Tools, LidDraggedOnThenALittleBackIsOffAtOnce) {
  // The grab area is the right quarter of the top band.
  stage->pointerDown(700, 40);
  frames(1);
  stage->pointerMove(670, 40);  // past the drag threshold
  frames(1);
  stage->pointerMove(670 - W, 40);
  frames(1);
  EXPECT_DOUBLE_EQ(cap->x, -W);
  EXPECT_TRUE(cap->isLock);
  stage->pointerMove(670 - W + 9, 40);  // 9 px back, finger still down
  frames(1);
  EXPECT_DOUBLE_EQ(cap->x, -W + 9);
  EXPECT_FALSE(cap->isLock);
  EXPECT_EQ(world, (std::vector<std::string>{"shut", "open"}));
  EXPECT_EQ(sounds(), (Sounds{"Au_Uncap@0.06", "Au_Cap@0.06"}));
  // Held still on the spot, the lid does not chatter.
  stage->pointerMove(670 - W, 40);
  frames(5);
  EXPECT_TRUE(cap->isLock);
  EXPECT_EQ(sounds(), (Sounds{"Au_Uncap@0.06"}));
  stage->pointerUp(670 - W, 40);
  settle();
  EXPECT_TRUE(cap->isLock);
}

TEST_F(Tools, FilterInPlaceThenPulledPastItAgainstTheRubberBand) {
  EXPECT_DOUBLE_EQ(filter->x, -W);
  filter->Open();
  settle();
  EXPECT_DOUBLE_EQ(filter->x, 0);
  EXPECT_TRUE(filter->isLock);
  EXPECT_FALSE(cap->visible);
  EXPECT_FALSE(separator->visible);
  auto s = sounds();
  // One swish as it slides, then the click of it landing.
  int swipes = 0;
  for (auto& n : s) swipes += n == "Au_Swipe@0.6";
  EXPECT_EQ(swipes, 1);
  EXPECT_EQ(s.back(), "Au_Cap@0.06");

  // Dragged right past its place: off while it is out there, on again once it settles.
  stage->pointerDown(300, 40);
  frames(1);
  stage->pointerMove(330, 40);
  frames(1);
  stage->pointerMove(390, 40);
  frames(1);
  EXPECT_DOUBLE_EQ(filter->x, 20);  // a third of the travel
  EXPECT_FALSE(filter->isLock);
  EXPECT_TRUE(cap->visible);
  stage->pointerUp(390, 40);
  settle();
  EXPECT_DOUBLE_EQ(filter->x, 0);
  EXPECT_TRUE(filter->isLock);
  EXPECT_EQ(world, (std::vector<std::string>{"shut", "open", "shut"}));
  filter->Open();
  settle();
  EXPECT_FALSE(filter->isLock);
  EXPECT_EQ(filter->alpha, 0);
}

TEST_F(Tools, SeparatorClosesTheVesselTurnsGravityAndFollowsTheBurner) {
  separator->Open();
  settle();
  EXPECT_DOUBLE_EQ(separator->y, 0);
  EXPECT_TRUE(separator->isLock);
  EXPECT_TRUE(separator->isOpen);
  EXPECT_TRUE(cap->isLock);  // closes the vessel through the lid's lock
  EXPECT_FALSE(cap->visible);
  EXPECT_FALSE(filter->visible);
  EXPECT_EQ(sounds(), (Sounds{"Au_CapOn@0.6", "Au_AntiG@1"}));
  EXPECT_EQ(world.back(), "antiG");
  EXPECT_DOUBLE_EQ(wall.back(), H * 0.017);  // burner out: the wall sits 1.7 % of H down

  // The burner coming in lowers the wall's lift to nothing.
  for (auto [offset, want] : {std::pair{-W, 0.0}, {-W / 2, H * 0.017 / 2}, {0.0, H * 0.017}}) {
    burner = offset;
    frames(1);
    EXPECT_NEAR(wall.back(), want, 1e-9) << offset;
  }

  // Pulled further down: gravity back at once, the wall lowered by the damped overshoot.
  stage->pointerDown(375, 60);
  frames(1);
  stage->pointerMove(375, 160);
  frames(2);
  EXPECT_NEAR(separator->y, 4, 1e-9);
  EXPECT_TRUE(separator->isLock);
  EXPECT_FALSE(separator->isOpen);
  EXPECT_EQ(world.back(), "G");
  EXPECT_NEAR(wall.back(), H * 0.017 + 4, 1e-9);
  // Brought in by the button, a release past its place snaps it back in, lumps rising.
  stage->pointerUp(375, 160);
  settle();
  EXPECT_DOUBLE_EQ(separator->y, 0);
  EXPECT_TRUE(separator->isOpen);
  EXPECT_EQ(world.back(), "antiG");
  EXPECT_TRUE(sounds().empty());
  // The next press and release parks it and opens the vessel again.
  stage->pointerDown(375, 60);
  frames(1);
  stage->pointerUp(375, 60);
  settle();
  EXPECT_DOUBLE_EQ(separator->y, -H * 0.1);
  EXPECT_FALSE(separator->isLock);
  EXPECT_FALSE(cap->isLock);
  EXPECT_TRUE(cap->visible);
  EXPECT_TRUE(filter->visible);
  EXPECT_EQ(sounds(), (Sounds{"Au_CapOff@0.6"}));
  // Gravity returns as the plate starts to leave, before the vessel opens.
  EXPECT_EQ(world, (std::vector<std::string>{"G", "shut", "antiG", "G", "antiG", "G", "open", "G"}));
}

TEST_F(Tools, BlenderWindsUpToThirteenAndStopsAtOnceWhenPulledOut) {
  audio.lengths["Au_Blender"] = 1e6;  // one long hum, never restarted here
  blender->Open();
  frames(1);
  EXPECT_FALSE(blender->isOpen);  // not in its place yet
  ASSERT_GT(framesUntil([&] { return blender->isOpen; }), 0);
  EXPECT_DOUBLE_EQ(blender->y, H);
  EXPECT_EQ(sounds(), (Sounds{"Au_Blender@0.1", "Au_CapOn@1"}));
  EXPECT_EQ(blender->blending, 1);  // a fresh start multiplies by 1
  int firstBlend = blends;
  frames(220);
  EXPECT_DOUBLE_EQ(blender->bladeSpeed, Blender::kMaxSpeed);
  EXPECT_DOUBLE_EQ(blender->blending, 13);
  EXPECT_EQ(blends - firstBlend, 220);  // the lumps are pushed every frame
  EXPECT_DOUBLE_EQ(blender->by, H * 1.04);
  EXPECT_NEAR(blender->bx, std::cos(blender->time - Blender::kMaxSpeed) * W * 0.6 + W / 2, 1e-9);
  auto blade = blender->theBlade->childByName("blade");
  EXPECT_DOUBLE_EQ(blender->theBlade->childByName("bevel")->scaleX, blade->scaleX);

  // Pulled out: the hum stops and blending is 1 on the first step past its place.
  EXPECT_GE(SoundBot::streamChannel("Au_Blender"), 0);
  blender->Open();
  frames(1);
  EXPECT_FALSE(blender->isOpen);
  EXPECT_EQ(blender->blending, 1);
  EXPECT_EQ(SoundBot::streamChannel("Au_Blender"), -1);
  settle(50);
  EXPECT_DOUBLE_EQ(blade->scaleX, blender->bladeScale);  // parked: the blade faces front
  EXPECT_EQ(sounds(), (Sounds{"Au_CapOff@1"}));
}

TEST_F(Tools, BlenderStartsOnlyWhenLetGoInItsPlace) {
  stage->pointerDown(375, H - 60);
  frames(1);
  stage->pointerMove(375, H - 260);
  frames(3);
  EXPECT_TRUE(blender->dragging);
  EXPECT_LT(blender->y, H);
  EXPECT_FALSE(blender->isOpen);
  stage->pointerUp(375, H - 260);
  frames(12);
  EXPECT_TRUE(blender->isOpen);
  EXPECT_DOUBLE_EQ(blender->y, H);
}

struct BlendedLiquid : Tools {
  std::shared_ptr<Liquid> liquid;
  bool libraryOpen = false;
  void SetUp() override {
    Tools::SetUp();
    liquid = std::make_shared<Liquid>();
    blender->liquid = liquid;
    blender->libraryOpen = [this] { return libraryOpen; };
    blender->Open();
    settle(50);
  }
  void TearDown() override {
    liquid.reset();
    Tools::TearDown();
  }
};

TEST_F(BlendedLiquid, FrozenLiquidHoldsTheBladeAtOne) {
  frames(30);
  liquid->isFrozen = true;
  frames(1);
  double t = blender->time;
  frames(40);
  EXPECT_EQ(blender->blending, 1);
  EXPECT_LT(blender->time - t, 0.01);
  liquid->isFrozen = false;
  frames(10);
  EXPECT_GT(blender->blending, 1);
}

TEST_F(BlendedLiquid, OpenLibraryHoldsTheBladeWithItsLastFactor) {
  frames(50);
  libraryOpen = true;
  frames(1);
  double b = blender->blending, t = blender->time;
  int before = blends;
  frames(30);
  EXPECT_EQ(blender->blending, b);
  EXPECT_EQ(blender->time, t);
  EXPECT_EQ(blends, before);
  EXPECT_TRUE(blender->isOpen);
}

}  // namespace
