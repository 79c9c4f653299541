// Recording a run of the lab and playing it back: the file format and its refusals,
// an exact replay through the headless driver, and handing the lab over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Recording.h"
#include "app/Session.h"
#include "app/main.h"
#include "chem/Database.h"
#include "ui/Setting.h"
#include "support/Lab.h"

namespace mixora {
namespace {

Recording::Event event(long tick, char kind, Nums nums, std::string text = "") {
  Recording::Event e;
  e.tick = static_cast<int32_t>(tick);
  e.kind = kind;
  e.nums = nums;
  e.text = std::move(text);
  return e;
}

Recording sample() {
  Recording r;
  r.build = buildId();
  r.seed = 42;
  r.width = 750, r.height = 1334;
  r.lang = "ja";
  r.startTick = 3;
  r.endTick = 90;
  // Readings as a device gives them: no short decimal reads back as the same number.
  r.events = {event(0, 'G', {1}, "Mixora2\tBegin\t1"),
              event(2, 'A', {0, -0.8660254037844386, -0.5000000000000001, 0.1 + 0.2}),
              event(5, 'D', {375, 800}),
              event(5, 'U', {375.5, 800.25, 1234.5678901234567}),
              event(40, 'R', {}, "pour^H2O_^12.5_^25_ line\\two"),
              event(60, 'X', {}, "pour H2O 20"),
              event(61, 'H', {0}, "")};
  return r;
}

TEST(Recording, WritesAndReadsBackTheSameRunToTheLastBit) {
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
    ASSERT_EQ(out.events[i].nums.size(), in.events[i].nums.size());
    for (size_t k = 0; k < in.events[i].nums.size(); ++k)
      EXPECT_EQ(out.events[i].nums[k], in.events[i].nums[k]) << "event " << i << " number " << k;
    EXPECT_EQ(out.events[i].text, in.events[i].text);
  }
}

TEST(Recording, RefusesWhatItCannotPlayRightAndNamesTheFirstBadLine) {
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
      {replace("seed 42", "seed -1"), "damaged: line 3"},
      {replace("size 750 1334", "size 750 x"), "damaged: line 4"},
      {replace("ticks 3 90", "ticks 3 20"), "damaged: line 11 comes after"},  // an event past the end
      {replace("3 D 375 800", "3 D 375 nan"), "damaged: line 9"},
      {replace("3 D 375 800", "-3 D 375 800"), "damaged: line 9"},
      {replace("3 D 375 800", "3 Q 375 800"), "damaged: line 9"},
      {replace("3 D 375 800", "3 D 375"), "damaged: line 9"},             // too few numbers
      {replace("3 D 375 800", "3 D 1 2 3 4 5 6"), "damaged: line 9"},     // too many
      {replace("3 D 375 800", "3 D 375 800 |text"), "damaged: line 9"},   // a text where none belongs
      {replace("3 D 375 800", "3  D 375 800"), "damaged: line 9"},
      {replace("pour^H2O", "pour\\qH2O"), "damaged: line 11"},           // a broken escape
      {good.substr(0, good.size() - 4), "cut short after line 13"},
  };
  for (const Case& c : cases) {
    Recording r;
    std::string why;
    EXPECT_FALSE(Recording::parse(c.text, buildId(), r, why)) << c.why;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_TRUE(r.events.empty());
  }
}

// A native replay reads what a link may hold and no more: a larger file is refused
// before it is read, and so is a text holding more events than the lab ever keeps.
TEST(Recording, RefusesARecordingLargerThanALinkHoldsOrLongerThanARunKeeps) {
  std::string head = "mixora-recording 1\nbuild " + buildId() + "\nseed 1\nsize 750 1334\nlang en\nticks 0 10\n";
  std::string big = head + std::string(Recording::kMaxBytes, '#');
  Recording r;
  std::string why;
  EXPECT_FALSE(Recording::parse(big, buildId(), r, why));
  EXPECT_NE(why.find("32 MB"), std::string::npos) << why;

  std::string file = fresh::uniqueStorage("large") + ".mxr";
  { std::ofstream(file) << head; }
  std::filesystem::resize_file(file, Recording::kMaxBytes + 1);
  std::string text;
  EXPECT_FALSE(Recording::readFile(file, text, why));
  EXPECT_NE(why.find("32 MB"), std::string::npos) << why;
  EXPECT_TRUE(text.empty()) << "read before refusing";
  std::filesystem::resize_file(file, head.size());
  EXPECT_TRUE(Recording::readFile(file, text, why)) << why;
  EXPECT_EQ(text, head);
  std::filesystem::remove(file);

  std::string many = head;
  for (size_t i = 0; i <= Recording::kMaxEvents; ++i) many += "0 S\n";
  many += "end\n";
  EXPECT_FALSE(Recording::parse(many, buildId(), r, why));
  EXPECT_NE(why.find("line " + std::to_string(7 + Recording::kMaxEvents)), std::string::npos) << why;
}

// Each run() starts a new app over the same storage, so what passes between runs goes through the
// storage and the recording file. TearDown() removes both.
struct Replay : ::testing::Test {
  std::string storage = fresh::uniqueStorage("session");
  std::string file = storage + ".mxr";
  void TearDown() override {
    std::filesystem::remove(storage);
    std::filesystem::remove(file);
  }
  // The state is read from the end of a script's output, so whatever a script does after "state"
  // must print nothing.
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
  // Must come before the lab starts, so that the start itself already runs as a replay.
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
  // The tick count goes on across the hand-over: a restart from 0 would leave only the few frames
  // since the touch.
  EXPECT_GT(at, 50);
  // The app is gone before the check, so a write made while closing would be caught as well.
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

namespace mixora {
namespace {

std::string header(long endTick) {
  return "mixora-recording 1\nbuild " + buildId() + "\nseed 1\nsize 750 1334\nlang en\nticks 0 " +
         std::to_string(endTick) + "\n";
}

Recording parsed(const std::string& text) {
  Recording r;
  std::string why;
  EXPECT_TRUE(Recording::parse(text, buildId(), r, why)) << why;
  return r;
}

// Readings at angles no short decimal holds, a shake that stirs a reaction, lumps
// sliding in a vessel turned past its side: the replay stands where the run stood.
TEST_F(Replay, PlaysBackToTheStateTheLiveRunHadAtRecordStop) {
  std::ofstream(storage) << "mixora-storage 1\nBegin=1\n";
  std::string recorded = run("record " + file +
                             "\npour H2O 100\nlump Na 1 200 300\nshake 10\nwait 1500\ntilt -120\nwait 2000\n"
                             "lump AlOH3 37.2 682.6 249.9\npour Cl2 0.5259\nwait 225\ntilt 37.3\nwait 700\n"
                             "state\nrecord stop\n");
  std::string played = run("replay " + file + "\nstate\n");
  EXPECT_EQ(lastLine(recorded), lastLine(played));
}

// A replay handed over is one run with what follows: recorded again and replayed, it
// stands where the live run stood (the samples keep the replay's beat).
TEST_F(Replay, AReplayedRunGoesOnAsOneRunThatReplaysAgain) {
  std::ofstream(storage) << "mixora-storage 1\nBegin=1\n";
  std::string second = file + ".2";
  std::string out = run("record " + file + "\npour H2O 60\ntilt 21.1\nwait 500\nrecord stop\nreplay " + file +
                        "\nrecord " + second + "\nlump Zn 3 300 300\ntilt 41.7\nwait 900\nshake 7\nwait 600\n"
                        "state\nrecord stop\nreplay " + second + "\nstate\n");
  std::istringstream in(out);
  std::vector<std::string> states;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("{\"frame\"", 0) == 0) states.push_back(line);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0], states[1]);
  std::filesystem::remove(second);
}

// Handed over by a touch, the run keeps only what had reached the lab: an input due at
// that very tick was not played, so a recording made after it holds none.
TEST_F(Replay, ATouchHandsOverOnlyWhatReachedTheLab) {
  std::ofstream(storage) << "mixora-storage 1\nBegin=1\n";
  std::string held = header(100) + "0 G 1 |Mixora2\tBegin\t1\n0 F 1 0\n0 F 1 1\n50 X |pour H2O 20\nend\n";
  Session::prepareReplay(parsed(held));
  auto app = fresh::startLab(storage);
  app->frames(50);
  app->press(375, 1000);
  app->release(375, 1000);
  ASSERT_TRUE(Session::finished());
  app->frames(20);
  std::string live = app->state();
  ASSERT_EQ(live.find("\"H2O\""), std::string::npos) << "the pour reached the lab";
  std::ofstream(file) << Session::current().serialize();
  app.reset();
  std::string played = lastLine(run("replay " + file + "\nstate\n"));
  EXPECT_EQ(played.find("\"H2O\""), std::string::npos) << played;
}

// A file seen to arrive after the start is held until that tick; the one never seen
// to arrive comes when the lab is handed over.
TEST_F(Replay, AFileThatArrivedLateArrivesAtItsTickAndTheReplayEnds) {
  Session::prepareReplay(parsed(header(10) + "5 F 1 0\nend\n"));
  auto app = fresh::startLab(storage);
  app->frames(5);
  EXPECT_FALSE(Database::chemicalsInstalled());
  app->frames(1);
  EXPECT_TRUE(Database::chemicalsInstalled());
  EXPECT_FALSE(Database::reactionsInstalled());
  app->replayToEnd();
  EXPECT_TRUE(Session::finished());
  app->frames(1);
  EXPECT_TRUE(Database::reactionsInstalled());
}

// A recorded driver line that runs frames would play itself again from inside
// itself: only the lab's own commands are played.
TEST_F(Replay, PlaysTheLabsOwnCommandsAndNoLineThatRunsFrames) {
  std::ofstream(file) << header(40) + "0 F 1 0\n0 F 1 1\n10 X |frames 1\n0 X |wait 100\n0 X |pour H2O 20\n"
                                      "0 X |record x\nend\n";
  std::string played = lastLine(run("replay " + file + "\nstate\n"));
  EXPECT_NE(played.find("\"frame\":40"), std::string::npos) << played;
  EXPECT_NE(played.find("\"H2O\""), std::string::npos) << played;
}

// The settings page's button stops a driver's recording into its file; `record stop`
// then stops the button's own, or finds nothing left to do.
TEST_F(Replay, RecordStopAfterTheButtonStoppedADriversRecording) {
  std::string second = file + ".2";
  headless::Options o;
  o.storage = storage;
  o.render = false;
  auto app = std::make_unique<headless::HeadlessApp>(o);
  std::ostringstream out;
  const char* pill[] = {"tap 90 120", "wait 600", "tap 375 1220", "wait 300"};
  for (const char* l : {"wait 2400", "tap 375 800", "wait 600", "tap 660 120", "wait 800"}) app->command(l, out);
  app->command("record " + file, out);
  for (const char* l : pill) app->command(l, out);
  EXPECT_FALSE(Session::isRecording());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_NO_THROW(app->command("record stop", out));
  app->command("record " + second, out);
  for (int twice = 0; twice < 2; ++twice)
    for (const char* l : pill) app->command(l, out);
  EXPECT_TRUE(Session::isRecording());
  app->command("pour H2O 10", out);
  EXPECT_NO_THROW(app->command("record stop", out));
  EXPECT_FALSE(Session::isRecording());
  Recording kept = parsed(app->madeRecording());
  EXPECT_EQ(kept.events.back().text, "pour H2O 10");
  EXPECT_THROW(app->command("record stop", out), std::runtime_error);  // nothing was recording
  std::filesystem::remove(second);
}

}  // namespace
}  // namespace mixora
