// Substance pictures (look, size, turn, tint, copies) and free fall.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "app/Macro.h"
#include "app/Window.h"
#include "chem/ChemFixtures.h"
#include "device/Ameter.h"
#include "engine/Stage.h"
#include "matter/Material.h"
#include "matter/Unit.h"
#include "support/Fresh.h"

using namespace mixora;
using mixora::testing::ChemRow;

namespace {

// Splits the row's text back into cells and drops the first one, so the fields are counted from
// the cell after the key. A comma inside a cell would shift every later column. The caller owns
// the Chem; the tests hold it in a local declared before the Material that points to it.
std::unique_ptr<Chem> make(ChemRow row) {
  std::vector<std::string> f;
  std::stringstream ss(row.line());
  std::string cell;
  while (std::getline(ss, cell, ',')) f.push_back(cell);
  f.erase(f.begin());  // the key stays with the registry
  return std::make_unique<Chem>(f, "en");
}

class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh::freshStatics(); }

  // Alpha2 and Alpha4 are both filled, with different values, so a check can tell which one was
  // read: with sol 0 the expected opacity starts from 0.8 × 0.7, above 0 from 0.6.
  std::unique_ptr<Chem> liquid(double sol) {
    ChemRow r("Lq", "Liquid", "Liquid", "Lq", 100, -10, 90);
    r.set(Chem::kSol, ChemRow::num(sol)).set(Chem::kColor2, "0x00FF00").set(Chem::kAlpha2, "0.8");
    r.set(Chem::kAlpha4, "0.6").set(Chem::kColor4, "0x0000FF");
    return make(r);
  }
  // Every solid has the same type and numbers, so a difference in look between two of them can
  // come only from the key, which also fills the name cells.
  std::unique_ptr<Chem> solid(const char* key) {
    ChemRow r(key, "Solid", key, key, 100, 300, 900);
    r.set(Chem::kColor1, "0x3366CC");
    return make(r);
  }
  // Only alpha3 separates the two gas looks: 0.35 gives the coloured one, 0 the colourless one.
  std::unique_ptr<Chem> gas(double alpha3) {
    ChemRow r("Gz", "Gas", "Gas", "Gz", 70, -100, -30);
    r.set(Chem::kAlpha3, ChemRow::num(alpha3)).set(Chem::kColor3, "0xC8E64B");
    return make(r);
  }
};

TEST_F(MaterialTest, SetPicksTheLookAndSizeByKind) {
  auto lq = liquid(0), na = solid("Na"), s = solid("S"), salt = solid("NaCl"), cl = gas(0.35),
       clear = gas(0);
  struct Case {
    const Chem* c;
    bool reagent;
    int frame;  // 0: any compound look
    // Drawn height over the size asked for: from 40, a liquid becomes 56, a compound 48 and a gas
    // 120, while elements stay at 40.
    double factor;
  } cases[] = {
      {lq.get(), true, Material::kLiquidTile, 1.4}, {lq.get(), false, Material::kLiquid, 1.4},
      {na.get(), false, Material::kMetal, 1},       {s.get(), false, Material::kNonMetal, 1},
      {salt.get(), false, 0, 1.2},                  {cl.get(), true, Material::kGasColoured, 3},
      {clear.get(), true, Material::kGasColourless, 3},
  };
  for (const Case& c : cases) {
    Material m;
    m.Set(c.c, 40, 30, c.reagent);
    int f = m.ImageColor->currentFrame();
    if (c.frame) EXPECT_EQ(f, c.frame) << c.c->CName;
    else EXPECT_TRUE(f >= 1 && f <= 30) << f;
    EXPECT_NEAR(m.maxSize, 40 * c.factor, 1e-9) << c.c->CName;
    EXPECT_NEAR(m.imageHeight(), 40 * c.factor, 1e-9) << c.c->CName;
    EXPECT_EQ(m.Rotation, 30);
    EXPECT_EQ(m.chem, c.c);
    // Liquids stay upright; everything else turns.
    EXPECT_EQ(m.ImageColor->rotation, m.isLiquidLook() ? 0 : 30) << c.c->CName;
    // Only a liquid look has a separate body to colour, so body() must be null for all the others.
    EXPECT_EQ(static_cast<bool>(m.body()), m.isLiquidLook());
  }
  // Another type keeps the look it has and takes the size as given.
  auto odd = make(ChemRow("Odd", "Plasma", "Odd", "Odd", 1, 0, 1));
  Material m;
  // Sodium goes first so that there is a metal look to keep; the plasma row after it must change
  // neither the frame nor the factor of 1.
  m.Set(na.get(), 40, 0);
  m.Set(odd.get(), 40, 10);
  EXPECT_EQ(m.ImageColor->currentFrame(), Material::kMetal);
  EXPECT_NEAR(m.imageHeight(), 40, 1e-9);
}

TEST_F(MaterialTest, CompoundLooksShowTheirHabitInEveryVariant) {
  // Frames 1..30 go round six habits: prisms, cubes, powder, pellets, lumps, octahedra.
  struct Case {
    const char* key;
    int habit;  // the frame of its first variant, or a single look
  } cases[] = {{"NaCl", 2}, {"CuSO45H2O", 1}, {"BaSO4", 3}, {"NaOH", 4}, {"KAlSO4212H2O", 6},
               {"C25H52", Material::kWax}, {"C10H8", Material::kFlakes}};
  for (const Case& c : cases) {
    auto chem = solid(c.key);
    // Indexed by frame number, which starts at 1, hence the extra place; entry 0 stays unused.
    std::vector<bool> seen(Material::kFrames + 1, false);
    Material m;
    // The variant can differ from one Set to the next, so many calls are needed before all five
    // can be expected to have turned up.
    for (int i = 0; i < 200; ++i) {
      m.Set(chem.get(), 40, 0);
      int f = m.ImageColor->currentFrame();
      seen[f] = true;
      if (c.habit > Material::kCompoundFrames) EXPECT_EQ(f, c.habit) << c.key;
      else EXPECT_EQ((f - 1) % 6 + 1, c.habit) << c.key << " " << f;
    }
    if (c.habit <= Material::kCompoundFrames)
      for (int v = 0; v < 5; ++v) EXPECT_TRUE(seen[c.habit + 6 * v]) << c.key << " variant " << v;
  }
  Material m;
  // Every look draws something of a sensible size.
  for (int f = 1; f <= Material::kFrames; ++f) {
    if (f == 33) continue;
    m.ImageColor->gotoAndStop(f);
    auto b = m.ImageColor->contentBounds();
    EXPECT_GT(b.h, 40) << f;
    EXPECT_LT(b.h, 130) << f;
    EXPECT_LT(b.w, 130) << f;
  }
}

TEST_F(MaterialTest, LiquidBodyOpacityAndTint) {
  for (double sol : {0.0, 5.0}) {
    auto lq = liquid(sol);
    Material m;
    m.Set(lq.get(), 40, 0, true);
    ASSERT_TRUE(m.body());
    // Before tinting the body shows at 0.45 with sol 5 and at 0.41 with sol 0; tint() then raises
    // these to 0.55 and 0.53.
    EXPECT_NEAR(m.body()->alpha, sol > 0 ? 0.6 - 0.15 : 0.8 * 0.7 - 0.15, 1e-12);
    m.tint(lq.get());
    EXPECT_NEAR(m.body()->tint.amount, 0.95, 1e-12);
    EXPECT_EQ(m.body()->tint.color, lq->getColor(25));
    EXPECT_NEAR(m.body()->alpha, sol > 0 ? 0.6 - 0.05 : 0.8 * 0.7 - 0.03, 1e-12);
    // Only the body takes the colour: the gloss stays white.
    EXPECT_EQ(m.ImageColor->engine::Node::tint.amount, 0);
  }
}

TEST_F(MaterialTest, SolutionReagentShowsTheSolutionsColour) {
  ChemRow r("Sn", "Liquid", "Solution", "Sn", 100, 500, 900);
  // Color1 and Color4 are both set and differ, so the check at the end proves that the solution's
  // colour is used and not that of the undissolved substance.
  r.set(Chem::kState, "4").set(Chem::kSol, "50").set(Chem::kColor1, "0x8B5A2B");
  r.set(Chem::kAlpha4, "0.55").set(Chem::kColor4, "0x1FA38A");
  auto sn = make(r);
  Material m;
  m.Set(sn.get(), 40, 0, true);
  m.tint(sn.get());
  ASSERT_TRUE(m.body());
  EXPECT_EQ(m.body()->tint.color, 0x1FA38Au);
}

TEST_F(MaterialTest, SolidTintsTheWholeImage) {
  auto salt = solid("CuSO4"), lq = liquid(0);
  Material m;
  m.Set(salt.get(), 40, 0);
  m.tint(salt.get());
  // With no body, the tint lands on the picture's own node, at a strength of 0.4 when none is
  // passed.
  EXPECT_EQ(m.ImageColor->engine::Node::tint.color, 0x3366CCu);
  EXPECT_NEAR(m.ImageColor->engine::Node::tint.amount, 0.4, 1e-12);
  // Asked with a liquid the strength is 0.95, but the colour stays the Material's own.
  m.tint(lq.get(), 0.2);
  EXPECT_EQ(m.ImageColor->engine::Node::tint.color, 0x3366CCu);
  EXPECT_NEAR(m.ImageColor->engine::Node::tint.amount, 0.95, 1e-12);
}

TEST_F(MaterialTest, PicturesOfOneLookShareTheirCommands) {
  auto salt = solid("CuSO4"), other = solid("ZnSO4");
  Material a, b;
  a.Set(salt.get(), 40, 0);
  b.Copy(a);
  b.semiSet(other.get(), 70, 30);  // another substance, size and turn: the same look
  auto pa = a.ImageColor->childByName("pic"), pb = b.ImageColor->childByName("pic");
  ASSERT_TRUE(pa && pb);
  EXPECT_TRUE(pb->graphics.sharesWith(pa->graphics));
  EXPECT_FALSE(pa->graphics.isEmpty());
  // Another look is another picture.
  b.ImageColor->gotoAndStop(a.ImageColor->currentFrame() % Material::kCompoundFrames + 1);
  // The picture is looked up again because changing frame may have replaced the child found
  // earlier.
  pb = b.ImageColor->childByName("pic");
  ASSERT_TRUE(pb);
  EXPECT_FALSE(pb->graphics.sharesWith(pa->graphics));
}

TEST_F(MaterialTest, CopiesKeepTheLookAndMorphGrowsACompound) {
  auto salt = solid("NaCl");
  Material a;
  a.Set(salt.get(), 40, 25);
  Material b;
  b.Copy(a);
  EXPECT_EQ(b.ImageColor->currentFrame(), a.ImageColor->currentFrame());
  EXPECT_NEAR(b.imageHeight(), 48, 1e-9);
  EXPECT_EQ(b.ImageColor->rotation, 25);
  Material shadow;
  // semiCopy takes the frame but not the turn of 25, unlike Copy above.
  shadow.semiCopy(a);
  EXPECT_EQ(shadow.ImageColor->currentFrame(), a.ImageColor->currentFrame());
  EXPECT_EQ(shadow.ImageColor->rotation, 0);
  Material c;
  c.CopyMorph(a);
  // The growth comes on top of the compound's own factor: 40 × 1.2 = 48, then 48 × 1.2 = 57.6.
  EXPECT_NEAR(c.imageHeight(), a.imageHeight() * 1.2, 1e-9);
  EXPECT_EQ(c.Rotation, 25);
  // Size and turn are set outright, not added to the old ones: the results are 10 and -5, whatever
  // CopyMorph left.
  c.changeSize(10);
  c.changeRotation(-5);
  EXPECT_NEAR(c.imageHeight(), 10, 1e-9);
  EXPECT_EQ(c.ImageColor->rotation, -5);
}

class UnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh::freshStatics();
    Window::init(&stage);
    Window::setSize(750, 1334);
  }
  void TearDown() override {
    // The window keeps a bare pointer to the fixture's stage, so it must be cleared before the
    // stage is destroyed with the fixture.
    Window::stage = nullptr;
    Window::setSize(1000, 1000);
  }
  engine::Stage stage{750, 1334};
};

TEST_F(UnitTest, FallsAlongGravityWithG) {
  const double G = Macro::G;
  EXPECT_NEAR(G, 6.9689, 1e-3);
  struct Case {
    // The speed grows before the move, so from rest the unit covers one acceleration in the first
    // frame and two in the second.
    double xf, yf, dx, dy;  // after two frames from rest: 3 × acceleration per axis
  } cases[] = {
      {0, 1, 0, 3 * G},
      {0, 0.5, 0, 3 * G},  // only the direction of the reading counts
      {0.3, 0.4, -3 * G * 0.6, 3 * G * 0.8},
      {0, -1, 0, -3 * G},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Unit u;
    u.x = 375, u.y = 600;
    Ameter::xfact = c.xf, Ameter::yfact = c.yf;
    u.fall();
    u.fall();
    EXPECT_NEAR(u.x - 375, c.dx, 1e-9) << c.xf << "," << c.yf;
    EXPECT_NEAR(u.y - 600, c.dy, 1e-9) << c.xf << "," << c.yf;
  }
}

TEST_F(UnitTest, SlowedUnitDriftsAndEdgesHoldSideways) {
  Ameter::xfact = 0, Ameter::yfact = 1;
  Unit u;
  // visco scales the step and not the stored speed: 4 × 0.5 moves x by 2, and 10 × 0.5 moves y by
  // 5.
  u.x = 100, u.y = 100, u.xspeed = 4, u.yspeed = 10, u.visco = 0.5;
  u.fall();
  EXPECT_NEAR(u.x, 102, 1e-12);
  EXPECT_NEAR(u.y, 105, 1e-12);
  EXPECT_EQ(u.yspeed, 10);  // no acceleration
  // Sideways it stops at the walls; through the top and bottom it may leave.
  Unit s;
  s.x = 740, s.y = 10;
  // Unchecked, x would reach 790, so it is held at the width of 750. Upwards the speed of -50
  // loses only about 7 to gravity, which leaves y near -33, outside the window.
  s.xspeed = 50, s.yspeed = -50;
  s.fall();
  EXPECT_EQ(s.x, 750);
  EXPECT_LT(s.y, 0);
  s.xspeed = -2000;
  s.fall();
  EXPECT_EQ(s.x, 0);
}

TEST_F(UnitTest, InitFallsEachFrameUntilRemoved) {
  Ameter::xfact = 0, Ameter::yfact = 1;
  auto u = std::make_shared<Unit>();
  u->init();
  // A second registration would run two steps in one frame and bring y to 3 × G instead of G.
  u->init();  // once only
  stage.runFrameHooks();
  EXPECT_NEAR(u->y, Macro::G, 1e-12);
  u->remove();
  stage.runFrameHooks();
  EXPECT_NEAR(u->y, Macro::G, 1e-12);
  // The unit is registered again so that it is destroyed while its step is still active; the frame
  // run afterwards must not touch the freed unit.
  u->init();
  u.reset();  // a destroyed unit leaves no step behind
  stage.runFrameHooks();
}

}  // namespace
