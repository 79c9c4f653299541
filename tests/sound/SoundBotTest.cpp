/*
 * Checks how SoundBot starts single sounds and keeps a looping one going, by running it against
 * FakeAudio and reading back its start log and channels. The fixture installs the output and adds
 * two silent sounds, a 1000 ms one for streaming and a 300 ms one for single plays. Time moves
 * only through advance(), so each test decides exactly when a sound ends and a channel frees up.
 */
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "sound/FakeAudio.h"
#include "sound/SoundBot.h"

namespace mixora {
namespace {

using soundtest::FakeAudio;

constexpr double kFrameMs = 1000.0 / 45;

class SoundBotTest : public ::testing::Test {
 protected:
  void SetUp() override { use(audio); }
  void TearDown() override {
    SoundBot::reset();
    platform::reset();
  }
  // Makes the given output the current one; a test calls it again to swap in an output with fewer
  // channels.
  void use(FakeAudio& a) {
    platform::Platform p;
    p.audio = &a;
    platform::install(p);
    a.add("Au_Boil", soundtest::silentPcm(1000));
    a.add("Au_Drip1", soundtest::silentPcm(300));
  }
  FakeAudio audio;
};

TEST_F(SoundBotTest, PlayClampsVolumeIntoRange) {
  struct Case {
    double given, played;
  } cases[] = {{3, 1}, {1, 1}, {0.25, 0.25}, {0, 0}, {-2, 0}};
  for (const Case& c : cases) {
    // Earlier drips are still sounding, as no time passes; clearing the log makes entry 0 this
    // case's start.
    audio.starts.clear();
    SoundBot::play("Au_Drip1", c.given);
    ASSERT_EQ(audio.starts.size(), 1u) << c.given;
    EXPECT_DOUBLE_EQ(audio.starts[0].volume, c.played) << c.given;
  }
}

TEST_F(SoundBotTest, StreamEveryFrameKeepsOneContinuousInstance) {
  // Three seconds of frames on a one-second sound, with a loudness that changes.
  for (int f = 0; f < 135; ++f) {
    // Rises from 0.2 to 0.87, so clamping at 1 never comes into play.
    double volume = 0.2 + 0.005 * f;
    SoundBot::stream("Au_Boil", volume);
    int ch = SoundBot::streamChannel("Au_Boil");
    ASSERT_GE(ch, 0);
    EXPECT_DOUBLE_EQ(audio.channel(ch).volume, volume) << "frame " << f;
    audio.advance(kFrameMs);
    // Never silent between frames, and at most the fading instance overlaps.
    EXPECT_GE(audio.sounding("Au_Boil"), 1) << "frame " << f;
    // A new instance starts about 911 ms into the old one, which runs to 1000, so both sound for
    // roughly 89 ms.
    EXPECT_LE(audio.sounding("Au_Boil"), 2) << "frame " << f;
  }
  // The first frame at or past 900 ms is the 41st after a start, which puts the starts at frames
  // 0, 41, 82 and 123.
  ASSERT_EQ(audio.starts.size(), 4u);
  for (size_t i = 1; i < audio.starts.size(); ++i) {
    double gap = audio.starts[i].at - audio.starts[i - 1].at;
    EXPECT_GE(gap, 900 - 1e-9);
    // Restarts can happen only when stream() is called, so one may come up to a frame late.
    EXPECT_LT(gap, 900 + kFrameMs);
  }
}

TEST_F(SoundBotTest, StreamRestartsAnInstanceThatEndedEarly) {
  SoundBot::stream("Au_Boil", 0.5);
  audio.advance(100);
  // At 100 ms the usual restart is far off, so a second start can only come from noticing that the
  // channel went quiet.
  audio.stop(SoundBot::streamChannel("Au_Boil"));
  SoundBot::stream("Au_Boil", 0.5);
  EXPECT_EQ(audio.starts.size(), 2u);
  EXPECT_EQ(audio.sounding("Au_Boil"), 1);
}

TEST_F(SoundBotTest, StreamStopStopsAndForgets) {
  SoundBot::stream("Au_Boil", 0.5);
  audio.advance(200);
  SoundBot::streamStop("Au_Boil");
  EXPECT_EQ(audio.sounding("Au_Boil"), 0);
  EXPECT_EQ(SoundBot::streamChannel("Au_Boil"), -1);
  SoundBot::streamStop("Au_Boil");  // nothing recorded: nothing happens
  SoundBot::stream("Au_Boil", 0.5);
  ASSERT_EQ(audio.starts.size(), 2u);
  // Position 0 shows a fresh start, not a resume at 200 ms.
  EXPECT_DOUBLE_EQ(audio.channel(SoundBot::streamChannel("Au_Boil")).pos, 0);
}

TEST_F(SoundBotTest, NoFreeChannelPlaysNothing) {
  FakeAudio one(1);
  use(one);
  SoundBot::play("Au_Drip1", 1);
  SoundBot::play("Au_Drip1", 1);
  EXPECT_EQ(one.starts.size(), 1u);

  // A stream that finds no channel records nothing and starts once one frees up.
  SoundBot::stream("Au_Boil", 0.5);
  EXPECT_EQ(SoundBot::streamChannel("Au_Boil"), -1);
  // Exactly the drip's length, which frees the only channel.
  one.advance(300);
  SoundBot::stream("Au_Boil", 0.5);
  EXPECT_EQ(one.sounding("Au_Boil"), 1);
}

TEST_F(SoundBotTest, FinishedStreamWithNoChannelLeftIsForgotten) {
  FakeAudio one(1);
  use(one);
  SoundBot::stream("Au_Boil", 0.5);
  int ch = SoundBot::streamChannel("Au_Boil");
  one.advance(1000);  // finished
  // With one channel, the drip gets the same number the stream had; a stale record would turn it
  // down to 0.1.
  SoundBot::play("Au_Drip1", 0.9);  // takes the only channel
  SoundBot::stream("Au_Boil", 0.1);
  EXPECT_EQ(SoundBot::streamChannel("Au_Boil"), -1);
  // The drip now on that channel keeps its own volume.
  EXPECT_DOUBLE_EQ(one.channel(ch).volume, 0.9);
}

TEST_F(SoundBotTest, UnknownSoundAndMissingOutputDoNothing) {
  SoundBot::stream("Au_Nothing", 1);
  EXPECT_EQ(SoundBot::streamChannel("Au_Nothing"), -1);
  platform::reset();
  SoundBot::play("Au_Drip1", 1);
  SoundBot::stream("Au_Boil", 1);
  SoundBot::streamStop("Au_Boil");
  EXPECT_EQ(SoundBot::streamChannel("Au_Boil"), -1);
  // Covers the unknown name too, since that stream() call ran while this output was still
  // installed.
  EXPECT_TRUE(audio.starts.empty());
}

}  // namespace
}  // namespace mixora
