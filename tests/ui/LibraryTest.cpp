// The library on a bare stage with a small chemical table: page layout, opening
// and closing, tile presses (tap, hold, swipe), the page dots and the info modes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Loc.h"
#include "chem/ChemFixtures.h"
#include "chem/Database.h"
#include "chem/Subscriptor.h"
#include "ui/DotBar.h"
#include "ui/Letterph.h"
#include "ui/Library.h"
#include "ui/LiquidReagent.h"
#include "ui/Reagent.h"
#include "ui/ReagentName.h"
#include "ui/ScrollerContainer.h"
#include "ui/UiFixture.h"

using namespace mixora;
using mixora::testing::ChemRow;

namespace {
// Builds the library from a small table of made-up rows on a bare stage and drives it with pointer
// events and counted frames. The lab is replaced by callbacks: setRunning writes to running, and
// every portion, puff or gas handed out is appended to taken, so a test can compare both content
// and order. Sounds and vibrations are recorded in the same way. A test calls build() or
// buildUsual() before it touches lib, then usually openFully(), and calls sounds() to drop what
// the opening played. The frame hook calls lib->update(), so the library moves on only as frames
// are run.
constexpr double W = 750, H = 1334;

struct Haptic : platform::Haptics {
  std::vector<int> kinds;
  void vibrate(int kind) override { kinds.push_back(kind); }
};

struct Lib : uitest::StageFixture {
  std::shared_ptr<Library> lib;
  Haptic haptic;
  bool running = true;
  std::vector<std::string> taken;  // "liquid:CName@finger" and so on
  int hook = 0;

  void SetUp() override {
    StageFixture::SetUp();
    // The current platform is copied and only its haptics replaced, so the other services the
    // stage fixture relies on stay in force.
    platform::Platform p = platform::current();
    p.haptics = &haptic;
    platform::install(p);
    for (auto s : {"Au_Reagent_open", "Au_Reagent_close", "Au_Pickup_liquid", "Au_Pickup_gas",
                   "Au_Pickup_nonmetal", "Au_Swapname"})
      audio.lengths[s] = 10;
    Database::reset();
  }
  void TearDown() override {
    // The hook goes before the library, because its lambda reaches through lib and would meet a
    // null pointer after the reset. Both are checked first, since a test may end without having
    // built one.
    if (hook) stage->removeFrameHook(hook);
    if (lib) lib->detach();
    lib.reset();
    Database::reset();
    StageFixture::TearDown();
  }
  // The two temperatures fit the type: a gas melts at -100 and boils at -50, a liquid spans -10 to
  // 2000, and a solid melts only at 500.
  static std::string row(const std::string& key, const std::string& type, double density = 1) {
    ChemRow r(key, type, key + " name", key, 10, type == "Gas" ? -100 : type == "Liquid" ? -10 : 500,
              type == "Gas" ? -50 : 2000);
    r.set(Chem::kDensity1, ChemRow::num(density));
    return r.line();
  }
  void build(const std::vector<std::string>& rows) {
    Database::installChemicals(mixora::testing::table(mixora::testing::chemHeader(), rows));
    lib = engine::make<Library>();
    stage->addChild(lib);
    lib->shell.setRunning = [this](bool r) { running = r; };
    // The flag tells the two ways of taking a liquid apart: false for a tap, with the portion at
    // the tile, true for a hold, with the portion at the finger.
    lib->shell.createLiquid = [this](Reagent& t, bool finger) {
      taken.push_back("liquid:" + t.chem->CName + (finger ? "@finger" : "@tile"));
      return engine::make<LiquidReagent>(t.chem);
    };
    lib->shell.createGas = [this](Reagent& t) { taken.push_back("puff:" + t.chem->CName); };
    lib->shell.addGas = [this](Reagent& t) { taken.push_back("gas:" + t.chem->CName); };
    lib->init();
    hook = stage->addFrameHook([this] { lib->update(); });
  }
  // The usual table: 22 liquids, solids A, A, B, two gases.
  void buildUsual() {
    std::vector<std::string> rows;
    // Starting at 100 keeps every key at three digits, so sorting by text and by number agree and
    // L105 is tiles[5].
    for (int i = 0; i < 22; ++i) rows.push_back(row(std::string("L").append(std::to_string(100 + i)), "Liquid"));
    rows.push_back(row("Al", "Solid"));
    rows.push_back(row("Ag", "Solid", 10.49));
    rows.push_back(row("Ba", "Solid"));
    rows.push_back(row("Cl2", "Gas"));
    rows.push_back(row("H2", "Gas"));
    build(rows);
  }
  void openFully() {
    lib->Open(true);
    // A frame is about 22.2 ms, so 25 frames are some 556 ms, well beyond the 295 ms at which the
    // last tile of a page begins to appear.
    frames(25);
  }
  std::vector<std::string> sounds() {
    std::vector<std::string> v;
    for (auto& s : audio.starts) v.push_back(s.name);
    // Clearing the list makes each call report only what has started since the one before.
    audio.starts.clear();
    return v;
  }
  Reagent& tile(const std::string& key) {
    for (auto& t : lib->tiles)
      if (t->chem->CName == key) return *t;
    throw std::runtime_error("no tile " + key);
  }
  engine::Point at(const Reagent& t) { return t.localToGlobal({0, 0}); }
};
}  // namespace

TEST_F(Lib, PagesHoldLiquidsThenSolidsUnderHeadingsThenGases) {
  buildUsual();
  // A page has 21 cells and each kind starts on a new one: two pages for 22 liquids, one for the
  // solids, one for the gases.
  EXPECT_EQ(lib->pageNumber, 4);
  ASSERT_EQ(lib->tiles.size(), 27u);
  // 22 liquids: page 0 full, one tile on page 1.
  EXPECT_EQ(lib->tiles[20]->pageOf(), 0);
  EXPECT_EQ(lib->tiles[20]->count, 20);
  // Cells run three to a row, so count 20 is column 2 of row 6: x is 0.25 W + 2 * 0.25 W and y is
  // 0.155 H + 6 * 0.115 H = 0.845 H.
  EXPECT_DOUBLE_EQ(lib->tiles[20]->x, 0.75 * W);
  EXPECT_DOUBLE_EQ(lib->tiles[20]->y, 0.845 * H);
  EXPECT_EQ(lib->tiles[21]->pageOf(), 1);
  EXPECT_EQ(lib->tiles[21]->count, 0);
  // Solids on page 2: heading A, Al, Ag, heading B, Ba.
  ASSERT_EQ(lib->headings.size(), 2u);
  EXPECT_EQ(lib->headings[0]->txtLetter->text(), "A");
  EXPECT_DOUBLE_EQ(lib->headings[0]->x, 2 * W + 0.25 * W);
  EXPECT_DOUBLE_EQ(lib->headings[0]->y, 0.155 * H);  // on the pictures' line
  EXPECT_EQ(tile("Al").count, 1);
  EXPECT_EQ(tile("Ag").count, 2);
  EXPECT_EQ(lib->headings[1]->txtLetter->text(), "B");
  EXPECT_DOUBLE_EQ(lib->headings[1]->x, 2 * W + 0.25 * W);
  EXPECT_DOUBLE_EQ(lib->headings[1]->y, 0.27 * H);
  // A heading takes up a cell like a tile. A, Al and Ag fill cells 0 to 2, heading B opens the
  // second row in cell 3, and Ba follows in cell 4.
  EXPECT_EQ(tile("Ba").count, 4);
  EXPECT_EQ(tile("Ba").pageOf(), 2);
  EXPECT_EQ(tile("Cl2").pageOf(), 3);
  EXPECT_EQ(tile("H2").count, 1);
  EXPECT_EQ(lib->dotBar->count, 4);
  // The strip travels left by one width for every page after the first: 3 * 750 = 2250 px for four
  // pages.
  EXPECT_DOUBLE_EQ(lib->strip->leftBound, -3 * W);
}

TEST_F(Lib, NoGasesMeansNoGasPageAndAnEmptyTableNoPagesAtAll) {
  build({row("H2O", "Liquid"), row("Na", "Solid")});
  EXPECT_EQ(lib->pageNumber, 2);
  lib->detach();
  // The hook's lambda reads the member lib, so if left in place it would update the second library
  // twice a frame, and TearDown would know only the newer id.
  stage->removeFrameHook(hook);
  hook = 0;
  lib->removeFromParent();
  Database::reset();
  build({});
  EXPECT_EQ(lib->pageNumber, 0);
  EXPECT_TRUE(lib->tiles.empty());
  EXPECT_EQ(lib->dotBar->count, 0);
  // With no pages the bound is held at 0; the rule of pages less one would give +W here and let
  // the strip slide right.
  EXPECT_DOUBLE_EQ(lib->strip->leftBound, 0);
  EXPECT_TRUE(lib->dotBar->graphics.isEmpty());
}

TEST_F(Lib, OpeningPausesRevealsInReadingOrderAndIgnoresCallsMidAnimation) {
  buildUsual();
  EXPECT_FALSE(lib->visible);
  lib->Open(true);
  EXPECT_TRUE(lib->isOpen);
  EXPECT_FALSE(running);
  EXPECT_TRUE(lib->visible);
  EXPECT_EQ(sounds(), std::vector<std::string>{"Au_Reagent_open"});
  frames(1);
  lib->Open(false);  // mid-animation: ignored
  EXPECT_TRUE(lib->isOpen);
  // The delay grows with the place on the page, from 10 ms for the first tile to 295 ms for the
  // last, which gives the reading order.
  EXPECT_EQ(Reagent::revealDelayMs(0), 10);
  EXPECT_EQ(Reagent::revealDelayMs(20), 295);
  frames(3);  // ~89 ms: the first tiles are fading in, the last not yet
  EXPECT_GT(lib->tiles[0]->alpha, 0);
  EXPECT_EQ(lib->tiles[20]->alpha, 0);
  EXPECT_EQ(lib->tiles[21]->alpha, 1);  // another page: at once
  frames(25);
  EXPECT_EQ(lib->tiles[20]->alpha, 1);
  EXPECT_DOUBLE_EQ(lib->ContentMask->alpha, 1);
  EXPECT_DOUBLE_EQ(lib->headings[0]->alpha, 1);

  lib->Open(false);
  EXPECT_FALSE(lib->isOpen);
  // The lab runs again as soon as the closing starts, while the tiles are still fading.
  EXPECT_TRUE(running);
  EXPECT_EQ(sounds(), std::vector<std::string>{"Au_Reagent_close"});
  lib->Open(true);  // mid-animation again
  EXPECT_FALSE(lib->isOpen);
  // Closing goes the other way round: the last tile leaves after 24 ms and the first after 310 ms,
  // so 25 frames cover the whole fade.
  EXPECT_EQ(Reagent::hideDelayMs(20), 24);
  EXPECT_EQ(Reagent::hideDelayMs(0), 310);
  frames(25);
  EXPECT_FALSE(lib->visible);
  EXPECT_EQ(lib->tiles[0]->alpha, 0);
  EXPECT_DOUBLE_EQ(lib->dotBar->alpha, 0.5);
}

TEST_F(Lib, ATapDropsOnePortionWhereTheTileWasAndClosesAtOnce) {
  buildUsual();
  openFully();
  sounds();
  Reagent& t = tile("L105");
  auto p = at(t);
  stage->pointerDown(p.x, p.y);
  // Three frames are about 67 ms, far short of the time that turns a press into a hold.
  frames(3);
  stage->pointerUp(p.x, p.y);
  EXPECT_EQ(taken, std::vector<std::string>{"liquid:L105@tile"});
  EXPECT_FALSE(lib->isOpen);
  EXPECT_TRUE(running);
  EXPECT_FALSE(t.visible);
  // On a tap the library closes first and the portion is taken after it; a hold plays its two
  // sounds in the opposite order.
  EXPECT_EQ(sounds(), (std::vector<std::string>{"Au_Reagent_close_auto", "Au_Pickup_liquid"}));
  EXPECT_EQ(haptic.kinds, std::vector<int>{1});
  EXPECT_EQ(lib->pressedReagent, nullptr);
  frames(30);  // nothing more comes
  EXPECT_EQ(taken.size(), 1u);
  // A gas tile puts a puff at the tile and adds the gas.
  taken.clear();
  // The arguments are the number of pages and the page to show. The update lets the library take
  // up the new page before it opens, so the reveal runs over the right tiles.
  lib->strip->setPage(4, 3);
  lib->update();
  openFully();
  auto g = at(tile("H2"));
  stage->pointerDown(g.x, g.y);
  stage->pointerUp(g.x, g.y);
  EXPECT_EQ(taken, (std::vector<std::string>{"puff:H2", "gas:H2"}));
  // The next opening shows the hidden tile again.
  frames(30);
  openFully();
  EXPECT_TRUE(t.visible);
}

TEST_F(Lib, HoldingDispensesAtTheFingerEveryTenOrTwentyFiveFrames) {
  struct Case {
    std::string key;
    int page;
    std::vector<std::string> each;
    size_t portions;
    std::string sound;
  } cases[] = {{"L103", 0, {"liquid:L103@finger"}, 5, "Au_Pickup_liquid"},
               {"Cl2", 3, {"puff:Cl2", "gas:Cl2"}, 2, "Au_Pickup_gas"},
               {"Al", 2, {}, 0, "Au_Pickup_nonmetal"}};
  buildUsual();
  for (auto& c : cases) {
    taken.clear();
    haptic.kinds.clear();
    lib->strip->setPage(4, c.page);
    lib->update();
    openFully();
    sounds();
    auto p = at(tile(c.key));
    stage->pointerDown(p.x, p.y);
    frames(13);  // 289 ms: not yet a hold
    EXPECT_TRUE(lib->isOpen) << c.key;
    frames(1);  // the hold fires before this frame's step
    EXPECT_FALSE(lib->isOpen) << c.key;
    EXPECT_EQ(haptic.kinds, std::vector<int>{1});
    EXPECT_EQ(sounds(), (std::vector<std::string>{c.sound, "Au_Reagent_close_auto"})) << c.key;
    // The first portion comes as the hold begins and not after a full interval. In 45 frames a
    // liquid therefore falls at 0, 10, 20, 30 and 40, five times, and a gas at 0 and 25, twice. A
    // solid has its sound and vibration and closes the library, but hands out nothing through
    // these callbacks.
    frames(44);  // 45 frames of holding in all
    stage->pointerUp(p.x, p.y);
    std::vector<std::string> want;
    for (size_t i = 0; i < c.portions; ++i) want.insert(want.end(), c.each.begin(), c.each.end());
    EXPECT_EQ(taken, want) << c.key;
    frames(30);
    EXPECT_EQ(taken, want) << c.key;  // nothing after the release
  }
}

TEST_F(Lib, ASwipeTurnsThePageAndDispensesNothing) {
  buildUsual();
  openFully();
  auto p = at(tile("L104"));
  stage->pointerDown(p.x, p.y);
  for (int i = 1; i <= 8; ++i) {
    // Eight steps of 60 px make 480 px, well over half the page's 750, with a frame after each so
    // the strip follows the finger.
    stage->pointerMove(p.x - 60 * i, p.y);
    frames(1);
  }
  EXPECT_TRUE(lib->moved);
  stage->pointerUp(p.x - 480, p.y);
  frames(30);
  EXPECT_TRUE(taken.empty());
  EXPECT_TRUE(lib->isOpen);
  EXPECT_EQ(lib->page, 1);
  EXPECT_GT(lib->tiles[21]->cpop, 0.9);  // labels of the new page fade in
  EXPECT_LT(lib->tiles[0]->cpop, 0.1);   // and those of the old one out
}

TEST_F(Lib, TheBackdropClosesExceptWhileThePagesSnap) {
  buildUsual();
  openFully();
  lib->strip->setPage(4, 1);
  lib->update();
  // The touch starts at y 1250, below the last row of tiles at 0.845 * 1334 = 1127, so the drag
  // begins on the backdrop and not on a tile.
  stage->pointerDown(400, 1250);
  for (int i = 1; i <= 8; ++i) {
    stage->pointerMove(400 - 40 * i, 1250);
    frames(1);
  }
  stage->pointerUp(80, 1250);
  frames(2);
  // The next tap proves something only while the strip is still snapping, so the test stops here
  // if it has already come to rest.
  ASSERT_TRUE(lib->strip->moving);
  stage->pointerDown(20, 1300);
  stage->pointerUp(20, 1300);
  EXPECT_TRUE(lib->isOpen);
  frames(30);
  sounds();
  stage->pointerDown(20, 1300);
  stage->pointerUp(20, 1300);
  EXPECT_FALSE(lib->isOpen);
  // Closing by the backdrop has the plain sound; the one ending in _auto belongs to a reagent
  // being taken.
  EXPECT_EQ(sounds(), std::vector<std::string>{"Au_Reagent_close"});
}

TEST_F(Lib, PageDotsFadeAfterAQuietSpellAndComeBackOnAScroll) {
  buildUsual();
  openFully();
  EXPECT_DOUBLE_EQ(lib->dotBar->alpha, 0.5);
  // Together with the 25 frames of openFully() this makes 70 frames, about 1.56 s since the
  // opening began.
  frames(45);  // ~1.5 s after the first quiet frame
  EXPECT_EQ(lib->dotBar->alpha, 0);
  stage->pointerDown(600, 1250);
  stage->pointerMove(560, 1250);
  frames(2);
  EXPECT_DOUBLE_EQ(lib->dotBar->alpha, 0.5);
  stage->pointerUp(560, 1250);
}

TEST_F(Lib, LabelsOfTheFiveInfoModes) {
  ChemRow r("HCl", "Liquid", "hydrochloric acid", "HCl", 36.46, -27, 48);
  r.set(Chem::kDensity2, "1.18").set(Chem::kSol, "9000").set(Chem::kJPN, "塩酸");
  std::vector<std::string> fields;
  // The fields passed to Chem start at column 2, so column n sits at index n - 2; the edits of
  // single fields below use the same offset.
  for (int col = 2; col <= Chem::kColumns; ++col) fields.push_back(r.cols[col]);
  Chem en(fields, "en"), jp(fields, "jp");
  struct Case {
    const Chem* c;
    int mode;
    std::string lg, main, second;
  } cases[] = {
      {&en, 1, "en", "HCl", ""},
      {&en, 2, "en", "hydrochloric\nacid", ""},
      {&jp, 2, "jp", "", "塩酸"},
      {&en, 3, "en", "HCl\n1.18", ""},
      {&en, 4, "en", "HCl\n36.46", ""},
      {&en, 5, "en", "HCl\n9000", ""},
  };
  for (auto& k : cases) {
    auto l = Reagent::labelFor(*k.c, k.mode, k.lg);
    EXPECT_EQ(l.main, k.main) << k.mode << k.lg;
    // The Japanese name goes into the second label and leaves the first empty, so a reader of the
    // shown text has to look at both.
    EXPECT_EQ(l.second, k.second) << k.mode << k.lg;
  }
  // 9000 is still written as a number; only a value above it, here 9000.5, is replaced by the
  // sign.
  fields[Chem::kSol - 2] = "9000.5";
  Chem flood(fields, "en");
  EXPECT_EQ(Reagent::labelFor(flood, 5, "en").main, "HCl\n \xE2\x88\x9E");
  // Hydrochloric acid from the bottle: a solution reagent, whose pure substance is a
  // gas at room temperature, shows the solution's density.
  ChemRow acid("HCl", "Liquid", "hydrochloric acid", "HCl", 36.46, -114, -85);
  // State 4 picks the second density, 1.19, though the boiling point of -85 would otherwise point
  // to the third, 0.00149.
  acid.set(Chem::kState, "4").set(Chem::kDensity2, "1.19").set(Chem::kDensity3, "0.00149");
  std::vector<std::string> af;
  for (int col = 2; col <= Chem::kColumns; ++col) af.push_back(acid.cols[col]);
  EXPECT_EQ(Reagent::labelFor(Chem(af, "en"), 3, "en").main, "HCl\n1.19");
  EXPECT_EQ(Reagent::number(0.917), "0.917");
  EXPECT_EQ(Reagent::number(18.02), "18.02");
  // Whole numbers carry no decimal point or trailing zeros.
  EXPECT_EQ(Reagent::number(36), "36");
  EXPECT_EQ(Reagent::number(99999), "99999");
}

TEST_F(Lib, SwapNameRipplesOverThePageFromItsLastTileAndFiveSwapsReturnToFormulas) {
  buildUsual();
  openFully();
  sounds();
  lib->swapName();
  EXPECT_EQ(lib->showingInfo, 2);
  auto sub = [](const std::string& t) { return Subscriptor::iSub(t); };
  // Off the page: at once and silent.
  EXPECT_EQ(lib->tiles[21]->txt->txtName->text(), sub("L121 name"));
  // The last tile of the open page still has its formula, because its swap waits 30 ms and no
  // frame has run yet.
  EXPECT_EQ(lib->tiles[20]->txt->txtName->text(), sub("L120"));
  frames(2);  // 44 ms: the last tile of the page (30 ms) has swapped, the first not
  EXPECT_EQ(lib->tiles[20]->txt->txtName->text(), sub("L120 name"));
  EXPECT_EQ(lib->tiles[0]->txt->txtName->text(), sub("L100"));
  // With the two frames before, 30 frames or about 667 ms have passed, just beyond the first
  // tile's 630 ms.
  frames(28);  // 630 ms for the first tile
  EXPECT_EQ(lib->tiles[0]->txt->txtName->text(), sub("L100 name"));
  EXPECT_EQ(sounds().size(), 21u);  // one tick per tile of the page
  // Four more swaps go through modes 3, 4 and 5 and back to 1. The 30 frames after each let the
  // slowest tile finish before the next swap.
  for (int i = 0; i < 4; ++i) {
    lib->swapName();
    frames(30);
  }
  EXPECT_EQ(lib->showingInfo, 1);
  for (auto& t : lib->tiles) EXPECT_EQ(t->txt->txtName->text(), Subscriptor::iSub(t->chem->DName));
}

TEST_F(Lib, TileImagesSizeByDensityAndLabelsRiseUnderTheirPicture) {
  buildUsual();
  ChemRow w("H2O", "Liquid", "water", "H2O", 18, 0, 100);
  w.set(Chem::kDensity1, "0.917");
  std::vector<std::string> f;
  for (int col = 2; col <= Chem::kColumns; ++col) f.push_back(w.cols[col]);
  Chem water(f, "en");
  f[Chem::kDensity1 - 2] = "10.49";
  Chem silver(f, "en");
  // The denser substance has the smaller picture: on this stage about 44 px for water at 0.917 and
  // 29 px for silver at 10.49.
  EXPECT_DOUBLE_EQ(Reagent::imageSize(water), 0.033 * H);
  EXPECT_DOUBLE_EQ(Reagent::imageSize(silver), 0.022 * H);
  openFully();
  Reagent& t = *lib->tiles[0];
  // Fading in, the label rises into its place a gap under its own picture.
  EXPECT_GT(t.dy, 0);
  frames(40);
  EXPECT_NEAR(t.dy, 0, 0.5);
  EXPECT_DOUBLE_EQ(t.cpop, 1);
  // The bounds are taken in the tile's own coordinates, where the picture is centred on x = 0, so
  // the page and the scroll position play no part.
  const engine::Rect label = t.txt->boundsIn(&t);
  EXPECT_NEAR(label.y, t.pictureSpan().bottom + Reagent::labelGap(), 0.6);
  EXPECT_NEAR(label.x + label.w / 2, 0, 0.5);
  EXPECT_GT(t.txt->scaleY, 0);
}
