#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Stage.h"

using namespace mixora::engine;

namespace {
NodePtr box(const std::string& name, double x, double y, double w, double h) {
  auto n = make<Node>(name);
  n->graphics.beginFill(0xFFFFFF);
  n->graphics.drawRect(x, y, w, h);
  return n;
}
}  // namespace

TEST(Node, TransformIsTranslateRotateScaleAndRotationIsClockwise) {
  auto parent = make<Node>();
  parent->x = 100;
  parent->rotation = 90;
  auto child = make<Node>();
  child->x = 10;
  child->scaleX = 2;
  parent->addChild(child);
  auto p = child->localToGlobal({5, 0});  // 5 local -> 10 scaled -> +10 -> rotated 90° clockwise
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 20, 1e-9);
  auto back = child->globalToLocal(p);
  EXPECT_NEAR(back.x, 5, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(Node, SizeByScaleAndOverlapByStageBounds) {
  auto a = box("a", -50, -50, 100, 100);
  a->setWidth(10);
  EXPECT_NEAR(a->scaleX, 0.1, 1e-9);
  EXPECT_NEAR(a->width(), 10, 1e-9);
  auto b = box("b", 0, 0, 10, 10);
  b->x = 4;
  EXPECT_TRUE(a->overlaps(*b));
  b->x = 6;
  EXPECT_FALSE(a->overlaps(*b));
}

TEST(Stage, PressGoesCaptureTargetBubbleAndTheStageHearsIt) {
  Stage st(500, 500);
  auto outer = box("outer", 0, 0, 200, 200);
  auto inner = box("inner", 50, 50, 50, 50);
  outer->addChild(inner);
  st.addChild(outer);
  std::vector<std::string> order;
  auto rec = [&order](std::string tag) { return [&order, tag](PointerEvent&) { order.push_back(tag); }; };
  st.on(PointerType::Down, rec("stage-capture"), true);
  outer->on(PointerType::Down, rec("outer-capture"), true);
  inner->on(PointerType::Down, rec("inner-target"));
  outer->on(PointerType::Down, rec("outer-bubble"));
  st.on(PointerType::Down, rec("stage-bubble"));
  st.pointerDown(60, 60);
  EXPECT_EQ(order, (std::vector<std::string>{"stage-capture", "outer-capture", "inner-target",
                                             "outer-bubble", "stage-bubble"}));
  order.clear();
  st.pointerDown(400, 400);  // nothing there: only the stage hears it
  EXPECT_EQ(order, (std::vector<std::string>{"stage-capture", "stage-bubble"}));
}

TEST(Stage, MouseFlagsDecideTheTarget) {
  Stage st(500, 500);
  auto under = box("under", 0, 0, 300, 300);
  auto group = make<Node>("group");
  auto part = box("part", 0, 0, 100, 100);
  group->addChild(part);
  st.addChild(under);
  st.addChild(group);
  EXPECT_EQ(st.hitTarget(50, 50), part.get());
  group->mouseChildren = false;  // the group takes its children's hits
  EXPECT_EQ(st.hitTarget(50, 50), group.get());
  group->mouseEnabled = false;  // and now lets them through to what lies below
  EXPECT_EQ(st.hitTarget(50, 50), under.get());
  group->mouseEnabled = true;
  group->visible = false;  // an invisible node is never hit
  EXPECT_EQ(st.hitTarget(50, 50), under.get());
}

TEST(Stage, ClickNeedsPressAndReleaseOnTheSameNodeAndStopEndsPropagation) {
  Stage st(500, 500);
  auto a = box("a", 0, 0, 100, 100), b = box("b", 200, 0, 100, 100);
  st.addChild(a);
  st.addChild(b);
  int clicks = 0, stageDowns = 0;
  a->on(PointerType::Click, [&](PointerEvent&) { ++clicks; });
  a->on(PointerType::Down, [](PointerEvent& e) { e.stopPropagation(); });
  st.on(PointerType::Down, [&](PointerEvent&) { ++stageDowns; });
  st.pointerDown(50, 50);
  st.pointerUp(250, 50);
  EXPECT_EQ(clicks, 0);
  st.pointerDown(50, 50);
  st.pointerUp(60, 60);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(stageDowns, 0);
}

TEST(Stage, OutFiresWhenThePointerLeavesAndCaptureKeepsTheTarget) {
  Stage st(500, 500);
  auto a = box("a", 0, 0, 100, 100);
  st.addChild(a);
  int outs = 0, moves = 0;
  a->on(PointerType::Out, [&](PointerEvent&) { ++outs; });
  a->on(PointerType::Move, [&](PointerEvent&) { ++moves; });
  st.pointerDown(50, 50);
  st.pointerMove(60, 60);
  st.pointerMove(300, 300);
  EXPECT_EQ(outs, 1);
  EXPECT_EQ(moves, 1);
  st.capturePointer(a);
  st.pointerMove(400, 400);
  EXPECT_EQ(moves, 2);
}

TEST(Stage, HooksCanBeRemovedSafelyAfterTheirStageIsGone) {
  auto old = std::make_unique<Stage>(10, 10);
  Stage* stale = old.get();
  int oldHook = old->addFrameHook([] {});
  old.reset();
  Stage::removeHook(stale, oldHook);  // the stage is gone: nothing to touch
  Stage fresh(10, 10);
  int runs = 0;
  fresh.addFrameHook([&] { ++runs; });
  Stage::removeHook(&fresh, oldHook);  // an old id never names a new stage's hook
  fresh.runFrameHooks();
  EXPECT_EQ(runs, 1);
}

// Hooks run in the order they were added; one taken off by an earlier hook of the same
// frame does not run, and one added during a frame first runs on the next.
TEST(Stage, HooksChangedDuringAFrameTakeEffectInOrder) {
  Stage st(10, 10);
  std::vector<std::string> ran;
  int second = 0, self = 0;
  st.addFrameHook([&] {
    ran.push_back("first");
    if (second) st.removeFrameHook(second), second = 0;
  });
  second = st.addFrameHook([&] { ran.push_back("second"); });
  self = st.addFrameHook([&] {
    ran.push_back("self");
    st.removeFrameHook(self);  // its own closure must outlive this call
    st.addFrameHook([&] { ran.push_back("late"); });
  });
  st.runFrameHooks();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "self"}));
  ran.clear();
  st.runFrameHooks();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "late"}));
}

// A shadow scaled to height 0 has no inverse: it must cover nothing, not the whole stage.
TEST(Stage, ANodeSquashedFlatHitsNothing) {
  Stage st(500, 500);
  auto under = box("under", 0, 0, 500, 500);
  auto lump = make<Node>("lump");
  auto shadow = box("shadow", -20, -5, 40, 10);
  shadow->scaleY = 0;
  lump->x = 400;
  lump->y = 400;
  lump->addChild(shadow);
  st.addChild(under);
  st.addChild(lump);
  for (auto p : {Point{10, 10}, Point{250, 250}, Point{400, 400}}) {
    EXPECT_FALSE(shadow->hitTestPoint(p.x, p.y));
    EXPECT_FALSE(lump->hitTestPoint(p.x, p.y));
    EXPECT_EQ(st.hitTarget(p.x, p.y), under.get()) << p.x << "," << p.y;
  }
  lump->mouseChildren = false;  // the lump takes its children's hits as its own
  EXPECT_EQ(st.hitTarget(10, 10), under.get());
  shadow->scaleY = 1;
  EXPECT_EQ(st.hitTarget(400, 400), lump.get());
}
