/*
 * Checks the small application services against fixed tables and a hand-driven clock. The timer
 * tests reset the statics and then move time with advanceTo(), so nothing waits for real time. The
 * storage tests go through real files, and build a new FileStorage over the same path to stand for
 * a later start.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Delayer.h"
#include "app/Loc.h"
#include "app/Saver.h"
#include "app/Window.h"
#include "common/FileStorage.h"
#include "engine/Timers.h"
#include "support/Fresh.h"

using namespace mixora;

TEST(Window, DeviceTablesBySizeAndZeroStandsInAsAThousand) {
  struct Case {
    double w, h, half, res, dev;
  } cases[] = {
      {1242, 2208, 621, 10000, 1},       {750, 1334, 375, 6947 / 1.5, 0.8},
      {640, 1136, 320, 3944, 0.5},       {1080, 1920, 540, 5000 / 1.5, 0.4},
      {1170, 2532, 585, 5000 / 1.5, 0.4}, {0, 0, 500, 5000 / 1.5, 0.4},
  };
  // The 0 x 0 case is read as 1000 wide, so half is 500, and it shares its resolution and device
  // values with the 1080 and 1170 wide cases.
  for (auto& c : cases) {
    Window::setSize(c.w, c.h);
    EXPECT_DOUBLE_EQ(Window::getWidth(50), c.half) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(Window::getRes(), c.res) << c.h;
    EXPECT_DOUBLE_EQ(Window::getDev(), c.dev) << c.h;
  }
  Window::setSize(0, 0);
  EXPECT_DOUBLE_EQ(Window::getHeight(), 1000);
  Window::setSize(750, 1334);
  EXPECT_DOUBLE_EQ(Window::getWidth(-1), -7.5);
  // Measured from the bottom edge: 1334 - 100 = 1234.
  EXPECT_DOUBLE_EQ(Window::getY(100), 1234);
}

TEST(Delayer, SameTagTwiceFiresBothAndStopReachesOnlyTheNewest) {
  fresh::freshStatics();
  int calls = 0;
  auto f = [&](const TimerEvent& e) {
    EXPECT_EQ(e.tag, "t");
    ++calls;
  };
  Delayer::delayedFunctionCall("t", 100, f);
  engine::Timers::advanceTo(50);
  // Set at 50, so it is due at 150. The first, due at 100, fires alone before 120, and the stop
  // then comes in time for this one.
  Delayer::delayedFunctionCall("t", 100, f);
  engine::Timers::advanceTo(120);  // the first has fired
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Delayer::isDelaying("t"));
  Delayer::delayedStop("t");
  engine::Timers::advanceTo(500);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Delayer::isDelaying("t"));
  Delayer::delayedStop("never");  // an empty tag is ignored
}

TEST(Delayer, FiredTimerIsNotDelayingAndFramesCountAt24PerSecond) {
  fresh::freshStatics();
  bool fired = false;
  Delayer::delayedFunctionCall("f", 20, [&](const TimerEvent&) { fired = true; }, false);
  engine::Timers::advanceTo(832);
  EXPECT_FALSE(fired);
  engine::Timers::advanceTo(833);
  EXPECT_TRUE(fired);
  EXPECT_FALSE(Delayer::isDelaying("f"));
}

// Case is ignored, but the rest must match in full: "zh-CN" gives "zh", while a bare "zh" or
// "zh-sg" falls back to "en". With "en" first, a later "ja" does not count.
TEST(Loc, PicksTheCodeByExactLowerCaseMatch) {
  struct Case {
    std::vector<std::string> langs;
    const char* code;
  } cases[] = {
      {{"ZH-HANT"}, "tw"}, {{"zh-Hant-US"}, "tw"}, {{"zh-HK"}, "tw"}, {{"ja"}, "jp"},
      {{"KO-kr"}, "ko"},   {{"zh-CN", "en"}, "zh"}, {{"EN_US"}, "en"},
      {{"en-US"}, "en"},   {{"zh"}, "en"},          {{"fr-FR"}, "en"}, {{"zh-sg"}, "en"},
      {{"en", "ja"}, "en"}, {{}, "en"},
  };
  for (auto& c : cases) EXPECT_EQ(Loc::pick(c.langs), c.code) << (c.langs.empty() ? "" : c.langs[0]);
}

namespace {
struct StorageFixture : ::testing::Test {
  // The test's name is part of the path, which keeps the tests of this fixture in separate
  // folders. file is built from dir and so must be declared after it.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("mixora-saver-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string file = (dir / "store.txt").string();
  void SetUp() override {
    fresh::freshStatics();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    platform::reset();
    std::filesystem::remove_all(dir);
  }
  // The platform gets the address of the storage, so the caller must keep it alive while Saver
  // uses it.
  bool loadWith(backend::FileStorage& s) {
    platform::Platform p;
    p.storage = &s;
    platform::install(p);
    return Saver::LoadBegin();
  }
  // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
  // statement, before anyone reads the file.
  void writeRaw(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
};
}  // namespace

TEST_F(StorageFixture, FreshInstallShowsWelcomeAndSavingSticksAcrossStarts) {
  backend::FileStorage first(dir.string(), file);
  EXPECT_FALSE(loadWith(first));
  Saver::SaveBegin();
  backend::FileStorage second(dir.string(), file);  // a later start reads the file anew
  EXPECT_TRUE(loadWith(second));
}

// The table holds a value other than 1, bytes without the header, an entry without "=" and an
// empty file.
TEST_F(StorageFixture, OtherValuesAndCorruptOrUnreadableFilesCountAsAbsent) {
  for (std::string text : {std::string("mixora-storage 1\nBegin=2\n"), std::string("garbage\x01\x02"),
                           std::string("mixora-storage 1\nBegin\n"), std::string("")}) {
    writeRaw(text);
    backend::FileStorage s(dir.string(), file);
    EXPECT_FALSE(loadWith(s)) << text;
  }
  // Corrupt, then saved: the next save writes a good file.
  writeRaw("mixora-storage 1\nBegin=1\nbroken line\n");
  backend::FileStorage s(dir.string(), file);
  // The valid Begin=1 does not count either: one broken line voids the whole file.
  EXPECT_FALSE(loadWith(s));
  Saver::SaveBegin();
  backend::FileStorage again(dir.string(), file);
  EXPECT_TRUE(loadWith(again));
  // A folder where the file should be: unreadable, and saving must not crash.
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);
  backend::FileStorage folder(dir.string(), file);
  EXPECT_FALSE(loadWith(folder));
  Saver::SaveBegin();
}
