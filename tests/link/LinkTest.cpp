#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../liquid/LiquidFixtures.h"
#include "app/main.h"
#include "device/Ameter.h"
#include "engine/Timers.h"
#include "LinkFakes.h"
#include "ReceiveFixture.h"

namespace mixora {
namespace {

using linktest::LinkPlatform;
using linktest::VivUroReceive;

TEST(WSocketTest, LooksUpConnectsAndMakesNoSecondConnectionWhileOneIsOpen) {
  LinkPlatform pf;
  pf.connectAt(12.5, 45.25);
  ASSERT_EQ(pf.socket.urls.size(), 1u);
  // The one position that made the lookup is in the query and reported on opening, so
  // a device that reports its position once pairs.
  EXPECT_EQ(pf.socket.urls[0], "ws://127.0.0.1:2?longitude=45.25&latitude=12.5");
  EXPECT_EQ(pf.socket.origin, "*");
  EXPECT_EQ(pf.socket.protocol, "echo-protocol");
  EXPECT_TRUE(pf.log.has("server:127.0.0.1:2"));
  EXPECT_TRUE(pf.log.has("Connected"));
  EXPECT_TRUE(WSocket::isConnected());
  ASSERT_EQ(pf.socket.sent.size(), 1u);
  EXPECT_EQ(pf.socket.sent[0], "45.25geo12.5");
  pf.socket.sent.clear();

  // Another lookup goes out, but its answer makes no second connection.
  WSocket::getServer(1, 2);
  ASSERT_EQ(pf.http.requests.size(), 2u);
  EXPECT_EQ(pf.http.requests[1].url, "http://127.0.0.1:1/1/2");
  pf.http.requests[1].done(true, "127.0.0.1:3");
  EXPECT_EQ(pf.socket.urls.size(), 1u);

  pf.socket.h.onClose();
  EXPECT_TRUE(pf.log.has("Disconnected"));
  EXPECT_FALSE(WSocket::isConnected());
  WSocket::SendReq("pourstart");
  EXPECT_TRUE(pf.socket.sent.empty());
}

TEST(WSocketTest, ALostConnectionForgetsThePartnerAndIsMadeAgainAfterALookup) {
  LinkPlatform pf;
  pf.connectAt(12.5, 45.25);
  VivUro::Proceed("paired");
  ASSERT_TRUE(VivUro::isPaired);
  pf.socket.h.onClose();
  EXPECT_FALSE(VivUro::isPaired);
  EXPECT_TRUE(pf.log.has("unpaired: the relay connection was lost"));
  // Late events of the lost connection change nothing.
  pf.socket.h.onMessage("paired");
  EXPECT_FALSE(VivUro::isPaired);

  double wait = WSocket::retryDelay();
  EXPECT_GE(wait, WSocket::kRetryMs / 2);
  EXPECT_LE(wait, WSocket::kRetryMs);
  engine::Timers::advanceTo(engine::Timers::now() + wait - 1);
  EXPECT_EQ(pf.http.requests.size(), 1u);
  engine::Timers::advanceTo(engine::Timers::now() + 1);
  // The entry service is asked again, so a relay that went is replaced by a live one.
  ASSERT_EQ(pf.http.requests.size(), 2u);
  EXPECT_EQ(pf.http.requests[1].url, "http://127.0.0.1:1/12.5/45.25");
  pf.http.requests[1].done(true, "127.0.0.1:3");
  ASSERT_EQ(pf.socket.urls.size(), 2u);
  EXPECT_EQ(pf.socket.urls[1], "ws://127.0.0.1:3?longitude=45.25&latitude=12.5");
  pf.socket.sent.clear();
  pf.socket.h.onOpen();
  EXPECT_EQ(pf.socket.sent, std::vector<std::string>{"45.25geo12.5"});
  pf.socket.h.onMessage("paired");
  EXPECT_TRUE(VivUro::isPaired);
}

TEST(WSocketTest, TriesAgainWithWaitsThatDoubleToHalfAMinuteAndDifferByChance) {
  // Each wait lies between half and all of its base, and the base doubles up to the cap.
  for (int attempt = 0; attempt < 8; ++attempt) {
    double base = std::min(WSocket::kMaxRetryMs, WSocket::kRetryMs * std::pow(2.0, attempt));
    EXPECT_DOUBLE_EQ(WSocket::backoff(attempt, 0), base / 2) << attempt;
    EXPECT_NEAR(WSocket::backoff(attempt, 0.999999), base, base * 1e-6) << attempt;
  }

  LinkPlatform pf;
  pf.connectAt(12.5, 45.25);
  pf.socket.h.onClose();
  // The relay stays away: neither the entry service nor the known relay answers.
  std::vector<double> waits;
  for (int i = 0; i < 8; ++i) {
    waits.push_back(WSocket::retryDelay());
    size_t asked = pf.http.requests.size();
    engine::Timers::advanceTo(engine::Timers::now() + waits.back());
    ASSERT_EQ(pf.http.requests.size(), asked + 1);
    pf.http.requests.back().done(false, "refused");
    pf.socket.h.onError("connection refused");
    pf.socket.h.onClose();
  }
  for (size_t i = 0; i < waits.size(); ++i) {
    double base = std::min(WSocket::kMaxRetryMs, WSocket::kRetryMs * std::pow(2.0, double(i)));
    EXPECT_GE(waits[i], base / 2) << i;
    EXPECT_LE(waits[i], base) << i;
  }
  // Not the same fraction of the base every time.
  EXPECT_NE(waits[5] / WSocket::kMaxRetryMs, waits[6] / WSocket::kMaxRetryMs);
  EXPECT_EQ(pf.socket.urls.size(), 9u);

  // Once a connection has stood for a while, the next loss waits the least again.
  engine::Timers::advanceTo(engine::Timers::now() + WSocket::retryDelay());
  pf.http.requests.back().done(true, "127.0.0.1:2");
  pf.socket.h.onOpen();
  engine::Timers::advanceTo(engine::Timers::now() + 60000);
  pf.socket.h.onClose();
  EXPECT_LE(WSocket::retryDelay(), WSocket::kRetryMs);
}

TEST(WSocketTest, AFailedFirstLookupIsAskedAgain) {
  LinkPlatform pf;
  VivUro::Open(true);
  pf.location.update(12.5, 45.25);
  pf.http.requests.at(0).done(false, "refused");
  EXPECT_TRUE(pf.log.has("entry lookup failed: refused"));
  EXPECT_TRUE(pf.socket.urls.empty());
  engine::Timers::advanceTo(engine::Timers::now() + WSocket::kRetryMs);
  ASSERT_EQ(pf.http.requests.size(), 2u);
  pf.http.requests[1].done(true, "127.0.0.1:2");
  EXPECT_EQ(pf.socket.urls.size(), 1u);
}

TEST(WSocketTest, OpeningReportsAKnownPositionAndZeroCoordinatesSendNothing) {
  LinkPlatform pf;
  VivUro::Open(true);
  pf.location.update(12.5, 45.25);
  pf.location.update(10, 20);  // stored, not yet reported
  pf.http.requests.at(0).done(true, "127.0.0.1:2");
  // The address is built when the answer arrives, not when the lookup leaves, so it carries the
  // second position.
  EXPECT_EQ(pf.socket.urls.at(0), "ws://127.0.0.1:2?longitude=20&latitude=10");
  pf.socket.h.onOpen();
  ASSERT_EQ(pf.socket.sent.size(), 1u);
  EXPECT_EQ(pf.socket.sent[0], "20geo10");

  // One zero is enough to hold the report back: the latitude is still 10.
  Geometer::lo = 0;
  WSocket::SendGeo2();
  EXPECT_EQ(pf.socket.sent.size(), 1u);
}

TEST(WSocketTest, FailuresAreLoggedOnly) {
  struct Case {
    std::string reason, line;
  } cases[] = {
      {"handshake: 403", "Connection Failure: handshake: 403"},
      {"security: origin", "securityErrorHandler: security: origin"},
      {"connection refused", "ioErrorHandler: connection refused"},
  };
  for (auto& c : cases) {
    LinkPlatform pf;
    pf.connectAt(12.5, 45.25);
    pf.socket.h.onError(c.reason);
    pf.socket.h.onClose();
    EXPECT_TRUE(pf.log.has(c.line)) << c.reason;
    EXPECT_TRUE(pf.log.has("Disconnected"));
    EXPECT_FALSE(WSocket::isConnected());
  }
}

TEST(WSocketTest, NoAnswerWithinTenSecondsIsAHandshakeFailure) {
  LinkPlatform pf;
  VivUro::Open(true);
  pf.location.update(12.5, 45.25);
  // An answer ending in a line break is taken whole: the address cannot be reached.
  pf.http.requests.at(0).done(true, "127.0.0.1:2\n");
  EXPECT_EQ(pf.socket.urls.at(0), "ws://127.0.0.1:2\n?longitude=45.25&latitude=12.5");
  // The clock is absolute and starts at zero here, so these two steps put the limit exactly at
  // 10000 ms.
  engine::Timers::advanceTo(9999);
  EXPECT_FALSE(pf.log.has("Disconnected"));
  engine::Timers::advanceTo(10000);
  EXPECT_TRUE(pf.log.has("Connection Failure: handshake: no answer within 10 s"));
  // The fake's close does not call onClose, so this line comes from the timeout's own handling.
  EXPECT_TRUE(pf.log.has("Disconnected"));
  EXPECT_EQ(pf.socket.closes, 1);
  // A late open of the abandoned attempt changes nothing.
  pf.socket.h.onOpen();
  EXPECT_FALSE(WSocket::isConnected());
}

// ---- receiving ---------------------------------------------------------------

TEST_F(VivUroReceive, PourFillsOverTheSendersTimeAndRoutesBySubstanceState) {
  paired();
  // Three lists, amounts, keys and temperatures, are matched by position, each item ending in an
  // underscore, then comes the sender's time in milliseconds: here 5 g of H2O at 30 and 0.5 g of
  // Salt at 25.
  VivUro::Proceed("pour^5_0.5_^H2O_Salt_^30_25_^100000");
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_FALSE(fills[0].solo);
  EXPECT_EQ(fills[0].key, "H2O");
  EXPECT_EQ(fills[0].grams, 5);
  EXPECT_EQ(fills[0].temp, 30);
  EXPECT_EQ(fills[0].seconds, 1);  // first pour: one second
  EXPECT_TRUE(fills[1].solo);
  EXPECT_EQ(fills[1].key, "Salt");

  // Tilted by 50°: dropped, and the pour time is kept.
  Ameter::angle = 50 * 3.14159265358979 / 180;
  VivUro::Proceed("pour^5_^H2O_^25_^100250");
  EXPECT_EQ(fills.size(), 2u);
  Ameter::angle = 0;
  VivUro::Proceed("pour^5_^H2O_^25_^100500");
  ASSERT_EQ(fills.size(), 3u);
  // Measured from 100000, as (100500 - 100000) / 1000; had the dropped message counted, it would
  // be 0.25.
  EXPECT_DOUBLE_EQ(fills[2].seconds, 0.5);

  // After a stop the next pour fills over one second again.
  VivUro::Proceed("pourstop");
  // Without this zero the next pour would be timed from 100500, 799.5 s earlier.
  EXPECT_EQ(VivUro::lastE, 0);
  EXPECT_EQ(pourInStops, 1);
  VivUro::Proceed("pour^5_^H2O_^25_^900000");
  EXPECT_EQ(fills.back().seconds, 1);
}

TEST_F(VivUroReceive, HostileOrUnknownPourItemsAddNothing) {
  paired();
  // Unknown chemical, unreadable amount, missing temperature, negative amount.
  VivUro::Proceed("pour^5_x_5_-3_2_^Nope_H2O_H2O_H2O_Salt_^25_25__25_1e999_^1");
  EXPECT_TRUE(fills.empty());
  VivUro::Proceed("pour^5_^H2O_^25_^soon");  // no readable time: dropped whole
  VivUro::Proceed("pour");
  VivUro::Proceed("pour^^^^");
  VivUro::Proceed("");
  VivUro::Proceed("^^^");
  EXPECT_TRUE(fills.empty());
  // A clock running backwards fills at once rather than over negative time.
  VivUro::Proceed("pour^5_^H2O_^25_^2000");
  VivUro::Proceed("pour^5_^H2O_^25_^1000");
  ASSERT_EQ(fills.size(), 2u);
  // The difference is -1000 ms, held at zero.
  EXPECT_EQ(fills[1].seconds, 0);
}

TEST_F(VivUroReceive, AFullOrPouringVesselTakesNoMore) {
  paired();
  // A fifth of the vessel is still free, more than 5 g of water needs, so it is the fill level
  // that refuses the pour.
  liquid->addVolume(0.8 * liquid->getCapVolume(), chem("H2O"));
  VivUro::Proceed("pour^5_^H2O_^25_^1000");
  EXPECT_TRUE(fills.empty());
  // Emptied, so that isPouring alone can be the reason for the next refusal.
  liquid->removeAllChem();
  liquid->isPouring = true;
  VivUro::Proceed("pour^5_^H2O_^25_^1000");
  EXPECT_TRUE(fills.empty());
  liquid->isPouring = false;
  VivUro::Proceed("pour^5_^H2O_^25_^1000");
  EXPECT_EQ(fills.size(), 1u);
}

TEST_F(VivUroReceive, TheRealLiquidReceivesThePour) {
  // With no hook set, Proceed fills main::MainLiquid itself.
  VivUro::fill = nullptr;
  paired();
  VivUro::Proceed("pour^20_^H2O_^25_^1000");
  ASSERT_EQ(liquid->chemList.size(), 1u);
  EXPECT_EQ(liquid->chemList[0]->chem, chem("H2O"));
  EXPECT_GT(liquid->chemList[0]->mass, 0);
}

TEST_F(VivUroReceive, MuteKeepsPairingButDropsAndSendsNothing) {
  // Connected, so a send would reach the socket.
  WSocket::server = "127.0.0.1:2";
  WSocket::Connect();
  socket.h.onOpen();
  paired();
  VivUro::isMute = true;
  VivUro::Proceed("unpaired");
  EXPECT_FALSE(VivUro::isPaired);
  VivUro::Proceed("paired");
  EXPECT_TRUE(VivUro::isPaired);
  VivUro::Proceed("pour^5_^H2O_^25_^1000");
  VivUro::Proceed("transfer^Salt^3^25");
  EXPECT_TRUE(fills.empty());
  EXPECT_TRUE(transfers.empty());
  VivUro::Pour("5_^H2O_^25_^1000");
  EXPECT_TRUE(socket.sent.empty());
  VivUro::isMute = false;
  VivUro::Pour("5_^H2O_^25_^1000");
  ASSERT_EQ(socket.sent.size(), 1u);
  EXPECT_EQ(socket.sent[0], "pour^5_^H2O_^25_^1000");
}

TEST_F(VivUroReceive, TransferNeedsAChemicalAndAnUprightVessel) {
  paired();
  VivUro::Proceed("transfer^Salt^30.5^40");
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_EQ(transfers[0].key, "Salt");
  EXPECT_EQ(transfers[0].grams, 30.5);
  EXPECT_EQ(transfers[0].temp, 40);
  // Each message spoils one field: unknown key, unreadable size, negative size, missing
  // temperature, empty temperature.
  for (const char* bad : {"transfer^Nope^30^25", "transfer^Salt^x^25", "transfer^Salt^-1^25",
                          "transfer^Salt^30", "transfer^Salt^30^"})
    VivUro::Proceed(bad);
  EXPECT_EQ(transfers.size(), 1u);
  // The message below is valid in itself, so only the vessel's attitude can refuse it.
  Ameter::yfact = -1;  // head down
  VivUro::Proceed("transfer^Salt^30^25");
  EXPECT_EQ(transfers.size(), 1u);
}

}  // namespace
}  // namespace mixora
