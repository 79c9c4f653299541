// Recording a run of the lab and playing it back: the file format and its refusals,
// an exact replay through the headless driver, and handing the lab over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Recording.h"
#include "app/Session.h"
#include "app/main.h"
#include "ui/Setting.h"
#include "support/Lab.h"

namespace mixora {
namespace {

Recording sample() {
  Recording r;
  r.build = buildId();
  r.seed = 42;
  r.width = 750, r.height = 1334;
  r.lang = "ja";
  r.startTick = 3;
  r.endTick = 90;
  r.events = {{0, 'G', {1}, "Mixora2\tBegin\t1"},
              {2, 'A', {0, 0.1, 0.99, 0}, ""},
              {5, 'D', {375, 800}, ""},
              {5, 'U', {375.5, 800.25}, ""},
              {40, 'R', {}, "pour^H2O_^12.5_^25_ line\\two"},
              {60, 'X', {}, "pour H2O 20"},
              {61, 'H', {0}, ""}};
  return r;
}

TEST(Recording, WritesAndReadsBackTheSameRun) {
  Recording in = sample(), out;
  std::string why;
  ASSERT_TRUE(Recording::parse(in.serialize(), buildId(), out, why)) << why;
  EXPECT_EQ(out.seed, 42u);
  EXPECT_EQ(out.lang, "ja");
  EXPECT_EQ(out.startTick, 3);
  EXPECT_EQ(out.endTick, 90);
  ASSERT_EQ(out.events.size(), in.events.size());
  for (size_t i = 0; i < in.events.size(); ++i) {
    EXPECT_EQ(out.events[i].tick, in.events[i].tick);
    EXPECT_EQ(out.events[i].kind, in.events[i].kind);
    EXPECT_EQ(out.events[i].nums, in.events[i].nums);
    EXPECT_EQ(out.events[i].text, in.events[i].text);
  }
}

TEST(Recording, RefusesWhatItCannotPlayRight) {
  std::string good = sample().serialize();
  auto replace = [&](const std::string& a, const std::string& b) {
    std::string s = good;
    s.replace(s.find(a), a.size(), b);
    return s;
  };
  struct Case {
    std::string text, why;
  } cases[] = {
      {"hello", "not a recording"},
      {replace("mixora-recording 1", "mixora-recording 2"), "another format"},
      {replace("build " + buildId(), "build other"), "another version"},
      {replace("size 750 1334", "size 750 x"), "damaged"},
      {replace("3 D 375 800", "3 D 375 nan"), "damaged"},
      {replace("3 D 375 800", "-3 D 375 800"), "damaged"},
      {replace("3 D 375 800", "3 Q 375 800"), "damaged"},
      {replace("ticks 3 90", "ticks 3 20"), "damaged"},  // events past the end
      {good.substr(0, good.size() - 4), "cut short"},
  };
  for (const Case& c : cases) {
    Recording r;
    std::string why;
    EXPECT_FALSE(Recording::parse(c.text, buildId(), r, why)) << c.why;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

struct Replay : ::testing::Test {
  std::string storage = fresh::uniqueStorage("session");
  std::string file = storage + ".mxr";
  void TearDown() override {
    std::filesystem::remove(storage);
    std::filesystem::remove(file);
  }
  std::string lastLine(const std::string& out) {
    std::istringstream in(out);
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    return last;
  }
  std::string run(const std::string& script) {
    headless::Options o;
    o.storage = storage;
    o.render = false;
    auto app = std::make_unique<headless::HeadlessApp>(o);
    std::istringstream in(script);
    std::ostringstream out;
    headless::runScript(app, in, out);
    return out.str();
  }
};

TEST_F(Replay, PlaysBackToTheSameState) {
  std::string recorded = run("record " + file +
                             "\nwait 2400\ntap 375 800\nwait 500\npour H2O 40\nwait 300\ntilt 35\nwait 900\n"
                             "lump Zn 1.47 375 500\nwait 1500\nshake 8\ntilt -20\nwait 1200\nreceive paired\n"
                             "press 300 900\nmove 320 700\nrelease 320 700\nwait 800\nstate\nrecord stop\n");
  std::string played = run("replay " + file + "\nstate\n");
  std::string a = lastLine(recorded), b = lastLine(played);
  ASSERT_NE(a.find("\"frame\""), std::string::npos);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.find("\"Zn\""), std::string::npos);  // the run did something worth replaying
}

TEST_F(Replay, ATouchHandsTheLabOverAndTheSavedFlagIsLeftAlone) {
  run("record " + file + "\nwait 2400\ntap 375 800\nwait 3000\nrecord stop\n");
  std::filesystem::remove(storage);  // a user who never saw the welcome screen
  std::ifstream f(file);
  std::stringstream ss;
  ss << f.rdbuf();
  Recording r;
  std::string why;
  ASSERT_TRUE(Recording::parse(ss.str(), buildId(), r, why)) << why;
  Session::prepareReplay(r);
  auto app = fresh::startLab(storage);
  EXPECT_TRUE(Session::replaying());
  app->frames(50);
  EXPECT_TRUE(Session::replaying());
  EXPECT_GT(Session::progress(), 0);
  app->press(375, 1000);  // not on the mark's buttons
  EXPECT_TRUE(Session::finished());
  app->release(375, 1000);
  app->frames(5);
  long at = Session::ticks();
  EXPECT_GT(at, 50);
  app.reset();
  // The replay read the recorded flag, and wrote nothing of the user's.
  EXPECT_FALSE(std::filesystem::exists(storage));
}

}  // namespace
}  // namespace mixora

namespace mixora {
namespace {

TEST_F(Replay, TheSettingsPagesRecordButtonRecordsAndStops) {
  headless::Options o;
  o.storage = storage;
  o.render = false;
  auto app = std::make_unique<headless::HeadlessApp>(o);
  std::ostringstream out;
  // Past the welcome screen, the library closed, then the gear and the button under the index.
  for (const char* l : {"wait 2400", "tap 375 800", "wait 600", "tap 660 120", "wait 800", "tap 90 120",
                        "wait 600", "tap 375 1220", "wait 300"})
    app->command(l, out);
  EXPECT_TRUE(Session::isRecording());
  EXPECT_FALSE(main::instance->MainSetting->isOpen);  // the page gets out of the way
  for (const char* l : {"pour H2O 30", "wait 500", "tilt 30", "wait 800", "tap 90 120", "wait 600",
                        "tap 375 1220", "state"})
    app->command(l, out);
  EXPECT_FALSE(Session::isRecording());
  ASSERT_FALSE(app->madeRecording().empty());
  std::string ended = lastLine(out.str());
  Recording r;
  std::string why;
  ASSERT_TRUE(Recording::parse(app->madeRecording(), buildId(), r, why)) << why;
  EXPECT_GT(r.startTick, 100);
  app.reset();
  std::ofstream(file) << r.serialize();
  // Played back, it stands where the recording stopped.
  std::string played = lastLine(run("replay " + file + "\nstate\n"));
  EXPECT_EQ(played, ended);
}

}  // namespace
}  // namespace mixora
