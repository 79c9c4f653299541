// The physics world on its own: walls and gravity, bodies asked for inside a step,
// pushes, and the buoyancy surface for the liquid as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Window.h"
#include "lab/Lab.h"
#include "device/Ameter.h"
#include "liquid/Liquid.h"
#include "matter/Mass.h"
#include "matter/Solid.h"
#include "support/Fresh.h"

using namespace mixora;

namespace {
struct World : ::testing::Test {
  Lab lab;  // its liquid buoys the lumps
  std::unique_ptr<Solid> solid;
  std::vector<std::shared_ptr<Mass>> lumps;
  void SetUp() override {
    fresh::freshStatics();
    Window::setSize(750, 1334);
    solid = std::make_unique<Solid>();
    solid->lab = &lab;
  }
  void TearDown() override {
    lumps.clear();
    solid.reset();
    lab.MainLiquid.reset();
    Ameter::reset();
    Window::setSize(1000, 1000);
  }
  // A body carrying a real (unshown) lump, so the contact callbacks can read it.
  SolidBodyPtr lumpBody(double x, double y, double side = 30, double density = 1) {
    lumps.push_back(engine::make<Mass>());
    return solid->AddSolid(x, y, 0, density, side, side, "box", 0.5, 0.1,
                           reinterpret_cast<uintptr_t>(lumps.back().get()));
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) solid->Update();
  }
};
}  // namespace

TEST_F(World, EmptyVesselLumpsFallAlongTheTiltAndRestOnTheWalls) {
  auto b = lumpBody(375, 300);
  run(200);
  EXPECT_NEAR(Solid::toPixels(b->GetPosition().y), Solid::floorY() - 15, 1.5);
  // Device on its side: gravity (−xfact, yfact) sends the lump to the left wall.
  Ameter::xfact = 1, Ameter::yfact = 0;
  run(200);
  EXPECT_NEAR(Solid::toPixels(b->GetPosition().x), 15, 1.5);
  // Anti-gravity turns it round.
  Ameter::xfact = 0, Ameter::yfact = 1;
  solid->SetAntiG(true);
  run(30);
  EXPECT_LT(b->GetLinearVelocity().y, 0);
}

TEST_F(World, TheTopWallHoldsLumpsOnlyWhileClosed) {
  Ameter::yfact = -1;  // upside down
  auto b = lumpBody(375, 600);
  solid->OpenUp(false);
  run(120);
  EXPECT_NEAR(Solid::toPixels(b->GetPosition().y), 15, 1.5);
  solid->OpenUp(true);
  run(60);
  EXPECT_LT(Solid::toPixels(b->GetPosition().y), -100);
}

TEST_F(World, BodiesAskedForDuringAStepAreUsableAtOnceAndMadeAfterIt) {
  auto a = lumpBody(375, 1300);
  auto b = lumpBody(375, 1270);
  run(30);  // b rests on a
  const long before = solid->stepCount;
  std::vector<SolidBodyPtr> made;
  int contacts = 0;
  solid->onMassContact = [&](Mass&, Mass&) {
    ++contacts;
    if (!made.empty()) return;
    for (int i = 0; i < 3; ++i) {
      made.push_back(solid->AddSolid(100 + 60 * i, 200, 0.5, 2, 30, 30, "box"));
      EXPECT_TRUE(made.back()->pending());
      EXPECT_NEAR(Solid::toPixels(made.back()->GetPosition().x), 100 + 60 * i, 1e-3);
      EXPECT_NEAR(made.back()->GetMass(), 2, 1e-4);
    }
    solid->DestroyBody(*b);  // destruction waits for the step's end too
  };
  run(1);
  ASSERT_EQ(made.size(), 3u);
  for (auto& h : made) {
    ASSERT_NE(h->b2(), nullptr);
    EXPECT_NEAR(h->b2()->GetMass(), 2, 1e-4);
  }
  EXPECT_TRUE(b->gone());
  // The frame's step and one put-off step for each body.
  EXPECT_EQ(solid->stepCount - before, 4);
  EXPECT_EQ(solid->m_world->GetBodyCount(), 1 + 4 + 1 + 3);  // ground, walls, a, new ones
  contacts = 0;
  run(5);
  EXPECT_EQ(contacts, 0);  // no lump touches another any more
  EXPECT_FALSE(a->gone());
}

TEST_F(World, AddSolidOutsideAStepMovesTheWorldOneStep) {
  const long before = solid->stepCount;
  for (int i = 0; i < 3; ++i) lumpBody(100 + 100 * i, 300);
  EXPECT_EQ(solid->stepCount - before, 3);
}

TEST_F(World, ExplosionPushesOnlyBodiesInsideTheRadius) {
  Ameter::yfact = 0;  // no gravity to blur the pushes
  auto inside = lumpBody(300, 600);
  auto edge = lumpBody(300 + 60, 660);  // 2 units right, 2 down: sqrt 8 away
  const b2Vec2 centre(10, 20);          // (300, 600) px is (10, 20)
  solid->physExplosion(centre + b2Vec2(0, -1), 2.0 * std::sqrt(2.0) + 1e-9, 50);
  // Inside: pushed away from the point (down the screen).
  EXPECT_GT(inside->GetLinearVelocity().y, 0);
  EXPECT_NEAR(inside->GetLinearVelocity().x, 0, 1e-5);
  // The other body is farther than the radius.
  EXPECT_EQ(edge->GetLinearVelocity().Length(), 0);
  // Exactly on the radius: no impulse.
  auto on = lumpBody(600, 300);
  solid->physExplosion(b2Vec2(20, 12), 2, 50);
  EXPECT_NEAR(on->GetLinearVelocity().Length(), 0, 1e-4);
}

TEST_F(World, BuoyancySurfaceFollowsTheLiquid) {
  struct Case {
    double volume, visco, liquidY, offset, linearDrag, angularDrag;
  };
  const double H = 1334;
  const Case cases[] = {
      {0, 0.66, 400, -H / 30, 5 / 0.66, 2 / 0.66},       // empty: on the bottom edge
      {50, 0.005, 400, -H / 30, 8, 4},                    // frozen stiff: as empty
      {50, 0.66, 400, -(H - 400) / 30, 5 / 0.66, 2 / 0.66},
      {50, 0.3, 600, -(H - 600) / 30, 8, 4},
  };
  lab.MainLiquid = std::make_shared<Liquid>();
  for (const Case& c : cases) {
    lab.MainLiquid->realVolume = c.volume;
    lab.MainLiquid->visco = c.visco;
    lab.MainLiquid->liquidY = c.liquidY;
    lab.MainLiquid->liquidX = 375;
    solid->updateLiquid();
    EXPECT_FLOAT_EQ(solid->bc.offset, static_cast<float>(c.offset)) << c.volume << " " << c.visco;
    EXPECT_FLOAT_EQ(solid->bc.normal.y, -1);
    EXPECT_FLOAT_EQ(solid->bc.linearDrag, static_cast<float>(c.linearDrag));
    EXPECT_FLOAT_EQ(solid->bc.angularDrag, static_cast<float>(c.angularDrag));
  }
  // Tilted: the normal points against gravity.
  Ameter::xfact = 0.6, Ameter::yfact = 0.8;
  lab.MainLiquid->visco = 0.66;
  solid->updateLiquid();
  EXPECT_FLOAT_EQ(solid->bc.normal.x, 0.6f);
  EXPECT_FLOAT_EQ(solid->bc.normal.y, -0.8f);
}

TEST(Buoyancy, SubmergedPartOfABox) {
  b2PolygonShape box;
  box.SetAsBox(1, 1);  // 2 × 2 around the origin
  b2Transform xf;
  xf.SetIdentity();
  // Surface at y = 0.5 (y down): the part below it is 2 × 0.5 around y = 0.75.
  auto s = physics::submergedPart(box, xf, b2Vec2(0, -1), -0.5f);
  EXPECT_NEAR(s.area, 1.0, 1e-5);
  EXPECT_NEAR(s.centroid.y, 0.75, 1e-5);
  EXPECT_NEAR(physics::submergedPart(box, xf, b2Vec2(0, -1), -2).area, 0, 1e-6);
  EXPECT_NEAR(physics::submergedPart(box, xf, b2Vec2(0, -1), 2).area, 4, 1e-5);
  b2CircleShape c;
  c.m_radius = 1;
  EXPECT_NEAR(physics::submergedPart(c, xf, b2Vec2(0, -1), 0).area, b2_pi / 2, 1e-5);
}
