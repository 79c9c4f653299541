// The Vivuro icon in the running shell: pairing, mute and losing the partner.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "LinkFakes.h"
#include "app/main.h"
#include "art/Art.h"
#include "matter/LumpRegistry.h"
#include "common/BeastNet.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "link/VivUro.h"
#include "liquid/Liquid.h"
#include "matter/Mass.h"

namespace mixora {
namespace {

// Runs a headless lab on its own storage file and drives the partner link, either by handing
// messages to VivUro::Proceed or through a fake socket, then checks the icon's frame, the mute
// badge, the sounds and the lumps. The fixture's helpers reach the icon through main::instance, so
// they need the app that SetUp starts. Tests run frames between a message and the checks on the
// icon. Two plain tests cover the icon's text and the splitting of addresses without an app.
struct VivuroShell : ::testing::Test {
  std::string storage =
      fresh::uniqueStorage("vivuro-shell");
  std::unique_ptr<headless::HeadlessApp> app;
  void SetUp() override {
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    app->waitMs(2400);
    // Drops the sounds of the start-up, so that played() reports later ones only.
    app->audio().take();
  }
  void TearDown() override {
    // The app goes first, so it cannot write the file again after the removal.
    app.reset();
    std::filesystem::remove(storage);
  }
  // Takes the whole list of sounds: those not asked for are gone too, so a second question about
  // the same moment finds nothing.
  bool played(const std::string& name) {
    auto v = app->audio().take();
    return std::any_of(v.begin(), v.end(), [&](auto& p) { return p.name == name; });
  }
  void tapIcon() {
    auto& i = *main::instance->VivUroIcon;
    app->press(i.x, i.y);
    app->release(i.x, i.y);
  }
  // Frame 1 is the unmuted badge, frame 2 the muted one.
  int badge() {
    return std::dynamic_pointer_cast<engine::Clip>(main::instance->VivUroIcon->childByName("mute"))
        ->currentFrame();
  }
};

TEST_F(VivuroShell, PairingPlaysTheIconAndMuteTogglesOnlyWhilePaired) {
  auto& viv = *main::instance->VivUroIcon;
  ASSERT_TRUE(VivUro::isOpen);
  tapIcon();  // unpaired: the icon ignores taps
  EXPECT_FALSE(VivUro::isMute);

  VivUro::Proceed("paired");
  // Enough frames for the icon to play up to 11, where it rests while paired.
  app->frames(20);
  EXPECT_EQ(viv.currentFrame(), 11);
  EXPECT_TRUE(played("Au_Vivuro_paired"));
  tapIcon();
  EXPECT_TRUE(VivUro::isMute);
  EXPECT_EQ(badge(), 2);
  EXPECT_TRUE(played("Au_Discovery"));
  tapIcon();
  EXPECT_FALSE(VivUro::isMute);
  EXPECT_EQ(badge(), 1);

  // Losing the partner while muted clears the mute on the next frame.
  tapIcon();
  VivUro::Proceed("unpaired");
  app->frames(1);
  EXPECT_FALSE(VivUro::isMute);
  EXPECT_EQ(badge(), 1);
  EXPECT_TRUE(played("Au_Vivuro_unpaired"));
  app->frames(20);
  EXPECT_EQ(viv.currentFrame(), 1);
  tapIcon();
  EXPECT_FALSE(VivUro::isMute);
}

TEST_F(VivuroShell, AloneForTwentySecondsTheIconSaysNobodyIsNearAndALostRelayUnpairs) {
  // The relay connection stands in through a fake socket.
  linktest::FakeSocket socket;
  // A copy of the current platform, so that only the socket is exchanged.
  platform::Platform p = platform::current();
  p.socket = &socket;
  platform::install(p);
  // Setting the server by hand makes the lookup needless.
  WSocket::server = "127.0.0.1:2";
  WSocket::Connect();
  socket.h.onOpen();
  ASSERT_TRUE(VivUro::isConnected());
  auto nobody = main::instance->VivUroIcon->childByName("nobody");
  ASSERT_TRUE(nobody);
  // The two waits enclose the limit: hidden at 19.9 s, shown at 20.1 s.
  app->waitMs(19900);
  EXPECT_FALSE(nobody->visible);
  app->waitMs(200);
  EXPECT_TRUE(nobody->visible);
  // Paired, the line goes; alone again, it waits its twenty seconds anew.
  socket.h.onMessage("paired");
  app->frames(1);
  EXPECT_FALSE(nobody->visible);
  app->frames(20);
  EXPECT_EQ(main::instance->VivUroIcon->currentFrame(), 11);
  // Called only to clear the pairing sound before the next check.
  played("Au_Vivuro_paired");

  // The relay goes: the icon parts at once, and nothing is said while not connected.
  socket.h.onClose();
  app->frames(3);
  EXPECT_FALSE(VivUro::isPaired);
  EXPECT_TRUE(played("Au_Vivuro_unpaired"));
  // Three frames are too few for the parting animation, which runs on from 11, to get back to
  // frame 1.
  EXPECT_GT(main::instance->VivUroIcon->currentFrame(), 11);
  app->waitMs(25000);
  EXPECT_FALSE(nobody->visible);
  platform::install(p);  // the fake goes with this test
}

TEST(VivuroIconText, NobodyNearIsWrittenInEachLanguage) {
  std::set<std::string> texts;
  // A set drops duplicates, so five entries mean that no two languages share a text.
  for (const char* lg : {"en", "zh", "tw", "jp", "ko"}) texts.insert(art::nobodyNearText(lg));
  EXPECT_EQ(texts.size(), 5u);
  EXPECT_EQ(std::string(art::nobodyNearText("en")), "Nobody near to pair with");
}

TEST_F(VivuroShell, HostilePartnerMessagesLeaveTheRunningLabSound) {
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "x";
  std::string pour5000 = "pour^", keys, temps;
  // Three lists of equal length, so the pour is well formed apart from its 5000 items.
  for (int i = 0; i < 5000; ++i) pour5000 += "1_", keys += "H2O_", temps += "25_";
  pour5000 += "^" + keys + "^" + temps + "^1000";
  VivUro::Proceed("paired");
  for (const std::string& text :
       {std::string("transfer^Na^1e-9^25"), std::string("transfer^Na^1e300^25"),
        std::string("transfer^AgCl^40^-1e300"), std::string("pour^1e-300_^AgCl_^25_^1000"),
        std::string("pour^1e300_^H2O_^1e300_^1000"), pour5000, many}) {
    VivUro::Proceed(text);
    app->frames(5);
  }
  app->frames(60);
  EXPECT_TRUE(main::instance->lab.MainLiquid->chemList.empty());
  // An entry may be null or a lump no longer alive; only a living one fails the test.
  for (auto& [key, lump] : main::instance->lab.lumps->MassLib) EXPECT_FALSE(lump && lump->Life) << key;

  // A sound lump still arrives and lands with its temperature.
  VivUro::Proceed("transfer^NaCl^40^60");
  app->frames(60);
  int alive = 0;
  for (auto& [key, lump] : main::instance->lab.lumps->MassLib) {
    if (!lump || !lump->Life) continue;
    ++alive;
    EXPECT_GT(lump->getMass(), 0);
    // The lump came in at 60 and may cool during the frames, so a range is checked.
    EXPECT_LE(lump->temp, 60);
    EXPECT_GE(lump->temp, 25);
  }
  EXPECT_EQ(alive, 1);
}

// An address without a path gets "/" before its query, a missing http port becomes 80, and IPv6
// brackets are stripped from the host. A line break, a missing scheme, an empty host or a port
// that is not a number is refused.
TEST(BeastNetUrl, SplitsPlainAddressesOnly) {
  struct Case {
    const char* text;
    bool ok;
    const char *scheme, *host, *port, *target;
  } cases[] = {
      {"ws://127.0.0.1:8080?longitude=0&latitude=0", true, "ws", "127.0.0.1", "8080",
       "/?longitude=0&latitude=0"},
      {"http://127.0.0.1:8080/12.5/45.25", true, "http", "127.0.0.1", "8080", "/12.5/45.25"},
      {"http://localhost/", true, "http", "localhost", "80", "/"},
      {"ws://[::1]:9000/x", true, "ws", "::1", "9000", "/x"},
      {"ws://127.0.0.1:8080\n?longitude=0", false, "", "", "", ""},
      {"127.0.0.1:8080", false, "", "", "", ""},
      {"ws://:80/", false, "", "", "", ""},
      {"ws://host:http/", false, "", "", "", ""},
  };
  for (auto& c : cases) {
    backend::Url u;
    ASSERT_EQ(backend::parseUrl(c.text, u), c.ok) << c.text;
    // For a refused address only the result counts, not what was left in u.
    if (!c.ok) continue;
    EXPECT_EQ(u.scheme, c.scheme) << c.text;
    EXPECT_EQ(u.host, c.host) << c.text;
    EXPECT_EQ(u.port, c.port) << c.text;
    EXPECT_EQ(u.target, c.target) << c.text;
  }
}

}  // namespace
}  // namespace mixora
