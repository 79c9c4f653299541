// Every tile label of every library page, in each language and at the phone sizes, in
// the names mode (the longest labels) and the densities mode (two lines each): upright,
// one size on a page, in its column, a gap under its own picture and clearly nearer to
// it than to the picture below, and clear of the close mark and the info icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/Window.h"
#include "app/main.h"
#include "art/Art.h"
#include "chem/Chem.h"
#include "matter/Material.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "ui/Letterph.h"
#include "ui/Library.h"
#include "ui/Reagent.h"
#include "ui/ReagentName.h"

using namespace mixora;

namespace {

// The parameters are the language, then the screen width and height in pixels.
struct Labels : ::testing::TestWithParam<std::tuple<std::string, int, int>> {};

// The type size a label shows at, on the stage.
double shownSize(const Reagent& t) {
  const auto& f = t.txt->txtName2->text().empty() ? t.txt->txtName : t.txt->txtName2;
  return f->block().size * t.txt->scaleY * f->scaleY;
}

TEST_P(Labels, OneSizeAPageEachUnderItsOwnPictureClearOfTheIcons) {
  auto [lang, W, H] = GetParam();
  std::string storage = fresh::uniqueStorage("labels-" + lang + std::to_string(W));
  std::filesystem::remove(storage);
  headless::Options o;
  o.storage = storage;
  o.render = false;
  o.width = W;
  o.height = H;
  o.lang = lang;
  auto app = std::make_unique<headless::HeadlessApp>(o);
  app->waitMs(2400);
  auto& icon = *main::instance->LibraryMenuIcon;
  app->press(icon.x, icon.y);  // the welcome screen ends and the library opens
  app->release(icon.x, icon.y);
  app->waitMs(1200);
  auto& lib = *main::instance->lab.ReagentLibrary;
  ASSERT_TRUE(lib.isOpen);
  const double closeLeft = icon.x - icon.scaleX * art::kCloseMarkRadius;
  const double closeBottom = icon.y + icon.scaleX * art::kCloseMarkRadius;
  const engine::Rect info{Window::getWidth(88) - Window::getHeight(5), Window::getHeight(89),
                          Window::getHeight(10), Window::getHeight(10)};
  const double half = Window::getWidth(12.5);
  for (int mode : {2, 3}) {
    while (lib.showingInfo != mode) {
      main::instance->tapInfoIcon();
      app->waitMs(800);
    }
    for (int page = 0; page < lib.pageNumber; ++page) {
      ASSERT_EQ(lib.page, page);
      std::map<int, Reagent*> cells;
      for (auto& t : lib.tiles)
        if (t->pageOf() == page) cells[t->count] = t.get();
      double size = 0;
      for (auto& [count, t] : cells) {
        if (!t->chem) continue;
        SCOPED_TRACE(lang + " " + std::to_string(W) + " mode " + std::to_string(mode) + " page " +
                     std::to_string(page) + " " + t->chem->RName);
        const engine::Rect label = t->txt->stageBounds();
        const engine::Point at = t->localToGlobal({0, 0});
        EXPECT_GT(t->txt->scaleY, 0);
        if (size == 0) size = shownSize(*t);
        EXPECT_NEAR(shownSize(*t), size, 0.01);
        EXPECT_GE(label.x, at.x - half - 0.5);
        EXPECT_LE(label.right(), at.x + half + 0.5);
        const double own = at.y + t->pictureSpan().bottom;
        EXPECT_GE(label.y, own);
        // The picture below (or the page's foot) is much further from the label than its own.
        double below = Window::getHeight(94);
        if (cells.count(count + 3)) below = at.y + Window::getHeight(11.5) + cells[count + 3]->pictureSpan().top;
        EXPECT_GT(below - label.bottom(), 2 * (label.y - own));
        EXPECT_FALSE(label.right() > closeLeft && label.y < closeBottom);
        EXPECT_FALSE(label.overlaps(info));
      }
      if (page + 1 < lib.pageNumber) {
        app->press(W * 0.8, H * 0.555);
        for (int i = 1; i <= 6; ++i) {
          app->move(W * 0.8 - W * 0.1 * i, H * 0.555);
          app->frames(1);
        }
        app->release(W * 0.2, H * 0.555);
        app->waitMs(900);
      }
    }
    // Back to the first page for the next mode.
    while (lib.page > 0) {
      app->press(W * 0.2, H * 0.555);
      for (int i = 1; i <= 6; ++i) {
        app->move(W * 0.2 + W * 0.1 * i, H * 0.555);
        app->frames(1);
      }
      app->release(W * 0.8, H * 0.555);
      app->waitMs(900);
    }
  }
  app.reset();
  std::filesystem::remove(storage);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, Labels,
                         ::testing::Values(std::make_tuple("en", 750, 1334), std::make_tuple("en", 1242, 2208),
                                           std::make_tuple("jp", 750, 1334), std::make_tuple("jp", 1242, 2208),
                                           std::make_tuple("zh", 750, 1334), std::make_tuple("ko", 1242, 2208),
                                           std::make_tuple("tw", 1170, 2532), std::make_tuple("ko", 750, 1334)));

}  // namespace
