#include <gtest/gtest.h>

#include <vector>

#include "engine/Clip.h"
#include "engine/Stage.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "support/Fresh.h"

using namespace mixora::engine;

TEST(Clip, PlaysOneFramePerTickLoopsAndRunsScriptsOnEntry) {
  Stage st(100, 100);
  std::vector<int> painted;
  auto c = make<Clip>(4, [&](Clip&, int f) { painted.push_back(f); });
  st.addChild(c);
  c->addLabel("end", 4);
  int entered3 = 0;
  c->setScript(3, [&](Clip&) { ++entered3; });
  c->play();
  for (int i = 0; i < 5; ++i) st.advanceClips();
  EXPECT_EQ(c->currentFrame(), 2);  // 2,3,4,1,2
  EXPECT_EQ(entered3, 1);
  EXPECT_EQ(painted, (std::vector<int>{1, 2, 3, 4, 1, 2}));
  c->gotoAndStop("end");
  st.advanceClips();
  EXPECT_EQ(c->currentFrame(), 4);
  EXPECT_EQ(c->frameOf("missing"), 0);
}

TEST(Clip, AStopScriptHoldsTheFrame) {
  Stage st(100, 100);
  auto c = make<Clip>(20);
  st.addChild(c);
  c->setScript(11, [](Clip& k) { k.stop(); });
  c->setScript(1, [](Clip& k) { k.stop(); });
  c->gotoAndStop(1);
  c->play();
  for (int i = 0; i < 30; ++i) st.advanceClips();
  EXPECT_EQ(c->currentFrame(), 11);
  c->play();
  for (int i = 0; i < 30; ++i) st.advanceClips();
  EXPECT_EQ(c->currentFrame(), 1);
}

// The advance passes over subtrees with nothing to do; whatever gives one of their
// clips work again (play, a goto, a playing clip added below) is seen on the next tick.
TEST(Clip, AdvanceWakesClipsInSubtreesThatWereAtRest) {
  Stage st(100, 100);
  auto group = make<Node>("group");
  auto inner = make<Node>("inner");
  auto c = make<Clip>(10);
  st.addChild(group);
  group->addChild(inner);
  inner->addChild(c);
  for (int i = 0; i < 3; ++i) st.advanceClips();  // all at rest
  c->play();
  st.advanceClips();
  EXPECT_EQ(c->currentFrame(), 2);
  c->stop();
  for (int i = 0; i < 3; ++i) st.advanceClips();
  EXPECT_EQ(c->currentFrame(), 2);
  c->gotoAndPlay(5);
  st.advanceClips();
  EXPECT_EQ(c->currentFrame(), 6);
  c->stop();
  st.advanceClips();
  auto late = make<Clip>(10);
  late->play();
  inner->addChild(late);
  st.advanceClips();
  EXPECT_EQ(late->currentFrame(), 2);
  // A script that plays an earlier sibling, already passed this tick: it moves on the next.
  auto waker = make<Clip>(10);
  waker->setScript(2, [c](Clip&) { c->play(); });
  group->addChild(waker);
  waker->play();
  st.advanceClips();
  EXPECT_EQ(c->currentFrame(), 6);
  st.advanceClips();
  EXPECT_EQ(c->currentFrame(), 7);
}

// A script that changes the tree mid-walk: the walk still ends over the children each
// node had when it got there, a removed sibling included, and no added one.
TEST(Clip, AdvanceWalksTheChildrenItBeganWith) {
  Stage st(100, 100);
  auto a = make<Clip>(10), b = make<Clip>(10), added = make<Clip>(10);
  st.addChild(a);
  st.addChild(b);
  a->setScript(2, [&](Clip&) {
    b->removeFromParent();
    st.addChild(added);
  });
  for (auto& c : {a, b, added}) c->play();
  st.advanceClips();
  EXPECT_EQ(b->currentFrame(), 2);      // removed, yet advanced this tick
  EXPECT_EQ(added->currentFrame(), 1);  // added, advanced from the next
  st.advanceClips();
  EXPECT_EQ(b->currentFrame(), 2);
  EXPECT_EQ(added->currentFrame(), 2);
}

TEST(Tween, EasesEndsExactlyAndNotifies) {
  mixora::fresh::freshStatics();
  EXPECT_DOUBLE_EQ(ease(Ease::QuadOut, 0.5), 0.75);
  EXPECT_DOUBLE_EQ(ease(Ease::QuadIn, 0.5), 0.25);
  EXPECT_DOUBLE_EQ(ease(Ease::QuadInOut, 0.25), 0.125);
  for (Ease e : {Ease::Linear, Ease::QuadIn, Ease::QuadOut, Ease::QuadInOut, Ease::BounceInOut}) {
    EXPECT_NEAR(ease(e, 0), 0, 1e-12);
    EXPECT_NEAR(ease(e, 1), 1, 1e-12);
  }
  EXPECT_NEAR(ease(Ease::BounceInOut, 0.5), 0.5, 1e-12);

  double v = 7;
  bool ended = false;
  Tween::to(nullptr, &v, 0, 100, 1.0, Ease::Linear, [&] { ended = true; });
  EXPECT_EQ(v, 0);  // starts at once
  Tween::stepAll(250);
  EXPECT_DOUBLE_EQ(v, 25);
  Tween::stepAll(1200);
  EXPECT_DOUBLE_EQ(v, 100);
  EXPECT_TRUE(ended);
  EXPECT_EQ(Tween::count(), 0u);
}

TEST(Tween, ANewerTweenDoesNotStopAnOlderOne) {
  mixora::fresh::freshStatics();
  double v = 0;
  bool firstEnded = false;
  Tween::to(nullptr, &v, 0, 10, 1.0, Ease::Linear, [&] { firstEnded = true; });
  Tween::to(nullptr, &v, 50, 60, 0.5, Ease::Linear);
  Tween::stepAll(600);
  EXPECT_FALSE(firstEnded);
  Tween::stepAll(1000);
  EXPECT_TRUE(firstEnded);
  EXPECT_DOUBLE_EQ(v, 10);  // the older, longer one wrote last
  Tween::to(nullptr, &v, 0, 10, 1.0, Ease::Linear);
  Tween::stopAllOf(&v);
  Tween::stepAll(5000);
  EXPECT_DOUBLE_EQ(v, 0);
}

TEST(Timers, FireInDueOrderAtTheirOwnTimeAndCancel) {
  mixora::fresh::freshStatics();
  std::vector<std::pair<int, double>> fired;
  Timers::after(30, [&] { fired.push_back({1, Timers::now()}); });
  int b = Timers::after(10, [&] { fired.push_back({2, Timers::now()}); });
  Timers::after(10, [&] {
    fired.push_back({3, Timers::now()});
    // Made while firing: counts from the firing timer's own due time.
    Timers::after(5, [&] { fired.push_back({4, Timers::now()}); });
  });
  int d = Timers::after(20, [&] { fired.push_back({5, Timers::now()}); });
  Timers::cancel(d);
  EXPECT_TRUE(Timers::pending(b));
  Timers::advanceTo(100);
  EXPECT_EQ(fired, (std::vector<std::pair<int, double>>{{2, 10}, {3, 10}, {4, 15}, {1, 30}}));
  EXPECT_FALSE(Timers::pending(b));
  EXPECT_EQ(Timers::now(), 100);
}

TEST(Tween, AFinishedOrStoppedTweenLetsGoOfItsOwner) {
  mixora::fresh::freshStatics();
  struct Holder {
    double v = 0;
    std::shared_ptr<Tween> last;  // an owner that keeps its own tween
  };
  auto h = std::make_shared<Holder>();
  std::weak_ptr<Holder> watch = h;
  h->last = Tween::to(h, &h->v, 0, 1, 0.1, Ease::Linear);
  auto s = std::make_shared<Holder>();
  std::weak_ptr<Holder> watchStopped = s;
  s->last = Tween::to(s, &s->v, 0, 1, 10, Ease::Linear);
  s->last->stop();
  h.reset();
  s.reset();
  Tween::stepAll(200);
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(watchStopped.expired());
}
