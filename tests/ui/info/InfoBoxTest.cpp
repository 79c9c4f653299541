// The reaction equation box and the tool name flash on a bare stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Loc.h"
#include "app/Window.h"
#include "lab/Lab.h"
#include "chem/Chem.h"
#include "chem/Reaction.h"
#include "ui/InfoBox.h"
#include "ui/NameDisplay.h"
#include "ui/UiFixture.h"

using namespace mixora;

namespace {

std::unique_ptr<Chem> chem(const std::string& dname, double mp, double bp) {
  auto c = std::make_unique<Chem>(std::vector<std::string>{});
  c->DName = dname;
  c->MP = mp;
  c->BP = bp;
  return c;
}

struct Info : uitest::StageFixture {
  std::unique_ptr<Chem> h2 = chem("H2", -259, -253), o2 = chem("O2", -218, -183),
                        h2o = chem("H2O", 0, 100), na = chem("Na", 98, 883), naoh = chem("NaOH", 318, 1388);
  Lab lab;  // its lump layer keeps the vessel non-empty
  std::shared_ptr<InfoBox> box;
  engine::NodePtr lumps;  // stands in for the lump layer: one child keeps the vessel non-empty
  int hook = 0;

  void SetUp() override {
    StageFixture::SetUp();
    audio.lengths["Au_Discovery"] = 100;
    box = std::make_shared<InfoBox>();
    box->lab = &lab;
    box->x = Window::getWidth(50);
    box->y = Window::getHeight(40);
    box->init();
    stage->addChild(box);
    lumps = std::make_shared<engine::Node>();
    lumps->addChild(std::make_shared<engine::Node>());
    lab.MassPlace = lumps;
    hook = stage->addFrameHook([this] { box->update(); });
  }
  void TearDown() override {
    stage->removeFrameHook(hook);
    lab.MassPlace = nullptr;
    InfoBox::meterX = nullptr;
    StageFixture::TearDown();
  }
  static Reaction reaction(std::vector<const Chem*> in, std::vector<const Chem*> out, std::vector<double> mod) {
    Reaction r("k", 1, {}, {}, std::move(mod), Con(), "", 0, 0);
    r.Reactant = std::move(in);
    r.Product = std::move(out);
    return r;
  }
  Reaction water() { return reaction({h2.get(), o2.get()}, {h2o.get()}, {2, 1, 2}); }
  Reaction sodium() { return reaction({na.get(), h2o.get()}, {naoh.get(), h2.get()}, {2, 2, 2, 1}); }
  int discoveries() {
    int n = 0;
    for (auto& s : audio.starts) n += s.name == "Au_Discovery";
    return n;
  }
};

}  // namespace

TEST_F(Info, EquationWritesCoefficientsAboveOneAndColoursByRoomState) {
  InfoBox::Line line = InfoBox::equation(water());
  EXPECT_EQ(InfoBox::plain(line), "2H₂ + O₂  ->  2H₂O");
  std::vector<std::pair<std::string, uint32_t>> runs;
  for (auto& r : line) runs.emplace_back(r.text, r.color);
  EXPECT_EQ(runs, (std::vector<std::pair<std::string, uint32_t>>{{"2H₂", InfoBox::kGas},
                                                                 {" + ", 0xFFFFFF},
                                                                 {"O₂", InfoBox::kGas},
                                                                 {"  ->  ", 0xFFFFFF},
                                                                 {"2H₂O", InfoBox::kLiquid}}));
  // A reactant that is not written (coefficient 0) leaves no " + " behind; a fraction is kept.
  struct Case {
    Reaction r;
    const char* text;
  } cases[] = {
      {reaction({h2o.get(), na.get()}, {naoh.get()}, {0, 1, 1}), "Na  ->  NaOH"},
      {reaction({na.get(), h2o.get()}, {naoh.get()}, {1, 0, 1}), "Na  ->  NaOH"},
      {reaction({na.get()}, {naoh.get(), h2.get()}, {2.5, 1, 3}), "2.5Na  ->  NaOH + 3H₂"},
  };
  for (auto& c : cases) EXPECT_EQ(InfoBox::plain(InfoBox::equation(c.r)), c.text);
  EXPECT_EQ(InfoBox::equation(sodium())[0].color, 0xFFFFFFu);  // Na is a solid at 25 °C
  // A solution off the shelf is met dissolved, whatever its solute is on its own.
  auto acid = chem("HCl", -114, -85);
  acid->State = 4;
  acid->Type = "Liquid";
  EXPECT_EQ(InfoBox::stateColor(*acid), InfoBox::kDissolved);
}

// On the dark plate every state's colour is bright and none is a grey, which would read
// as a disabled word; and the four can be told apart.
TEST(InfoColours, EveryStateBrightAndDistinct) {
  const uint32_t all[] = {InfoBox::kSolid, InfoBox::kLiquid, InfoBox::kGas, InfoBox::kDissolved};
  auto channel = [](uint32_t c, int shift) { return ((c >> shift) & 0xFF) / 255.0; };
  for (uint32_t c : all) {
    const double r = channel(c, 16), g = channel(c, 8), b = channel(c, 0);
    EXPECT_GT(0.2126 * r + 0.7152 * g + 0.0722 * b, 0.6) << std::hex << c;
    if (c != InfoBox::kSolid) EXPECT_GT(std::max({r, g, b}) - std::min({r, g, b}), 0.25) << std::hex << c;
  }
  for (uint32_t a : all)
    for (uint32_t b : all)
      if (a != b) {
        double d = 0;
        for (int s : {16, 8, 0}) d += std::fabs(channel(a, s) - channel(b, s));
        EXPECT_GT(d, 0.4) << std::hex << a << " " << b;
      }
}

// Eighteen equations in a few seconds: the newest five show, the older of them fainter,
// and the plate stays within a third of the screen's height and inside its width; an
// equation too long for one row puts its products on a second.
TEST_F(Info, ManyEquationsShowTheNewestFewAndTheOldestFade) {
  std::vector<std::unique_ptr<Chem>> chems;
  std::vector<Reaction> rs;
  for (int i = 0; i < 18; ++i) {
    chems.push_back(chem("C" + std::to_string(i + 2) + "H4", 92, 200));
    rs.push_back(reaction({chems.back().get(), o2.get()}, {h2o.get()}, {1, 3, 2}));
  }
  for (auto& r : rs) {
    box->showReaction(&r);
    frames(6);
  }
  frames(45);
  const auto shown = box->lines();
  ASSERT_EQ(shown.size(), static_cast<size_t>(InfoBox::kShownLines));
  EXPECT_EQ(shown.back(), InfoBox::plain(InfoBox::equation(rs.back())));
  EXPECT_EQ(box->written().size(), 18u);
  const auto& rows = box->txtInfo->children();
  ASSERT_EQ(rows.size(), shown.size());
  EXPECT_DOUBLE_EQ(rows.back()->alpha, 1);
  EXPECT_LT(rows.front()->alpha, 0.5);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i]->alpha, rows[i - 1]->alpha);
  auto inside = [&] {
    const engine::Rect plate = box->movBox->stageBounds();
    EXPECT_LE(plate.h, Window::getHeight(100) / 3);
    EXPECT_GE(plate.x, 0);
    EXPECT_LE(plate.right(), Window::getWidth());
    EXPECT_GE(plate.y, Window::getHeight(15));  // under the icons at the top
    for (auto& row : box->txtInfo->children()) {
      const engine::Rect r = row->stageBounds();
      EXPECT_GE(r.x, plate.x);
      EXPECT_LE(r.right(), plate.right());
    }
  };
  inside();
  auto alum = chem("KAl(SO4)2·12H2O", 92, 200), barium = chem("BaCl2", 962, 1560), sulfate = chem("BaSO4", 1580, 1600);
  Reaction longOne = reaction({alum.get(), barium.get()}, {sulfate.get(), naoh.get(), h2o.get(), na.get()}, {2, 3, 3, 1, 24, 2});
  box->showReaction(&longOne);
  frames(45);
  const auto& now = box->txtInfo->children();
  ASSERT_GE(now.size(), 2u);
  // Its two rows stand closer together than two equations do.
  EXPECT_LT(now[now.size() - 1]->y - now[now.size() - 2]->y, now[now.size() - 2]->y - now[now.size() - 3]->y);
  EXPECT_LE(now.size(), static_cast<size_t>(InfoBox::kShownLines));
  EXPECT_EQ(now.size(), box->lines().size() + 1);  // the long one takes two rows
  EXPECT_EQ(box->lines().back(), InfoBox::plain(InfoBox::equation(longOne)));
  inside();
}

TEST_F(Info, ShownOnceWhileRememberedAndAgainFiveSecondsAfterClosing) {
  Reaction w = water();
  box->showReaction(&w);
  for (int i = 0; i < 30; ++i) {  // the reaction goes on every frame
    box->showReaction(&w);
    frames(1);
  }
  // The same equation with its terms in another order (another row of the table) is the
  // same reaction.
  Reaction turned = reaction({o2.get(), h2.get()}, {h2o.get()}, {1, 2, 2});
  box->showReaction(&turned);
  EXPECT_EQ(box->lines(), (std::vector<std::string>{"2H₂ + O₂  ->  2H₂O"}));
  EXPECT_EQ(discoveries(), 1);
  EXPECT_DOUBLE_EQ(box->alpha, 1);
  // A second reaction piles up under the first and restarts the 15 s.
  frames(45 * 5);
  Reaction s = sodium();
  box->showReaction(&s);
  EXPECT_EQ(box->lines().size(), 2u);
  frames(45 * 14);
  EXPECT_TRUE(box->visible);
  int closed = framesUntil([&] { return !box->visible; }, 45 * 2);
  ASSERT_GT(closed, 0);
  EXPECT_TRUE(box->lines().empty());
  // Within 5 s of the closing's start the equation is still remembered.
  frames(45 * 3);
  box->showReaction(&w);
  EXPECT_FALSE(box->visible);
  frames(45 * 2);
  box->showReaction(&w);
  EXPECT_TRUE(box->visible);
  EXPECT_EQ(box->lines(), (std::vector<std::string>{"2H₂ + O₂  ->  2H₂O"}));
}

TEST_F(Info, EmptyVesselClosesOnceFullyShownAndANewLineRescuesAFade) {
  Reaction w = water(), s = sodium();
  lab.MassPlace = nullptr;  // no liquid, no lumps
  box->showReaction(&w);
  frames(9);  // 0.2 s: still fading in, so still open
  EXPECT_TRUE(box->visible);
  EXPECT_GT(box->alpha, 0.3);
  // The fade-in ends at 0.4 s and the next update begins the close.
  int gone = framesUntil([&] { return !box->visible; }, 60);
  EXPECT_GE(gone, 9);
  EXPECT_LE(gone, 30);
  // A new line during the fade-out keeps the box with both lines.
  lab.MassPlace = lumps;
  box->Clear();
  box->showReaction(&w);
  frames(20);
  box->Close();
  frames(9);
  EXPECT_LT(box->alpha, 1);
  box->showReaction(&s);
  frames(45);
  EXPECT_TRUE(box->visible);
  EXPECT_DOUBLE_EQ(box->alpha, 1);
  EXPECT_EQ(box->lines().size(), 2u);
  // The reset that the close started was stopped: the first equation stays remembered.
  frames(45 * 6);
  box->showReaction(&w);
  EXPECT_EQ(box->lines().size(), 2u);
}

TEST_F(Info, TextStaysCentredAndTheMeterPushesTheBoxAside) {
  Reaction w = water(), s = sodium();
  box->showReaction(&w);
  box->showReaction(&s);
  frames(30);
  double grown = box->textHeight() - box->initialTextHeight();
  EXPECT_GT(grown, 0);
  EXPECT_NEAR(box->y, Window::getHeight(40) - grown / 2, 1.01);
  EXPECT_DOUBLE_EQ(box->x, Window::getWidth(50));
  InfoBox::meterX = [] { return Window::W; };
  frames(1);
  EXPECT_DOUBLE_EQ(box->x, -Window::getWidth(50));
  InfoBox::meterX = [] { return Window::W * 1.1; };
  frames(1);
  EXPECT_NEAR(box->x, 0, 1e-9);
  // Clearing forgets everything at once.
  box->Clear();
  EXPECT_FALSE(box->visible);
  box->showReaction(&w);
  EXPECT_EQ(box->lines().size(), 1u);
}

TEST_F(Info, NameDisplayFlashesAndFadesFromTwentyFrames) {
  auto nd = std::make_shared<NameDisplay>();
  nd->init();
  stage->addChild(nd);
  EXPECT_EQ(nd->alpha, 0);
  nd->Show("Cooler");
  EXPECT_EQ(nd->txt->text(), "Cooler");
  frames(9);  // 200 ms
  EXPECT_DOUBLE_EQ(nd->alpha, 1);
  frames(27);  // 800 ms
  EXPECT_DOUBLE_EQ(nd->alpha, 1);
  frames(2);  // 844 ms: the fade has begun
  EXPECT_LT(nd->alpha, 1);
  frames(14);  // 1.16 s
  EXPECT_DOUBLE_EQ(nd->alpha, 0);
  // A second name inside the 833 ms keeps the first timer: it fades sooner.
  nd->Show("Burner");
  frames(27);
  nd->Show("Lid");
  frames(11);  // 844 ms after the first name, 244 ms after the second
  EXPECT_EQ(nd->txt->text(), "Lid");
  EXPECT_LT(nd->alpha, 1);
  // The names follow the app's language.
  Loc::LG = "jp";
  EXPECT_EQ(NameDisplay::localized("Blender"), "ブレンダー");
  Loc::LG = "ko";
  EXPECT_EQ(NameDisplay::localized("Filter"), "필터");
  Loc::LG = "en";
  EXPECT_EQ(NameDisplay::localized("Separator"), "Separator");
}

// The name stands at the middle unless something shows there: then just under it, or,
// when that would leave the screen, just over it; a box beside its words is no matter.
TEST_F(Info, NameDisplayKeepsAGapFromWhatShowsInTheMiddle) {
  auto nd = std::make_shared<NameDisplay>();
  nd->init();
  nd->x = Window::getWidth(50);
  stage->addChild(nd);
  nd->txt->setText("Cooler");
  const double H = Window::getHeight(), W = Window::getWidth(), half = -nd->txt->y, gap = Window::getHeight(1.5);
  struct Case {
    std::vector<engine::Rect> clear;
    double y;
  } cases[] = {
      {{}, 0.5 * H},
      {{{0, 0.45 * H, W, 0.06 * H}}, 0.51 * H + gap + half},
      // Two in a row, each pushing it further down.
      {{{0, 0.45 * H, W, 0.06 * H}, {0, 0.52 * H, W, 0.1 * H}}, 0.62 * H + gap + half},
      // Down to the foot: over it instead.
      {{{0, 0.4 * H, W, 0.55 * H}}, 0.4 * H - gap - half},
      // Off to the side of the words.
      {{{0, 0.45 * H, W * 0.05, 0.1 * H}}, 0.5 * H},
  };
  for (const Case& c : cases) {
    nd->place(c.clear);
    EXPECT_NEAR(nd->y, c.y, 1e-9);
  }
}
