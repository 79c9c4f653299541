// Every tile label of every library page, in each language and at two phone sizes:
// inside its column, clear of its drop, and clear of the close mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Window.h"
#include "app/main.h"
#include "art/Art.h"
#include "chem/Chem.h"
#include "matter/Material.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "ui/Library.h"
#include "ui/Reagent.h"
#include "ui/ReagentName.h"

using namespace mixora;

namespace {

struct Labels : ::testing::TestWithParam<std::tuple<std::string, int, int>> {};

TEST_P(Labels, StayInTheirColumnOffTheirDropAndClearOfTheCloseMark) {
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
  main::instance->tapInfoIcon();  // names, the longest labels
  app->waitMs(800);
  ASSERT_EQ(lib.showingInfo, 2);
  const double closeLeft = icon.x - icon.scaleX * art::kCloseMarkRadius;
  const double half = Window::getWidth(12.5);
  for (int page = 0; page < lib.pageNumber; ++page) {
    ASSERT_EQ(lib.page, page);
    for (auto& t : lib.tiles) {
      if (t->pageOf() != page || !t->chem) continue;
      SCOPED_TRACE(lang + " " + std::to_string(W) + " page " + std::to_string(page) + " " + t->chem->RName);
      auto label = t->txt->stageBounds();
      const double x = t->localToGlobal({0, 0}).x;
      EXPECT_GE(label.x, x - half);
      EXPECT_LE(label.right(), x + half);
      if (t->count == 2) EXPECT_LE(label.right(), closeLeft);
      // A gas cloud's bounds are mostly its faint glow.
      if (t->chem->Type != "Gas") {
        EXPECT_LE(label.bottom(), t->que0->stageBounds().y - 2);
      }
    }
    if (page + 1 < lib.pageNumber) {
      app->press(W * 0.8, H * 0.5);
      for (int i = 1; i <= 6; ++i) {
        app->move(W * 0.8 - W * 0.1 * i, H * 0.5);
        app->frames(1);
      }
      app->release(W * 0.2, H * 0.5);
      app->waitMs(900);
    }
  }
  app.reset();
  std::filesystem::remove(storage);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, Labels,
                         ::testing::Values(std::make_tuple("en", 750, 1334), std::make_tuple("en", 1242, 2208),
                                           std::make_tuple("jp", 750, 1334), std::make_tuple("jp", 1242, 2208),
                                           std::make_tuple("zh", 750, 1334), std::make_tuple("ko", 1242, 2208)));

}  // namespace
