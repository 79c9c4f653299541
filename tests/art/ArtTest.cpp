/*
 * Checks the drawn clips for what their callers rely on: frame counts, bounds, hit areas, named
 * children and where playback stops. No stage or clock is involved: frames are set with
 * gotoAndStop() or stepped one at a time with enterFrame(). Positions are in each clip's own
 * coordinates, with y growing downwards. The language test changes the global Loc::LG and puts it
 * back at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Loc.h"
#include "art/Art.h"
#include "engine/Text.h"

namespace mixora {
namespace {

using engine::Clip;
using engine::Rect;

void expectSameRect(const Rect& a, const Rect& b) {
  EXPECT_DOUBLE_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(a.y, b.y);
  EXPECT_DOUBLE_EQ(a.w, b.w);
  EXPECT_DOUBLE_EQ(a.h, b.h);
}

void tick(Clip& c, int n) {
  for (int i = 0; i < n; ++i) c.enterFrame();
}

// Callers size the clips from their bounds, so the bounds must not move with the frame.
void expectSteadyBounds(Clip& c) {
  // Frame 1 is the reference for the others. A clip with a single frame gets only the check that
  // it is not empty, and a longer one is left on its last frame.
  c.gotoAndStop(1);
  Rect first = c.contentBounds();
  EXPECT_FALSE(first.empty());
  for (int f = 2; f <= c.totalFrames(); ++f) {
    c.gotoAndStop(f);
    SCOPED_TRACE("frame " + std::to_string(f));
    expectSameRect(c.contentBounds(), first);
  }
}

TEST(ArtTest, FrameCountsAndSteadyBounds) {
  struct Case {
    const char* name;
    std::shared_ptr<Clip> clip;
    int frames;
  } cases[] = {
      {"logo", art::makeLogo(), 107},          {"library", art::makeLibraryIcon(), 2},
      {"help", art::makeHelpIcon(), 1},        {"info", art::makeInfoIcon(), 5},
      {"vivuro", art::makeVivuroIcon(), 20},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.clip->totalFrames(), c.frames);
    expectSteadyBounds(*c.clip);
  }
  // Its length is not pinned, only that its bounds hold still.
  auto welcome = art::makeWelcome();
  EXPECT_FALSE(welcome->contentBounds().empty());
  expectSteadyBounds(*welcome);
}

TEST(ArtTest, IconsAreCentredSquaresTappableAtTheEdge) {
  for (auto icon : {art::makeLibraryIcon(), art::makeHelpIcon(), art::makeInfoIcon(),
                    art::makeVivuroIcon()}) {
    // The cap of 11 matters only for the 20-frame Vivuro icon; the others have at most 5 frames
    // and are checked in full.
    for (int f = 1; f <= std::min(icon->totalFrames(), 11); ++f) {
      icon->gotoAndStop(f);
      Rect b = icon->contentBounds();
      EXPECT_DOUBLE_EQ(b.x + b.w / 2, 0);
      EXPECT_DOUBLE_EQ(b.y + b.h / 2, 0);
      EXPECT_DOUBLE_EQ(b.w, b.h);
      // Every frame draws a glyph besides the transparent square.
      EXPECT_GT(icon->graphics.shapes().size(), 1u) << "frame " << f;
      // Two units inside the corner there is usually no glyph, so it is the transparent square
      // that takes the press.
      EXPECT_TRUE(icon->hitTestPoint(b.x + 2, b.y + 2));
    }
  }
}

// The icon rests at frames 1 and 11. From 1, nine ticks lead to 10 and the tenth stops at 11; from
// 11, nine lead to 20 and the tenth wraps round to 1 and stops. The five extra ticks show that
// each rest holds.
TEST(ArtTest, VivuroHoldsAtUnpairedAndPaired) {
  auto c = art::makeVivuroIcon();
  ASSERT_EQ(c->currentFrame(), 1);
  c->play();
  tick(*c, 9);
  EXPECT_EQ(c->currentFrame(), 10);
  EXPECT_TRUE(c->isPlaying());
  tick(*c, 1);
  EXPECT_EQ(c->currentFrame(), 11);
  EXPECT_FALSE(c->isPlaying());
  tick(*c, 5);
  EXPECT_EQ(c->currentFrame(), 11);

  c->play();
  tick(*c, 9);
  EXPECT_EQ(c->currentFrame(), 20);
  tick(*c, 1);
  EXPECT_EQ(c->currentFrame(), 1);
  EXPECT_FALSE(c->isPlaying());
  tick(*c, 5);
  EXPECT_EQ(c->currentFrame(), 1);
}

TEST(ArtTest, NamedChildren) {
  auto help = art::makeHelpIcon();
  auto badge = help->childByName("iconNew");
  ASSERT_TRUE(badge);
  // The badge's bounds are in its own space, so its matrix brings them into the icon's, where the
  // centre is 0, 0.
  Rect b = badge->contentBounds().transformed(badge->localMatrix());
  EXPECT_FALSE(b.empty());
  EXPECT_GT(b.x, 0);       // top-right quarter
  EXPECT_LT(b.bottom(), 0);

  auto viv = art::makeVivuroIcon();
  // The cast gives null for a child that is missing or not a Clip, and the next line catches both.
  auto mute = std::dynamic_pointer_cast<Clip>(viv->childByName("mute"));
  ASSERT_TRUE(mute);
  ASSERT_EQ(mute->totalFrames(), 2);
  EXPECT_TRUE(mute->graphics.isEmpty());
  mute->gotoAndStop(2);
  EXPECT_FALSE(mute->graphics.isEmpty());
  // Playing the icon does not disturb the badge, and the badge stays on top.
  viv->gotoAndStop(11);
  EXPECT_EQ(mute->currentFrame(), 2);
  // The last child is drawn on top.
  EXPECT_EQ(viv->childAt(viv->numChildren() - 1), mute);
}

// The origin is the screen corner and the piece reaches 60 up and 60 inwards. The circle has
// radius 60 around the opposite corner, (60, -60) on the left side; the right side is its mirror
// image, hence the sign.
TEST(ArtTest, RoundCornersFillOnlyOutsideTheQuarterCircle) {
  const double s = 60;
  for (bool right : {false, true}) {
    SCOPED_TRACE(right ? "right" : "left");
    auto c = art::makeRoundCorner(s, right);
    EXPECT_FALSE(c->mouseEnabled);
    double sign = right ? -1 : 1;
    Rect b = c->contentBounds();
    EXPECT_NEAR(b.x, right ? -s : 0, 1e-9);
    EXPECT_NEAR(b.y, -s, 1e-9);
    EXPECT_NEAR(b.w, s, 1e-9);
    EXPECT_NEAR(b.h, s, 1e-9);
    EXPECT_TRUE(c->graphics.hitTest(sign * 2, -2));           // the screen corner
    // On the left this is (1, -30), about 66 from the circle's centre and so outside the radius of
    // 60.
    EXPECT_TRUE(c->graphics.hitTest(sign * 1, -s * 0.5));      // up the wall
    EXPECT_TRUE(c->graphics.hitTest(sign * s * 0.5, -1));      // along the floor
    // Here the distance is about 42, less than 60, so nothing is drawn.
    EXPECT_FALSE(c->graphics.hitTest(sign * s * 0.5, -s * 0.5));  // inside the circle
    EXPECT_FALSE(c->graphics.hitTest(sign * (s - 1), -s + 1));
  }
}

TEST(ArtTest, FloorStandsOnItsBottomCentre) {
  auto f = art::makeFloor();
  Rect b = f->contentBounds();
  EXPECT_NEAR(b.x, -500, 1e-6);
  EXPECT_NEAR(b.right(), 500, 1e-6);
  EXPECT_NEAR(b.y, -100, 1e-6);
  EXPECT_NEAR(b.bottom(), 0, 1e-6);
  EXPECT_TRUE(f->cacheAsImage);
  EXPECT_FALSE(f->mouseEnabled);
}

// Collects depth first, a node before its children, so two trees of the same build give their
// texts in the same order and can be compared by index.
std::vector<std::string> texts(const engine::Node& n) {
  std::vector<std::string> out;
  if (auto* t = dynamic_cast<const engine::Text*>(&n)) out.push_back(t->text());
  for (auto& c : n.children())
    for (auto& s : texts(*c)) out.push_back(s);
  return out;
}

TEST(ArtTest, WelcomeSpeaksEveryLanguage) {
  std::string saved = Loc::LG;
  Loc::LG = "en";
  auto en = texts(*art::makeWelcome());
  ASSERT_FALSE(en.empty());
  for (const char* lg : {"zh", "tw", "jp", "ko"}) {
    // The language is read while the clip is built, so each one needs a new makeWelcome() after
    // the change.
    Loc::LG = lg;
    auto other = texts(*art::makeWelcome());
    ASSERT_EQ(other.size(), en.size()) << lg;
    for (size_t i = 0; i < en.size(); ++i) {
      EXPECT_FALSE(other[i].empty());
      EXPECT_NE(other[i], en[i]) << lg;
    }
  }
  Loc::LG = "zh";
  auto zh = texts(*art::makeWelcome());
  Loc::LG = "tw";
  // The two Chinese variants are compared as whole lists, as single strings may well be the same
  // in both.
  EXPECT_NE(texts(*art::makeWelcome()), zh);
  Loc::LG = saved;
}

}  // namespace
}  // namespace mixora
