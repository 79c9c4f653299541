// The paged strip, the edge panel and the page dots, driven through a stage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/DotBar.h"
#include "ui/ScrollerContainer.h"
#include "ui/SlideInContainer.h"
#include "ui/UiFixture.h"

using namespace mixora;

namespace {
constexpr double W = 750, H = 1334;

// A strip of pages inside an invisible full-screen panel that takes the presses. The strip's
// SCROLLSTART and SCROLLEND events are logged in order in `events`, so a test can check both that
// a scroll began or ended and that nothing else fired.
struct Strip : uitest::StageFixture {
  std::shared_ptr<ScrollerContainer> strip;
  std::shared_ptr<engine::Node> panel;  // full-screen hit target, as the library gives
  std::vector<std::string> events;

  // The strip gets its size and its hit target before its pages. x is 0 at page 0 and falls by W a
  // page, so make(4, 2) leaves it at -1500. A second call in one test replaces both pointers, but
  // `events` keeps growing.
  void make(int pages, int current = 0) {
    panel = engine::make<engine::Node>("panel");
    panel->graphics.beginFill(0, 0);
    panel->graphics.drawRect(0, 0, W, H);
    strip = engine::make<ScrollerContainer>();
    panel->addChild(strip);
    stage->addChild(panel);
    strip->setDiv(H, pages * W);
    strip->init(panel);
    strip->setPage(pages, current);
    strip->addEventListener(ScrollerContainer::SCROLLSTART, [this](Div&) { events.push_back("start"); });
    strip->addEventListener(ScrollerContainer::SCROLLEND, [this](Div&) { events.push_back("end"); });
  }
  void TearDown() override {
    strip.reset();
    panel.reset();
    StageFixture::TearDown();
  }
  // Press at x0, then one move of `step` px per frame for n frames.
  void dragBy(double x0, double step, int n) {
    // With steps longer than the 20 px threshold, the first move only starts the drag, so the
    // strip travels step × (n - 1): ten moves of -50 shift it by -450, not -500.
    stage->pointerDown(x0, 600);
    frames(1);
    for (int i = 1; i <= n; ++i) {
      stage->pointerMove(x0 + step * i, 600);
      frames(1);
    }
  }
  int settle() {
    // Gives the number of frames until the strip stops moving. Where a test wants it above 0, the
    // strip must still have been on its way when the pointer was released.
    return framesUntil([&] { return !strip->moving; });
  }
};
}  // namespace

TEST_F(Strip, BoundsFollowPagesAndAnEmptyStripCannotMove) {
  make(4, 2);
  EXPECT_DOUBLE_EQ(strip->rightBound, 0);
  // The left bound is -(pages - 1) × W, here -2250. For no pages the same sum gives +750, right of
  // the right bound, hence the raise to 0 checked below.
  EXPECT_DOUBLE_EQ(strip->leftBound, -3 * W);
  EXPECT_DOUBLE_EQ(strip->x, -2 * W);
  EXPECT_DOUBLE_EQ(strip->sectionWidth, W);
  strip->detach();
  make(0);
  EXPECT_DOUBLE_EQ(strip->leftBound, 0);  // raised to the right bound
  dragBy(300, -40, 5);
  EXPECT_LT(strip->x, 0);  // rubber band only
  stage->pointerUp(100, 600);
  EXPECT_GT(settle(), 0);
  EXPECT_DOUBLE_EQ(strip->x, 0);
}

TEST_F(Strip, APressWithinTheThresholdStaysOnItsPage) {
  make(3, 1);
  // Five moves of 4 px reach exactly 20 px. A drag needs more than that, so neither event fires
  // and the release has nothing to snap.
  dragBy(400, -4, 5);  // 20 px: not more than the threshold
  EXPECT_FALSE(strip->dragging);
  EXPECT_DOUBLE_EQ(strip->x, -W);
  stage->pointerUp(380, 600);
  EXPECT_FALSE(strip->moving);
  frames(20);
  EXPECT_DOUBLE_EQ(strip->x, -W);
  EXPECT_TRUE(events.empty());
  // Vertical travel never starts a drag.
  stage->pointerDown(400, 300);
  for (int i = 1; i <= 10; ++i) {
    stage->pointerMove(400, 300 + 50 * i);
    frames(1);
  }
  EXPECT_FALSE(strip->dragging);
  stage->pointerUp(400, 800);
  EXPECT_TRUE(events.empty());
}

TEST_F(Strip, CrossingTheThresholdDragsWithoutAJump) {
  make(3, 1);
  stage->pointerDown(400, 600);
  frames(1);
  stage->pointerMove(370, 600);  // 30 px: a drag starts here, measured from here
  frames(1);
  EXPECT_TRUE(strip->dragging);
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  EXPECT_DOUBLE_EQ(strip->x, -W);
  stage->pointerMove(340, 600);
  frames(1);
  EXPECT_DOUBLE_EQ(strip->x, -W - 30);
}

TEST_F(Strip, AFastFlickMovesOnePageAtMost) {
  make(5, 1);
  // The first move is spent on the threshold, so the strip is let go at -750 - 450 = -1200.
  // However far the speed projects, it stops at the neighbour of the page where the drag began,
  // -1500.
  dragBy(700, -150, 4);  // 150 px a frame: a projection of many pages
  stage->pointerUp(100, 600);
  EXPECT_TRUE(strip->moving);
  EXPECT_GT(settle(), 0);
  EXPECT_DOUBLE_EQ(strip->x, -2 * W);
  EXPECT_EQ(strip->page, 2);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
  // The same the other way.
  events.clear();
  // Two counted moves of 200 px bring the strip from -1500 to -1100, and the release takes it on
  // to page 1 but not to page 0.
  dragBy(50, 200, 3);
  stage->pointerUp(650, 600);
  settle();
  EXPECT_DOUBLE_EQ(strip->x, -W);
}

TEST_F(Strip, RubberBandAtTheFirstPageThenSpringBack) {
  make(3, 0);
  stage->pointerDown(100, 600);
  frames(1);
  stage->pointerMove(130, 600);  // threshold crossed; travel counts from here
  frames(1);
  stage->pointerMove(220, 600);
  frames(1);
  EXPECT_DOUBLE_EQ(strip->x, 30);  // a third of 90 px
  // A move to the same point followed by a frame clears the speed. Without it the 90 px move would
  // still count as a fling at the release.
  stage->pointerMove(220, 600);
  frames(1);  // finger held still: release speed 0
  stage->pointerUp(220, 600);
  EXPECT_TRUE(strip->coasting());
  int n = settle();
  EXPECT_GT(n, 0);
  EXPECT_DOUBLE_EQ(strip->x, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
  // The spring-back takes its 0.3 s (about 14 frames), not a snap.
  EXPECT_GE(n, 13);
  EXPECT_LE(n, 16);
}

TEST_F(Strip, FlungPastTheLastPageCoastsBackToIt) {
  make(2, 1);
  // The drag starts on the last page, so its travel is already beyond the left bound. The release
  // must coast back to the bound, as there is no page further on to snap to.
  dragBy(600, -60, 4);
  stage->pointerUp(360, 600);
  EXPECT_LT(strip->x, -W);
  EXPECT_TRUE(strip->coasting());
  EXPECT_GT(settle(), 0);
  EXPECT_DOUBLE_EQ(strip->x, -W);
  EXPECT_EQ(events.back(), "end");
}

TEST_F(Strip, SnapFramesFollowDistanceOverSpeed) {
  // Frames are |round(distance / speed × 2)| + 1, held between 6 and 12, with 9 for speed 0. For
  // example -230 at -60 gives 7.67, rounded to 8, so 9 frames; -750 at -10 gives 151, cut to 12;
  // -30 at -30 gives 3, raised to 6.
  struct Case {
    double distance, speed;
    int frames;
  } cases[] = {{-375, 0, 9},    {-750, -10, 12}, {-30, -30, 6}, {-100, -25, 9},
               {-200, -50, 9},  {100, 40, 6},    {-330, -60, 12}, {-230, -60, 9}};
  for (auto& c : cases) EXPECT_EQ(ScrollerContainer::snapFrames(c.distance, c.speed), c.frames)
      << c.distance << " at " << c.speed;
}

TEST_F(Strip, ASlowDragSnapsInNineFramesAndAFlickInFewer) {
  make(3, 0);
  dragBy(600, -50, 10);  // 450 px past the threshold, then held still
  frames(1);
  stage->pointerUp(100, 600);
  EXPECT_DOUBLE_EQ(strip->x, -450);
  // Waits for the end event and not for `moving`, so the count includes the frame that reports the
  // landing. The empty check is needed because back() on an empty vector is undefined.
  int n = framesUntil([&] { return !events.empty() && events.back() == "end"; });
  EXPECT_EQ(n, 9);
  EXPECT_DOUBLE_EQ(strip->x, -W);
  // A flick of 40 px a frame (speed 32) that ends 110 px before the last page.
  events.clear();
  // The log has to be empty here, or the \"end\" of the first snap would satisfy the wait below at
  // once. Sixteen of the 17 moves count: -750 - 640 = -1390.
  dragBy(700, -40, 17);
  EXPECT_DOUBLE_EQ(strip->x, -1390);
  stage->pointerUp(20, 600);
  n = framesUntil([&] { return !events.empty() && events.back() == "end"; });
  EXPECT_EQ(n, 8);  // |round(-110 / -32 × 2)| + 1
  EXPECT_DOUBLE_EQ(strip->x, -2 * W);
}

TEST_F(Strip, PressingWhileSnappingCatchesTheStripAtOnce) {
  make(3, 0);
  dragBy(600, -50, 6);
  stage->pointerUp(300, 600);
  frames(3);
  ASSERT_TRUE(strip->moving);
  double caught = strip->x;
  events.clear();
  stage->pointerDown(300, 600);
  frames(1);
  // The press takes over from the snap, so a new start is logged without any pointer travel. The
  // later 10 px move, below the threshold, then shifts the strip in full.
  EXPECT_TRUE(strip->dragging);  // no threshold while moving
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  EXPECT_DOUBLE_EQ(strip->x, caught);
  frames(1);
  EXPECT_DOUBLE_EQ(strip->x, caught);  // the snap no longer runs
  stage->pointerMove(310, 600);
  frames(1);
  EXPECT_DOUBLE_EQ(strip->x, caught + 10);
}

TEST_F(Strip, AOnePageStripSettlesOnlyAtZero) {
  make(1, 0);
  // Both bounds are 0 here, so travel either way is only rubber band. The 200 px steps end outside
  // the stage, at -225 and 975, and the release there must still let the strip return.
  for (double step : {-200.0, 200.0, -30.0}) {
    dragBy(375, step, 3);
    stage->pointerUp(375 + 3 * step, 600);
    EXPECT_GT(settle(), 0);
    EXPECT_DOUBLE_EQ(strip->x, 0);
  }
}

TEST_F(Strip, TheDotBarFollowsTheStripAndTicksOnAPageChange) {
  make(3, 0);
  auto bar = engine::make<DotBar>();
  strip->SetDotBar(bar);
  dragBy(600, -60, 5);
  stage->pointerUp(300, 600);
  settle();
  EXPECT_EQ(bar->lit, 1);
  EXPECT_EQ(bar->count, 3);
  int ticks = 0;
  // Counts over the whole run, so attaching the bar, the drag and the snap together may sound only
  // one tick.
  for (auto& s : audio.starts) ticks += s.name == "Au_Reagent_close_auto";
  EXPECT_EQ(ticks, 1);
}

TEST_F(Strip, DotBarDrawsItsDotsAndTicksOnlyOnAChange) {
  DotBar bar;
  // The first update of a new bar counts as a change and ticks once; repeating it with the same
  // page must stay silent.
  bar.updatePosition(4, 2);
  auto& shapes = bar.graphics.shapes();
  ASSERT_EQ(shapes.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(shapes[i].fill.alpha, i == 2 ? 1 : 0.4);
    EXPECT_FALSE(shapes[i].stroked);
  }
  // Dots 5 % W apart, centred on the bar, radius 0.2 % H.
  for (double x : {-56.25, -18.75, 18.75, 56.25}) {
    // The radius is 0.002 × 1334 = 2.67 px, so 2.5 px off centre still hits and 3 px misses. With
    // four dots the middle of the bar falls in a gap.
    EXPECT_TRUE(bar.graphics.hitTest(x, 0)) << x;
    EXPECT_TRUE(bar.graphics.hitTest(x + 2.5, 0)) << x;
    EXPECT_FALSE(bar.graphics.hitTest(x + 3, 0)) << x;
  }
  EXPECT_FALSE(bar.graphics.hitTest(0, 0));
  EXPECT_EQ(audio.starts.size(), 1u);
  bar.updatePosition(4, 2);
  EXPECT_EQ(audio.starts.size(), 1u);
}

namespace {
// One edge panel on the stage. Unlike the strip, it drags from the press itself, with no threshold
// to use up.
struct Slide : uitest::StageFixture {
  std::shared_ptr<SlideInContainer> panel;
  // setDiv takes the height first, then the width. It comes before init, which parks the panel one
  // panel size beyond its edge.
  void make(SlideInContainer::Placement p, double h, double w) {
    panel = engine::make<SlideInContainer>();
    stage->addChild(panel);
    panel->setDiv(h, w);
    panel->init(p);
  }
  void TearDown() override {
    panel.reset();
    StageFixture::TearDown();
  }
  // Presses, moves in n equal steps with a frame after each, releases and waits out the snap, so
  // callers see the resting position. Equal end points make it a tap.
  void drag(double x0, double y0, double x1, double y1, int n = 5) {
    stage->pointerDown(x0, y0);
    for (int i = 1; i <= n; ++i) {
      stage->pointerMove(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
      frames(1);
    }
    stage->pointerUp(x1, y1);
    frames(10);  // the 0.15 s snap
  }
};
}  // namespace

TEST_F(Slide, RightPanelParksShowsAndParksAgainOnATap) {
  make(SlideInContainer::RIGHT, H, 0.2 * W);
  EXPECT_DOUBLE_EQ(panel->x, W + 150);
  // The grab zone is the right fifth of the screen.
  EXPECT_EQ(stage->hitTarget(W - 140, 500), panel->grabArea.get());
  EXPECT_NE(stage->hitTarget(W - 160, 500), panel->grabArea.get());
  // The panel has to travel its full 150 px to be shown. This drag covers 90 px and falls back;
  // the next covers 190 px and stays.
  drag(W - 10, 500, W - 100, 500);  // less than the panel's width
  EXPECT_DOUBLE_EQ(panel->x, W + 150);
  drag(W - 10, 500, W - 200, 500);
  EXPECT_DOUBLE_EQ(panel->x, W);
  EXPECT_FALSE(panel->dragging);
  drag(W - 50, 500, W - 50, 500, 1);  // a tap on the shown panel
  EXPECT_DOUBLE_EQ(panel->x, W + 150);
}

TEST_F(Slide, TravelPastTheShownPositionIsDamped) {
  make(SlideInContainer::RIGHT, H, 0.2 * W);
  stage->pointerDown(W - 10, 500);
  stage->pointerMove(W - 360, 500);  // 350 px: 200 past shown
  frames(1);
  // 350 px of pull from W + 150 uses 150 px to reach W. The other 200 px count at 4 %, which puts
  // the panel at 742.
  EXPECT_NEAR(panel->x, W - 200 * 0.04, 1e-9);
  EXPECT_TRUE(panel->dragging);
  stage->pointerUp(W - 360, 500);
}

TEST_F(Slide, UpAndDownPanelsSnapShownOnlyWhenPulledPastThenAnyReleaseParks) {
  struct Case {
    SlideInContainer::Placement p;
    double grabY, inward, shown, parked;
  } cases[] = {{SlideInContainer::UP, 20, 1, 0, -0.1 * H},
               {SlideInContainer::DOWN, H - 20, -1, H, H + 0.1 * H}};
  for (auto& c : cases) {
    make(c.p, 0.1 * H, W);
    EXPECT_DOUBLE_EQ(panel->y, c.parked);
    // The panel is 133.4 px high, so 100 px falls short of the shown position and 300 px passes
    // it.
    drag(375, c.grabY, 375, c.grabY + 100 * c.inward);  // not as far as shown
    EXPECT_DOUBLE_EQ(panel->y, c.parked);
    EXPECT_FALSE(panel->on);
    drag(375, c.grabY, 375, c.grabY + 300 * c.inward);
    EXPECT_DOUBLE_EQ(panel->y, c.shown);
    EXPECT_TRUE(panel->on);
    double again = c.grabY + 100 * c.inward;  // still in the grab zone
    drag(375, again, 375, again, 1);
    EXPECT_DOUBLE_EQ(panel->y, c.parked);
    EXPECT_FALSE(panel->on);
    // The old panel must stop listening and leave the stage before make puts the next one there.
    panel->detach();
    panel->removeFromParent();
  }
}

TEST_F(Slide, AHitterStartsADragAndCanBeDetachedAndTheContentHookRunsEveryFrame) {
  struct Counting : SlideInContainer {
    int calls = 0;
    void updateContent() override { ++calls; }
  };
  auto c = engine::make<Counting>();
  stage->addChild(c);
  c->setDiv(H, 0.2 * W);
  c->init(SlideInContainer::RIGHT);
  auto hitter = engine::make<engine::Node>("hitter");
  hitter->graphics.beginFill(0, 0);
  // The hitter lies far left of the panel's own grab zone, which starts at x = 600, so a press at
  // 120 can start a drag only through SetHitter.
  hitter->graphics.drawRect(100, 100, 50, 50);
  stage->addChild(hitter);
  c->SetHitter(hitter);
  frames(3);
  EXPECT_EQ(c->calls, 0);  // attached at the first press
  stage->pointerDown(120, 120);
  EXPECT_TRUE(c->dragging);
  stage->pointerUp(120, 120);
  frames(5);
  // The hook keeps running after the release: all five of these frames come after pointerUp.
  EXPECT_EQ(c->calls, 5);
  c->ResetHitter();
  stage->pointerDown(120, 120);
  EXPECT_FALSE(c->dragging);
  stage->pointerUp(120, 120);
  c->detach();
}
