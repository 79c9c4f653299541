#include <gtest/gtest.h>

#include "engine/Graphics.h"

using mixora::engine::Graphics;

TEST(Graphics, HitTestFollowsTheExactShapeNotItsBox) {
  Graphics g;
  g.beginFill(0xFFFFFF);
  g.drawCircle(100, 100, 50);
  EXPECT_TRUE(g.hitTest(100, 100));
  EXPECT_TRUE(g.hitTest(140, 100));
  // Inside the bounding box, outside the circle.
  EXPECT_FALSE(g.hitTest(145, 145));
  EXPECT_FALSE(g.hitTest(200, 100));
  auto b = g.bounds();
  EXPECT_NEAR(b.x, 50, 0.5);
  EXPECT_NEAR(b.w, 100, 0.5);
}

TEST(Graphics, EvenOddRingHasAHoleAndCurvesAreFlattened) {
  Graphics g;
  g.beginFill(0xFFFFFF);
  g.drawCircle(0, 0, 100);
  g.drawCircle(0, 0, 50);
  // The centre lies inside both circles, an even count, so it is a hole; (75, 0) lies inside the
  // outer one only.
  EXPECT_FALSE(g.hitTest(0, 0));
  EXPECT_TRUE(g.hitTest(75, 0));

  Graphics q;  // a quadratic bulge: the curve, not the chord, bounds the shape
  q.beginFill(0xFFFFFF);
  q.moveTo(0, 0);
  q.curveTo(50, 100, 100, 0);
  q.closePath();
  // At x = 50 the curve peaks at y = 0.5 * 100 = 50, half the control point's height.
  EXPECT_TRUE(q.hitTest(50, 40));
  EXPECT_FALSE(q.hitTest(50, 60));
}

TEST(Graphics, StrokeCountsWithItsWidthAndClearEmpties) {
  Graphics g;
  g.lineStyle(10, 0xFFFFFF);
  g.moveTo(0, 0);
  g.lineTo(100, 0);
  // A width of 10 reaches 5 to each side of the line.
  EXPECT_TRUE(g.hitTest(50, 4));
  EXPECT_FALSE(g.hitTest(50, 6));
  auto v = g.version();
  g.clear();
  EXPECT_TRUE(g.isEmpty());
  EXPECT_FALSE(g.hitTest(50, 0));
  EXPECT_NE(v, g.version());
}

TEST(Graphics, SharedCommandsStayTheOthersWhenOneChanges) {
  Graphics a;
  a.beginFill(0xFFFFFF);
  a.drawCircle(100, 100, 50);
  Graphics b;
  b.share(a);
  EXPECT_TRUE(b.sharesWith(a));
  EXPECT_TRUE(b.hitTest(100, 100));
  EXPECT_NEAR(b.bounds().w, 100, 0.5);
  // Drawing on the sharer gives it its own copy; the first keeps its circle alone.
  b.beginFill(0xFFFFFF);
  b.drawRect(300, 300, 10, 10);
  EXPECT_FALSE(b.sharesWith(a));
  EXPECT_EQ(a.shapes().size(), 1u);
  EXPECT_EQ(b.shapes().size(), 2u);
  EXPECT_TRUE(b.hitTest(305, 305));
  EXPECT_FALSE(a.hitTest(305, 305));
  EXPECT_NEAR(a.bounds().w, 100, 0.5);
  // Clearing a sharer leaves the shared commands to the other.
  Graphics c;
  c.share(a);
  auto v = c.version();
  c.clear();
  EXPECT_TRUE(c.isEmpty());
  EXPECT_NE(c.version(), v);
  EXPECT_TRUE(a.hitTest(100, 100));
  EXPECT_EQ(a.shapes().size(), 1u);
}
