// The relay over loopback: a server on its own thread, clients in the test.
#include <gtest/gtest.h>

#include "Harness.h"

namespace mixora::relay::test {
namespace {

TEST(RelayServer, EntryLookupAnswersTheRelayAddress) {
  Relay relay;
  // The path gives latitude first: /95/0 is refused, though 95 would do as a longitude. The other
  // bad paths have a part missing, a part that is no number, or one part too many.
  EXPECT_EQ(get(relay.port, "/12.5/45.25"), (std::pair<int, std::string>{200, "127.0.0.1:7001"}));
  for (const char* bad : {"/12.5", "/abc/1", "/95/0", "/1/2/3"})
    EXPECT_EQ(get(relay.port, bad).first, 400) << bad;
}

TEST(RelayServer, TwoNearbyDevicesPairForwardAndUnpairOnClose) {
  Relay relay;
  auto a = std::make_unique<Client>(relay.port, "?longitude=45.25&latitude=12.5");
  Client b(relay.port);
  Client far(relay.port, "?longitude=10&latitude=40");
  // b connected without a position, so pairing waits for this message, which gives longitude
  // before latitude. It puts b about 11 m north and 11 m east of a, while far is thousands of
  // kilometres off.
  b.send("45.2501geo12.5001");
  EXPECT_EQ(a->read(), "paired");
  EXPECT_EQ(b.read(), "paired");

  a->send("pour^5_^H2O_^25_^1700000000000");
  EXPECT_EQ(b.read(), "pour^5_^H2O_^25_^1700000000000");
  b.send("transfer^NaCl^3^25");
  EXPECT_EQ(a->read(), "transfer^NaCl^3^25");
  // Nobody else hears it, and an unpaired device's text goes nowhere.
  far.send("pourstart");
  // A read gives nullopt both on a timeout and on a closed connection, so closed is checked as
  // well to tell silence from a drop.
  EXPECT_EQ(far.read(200ms), std::nullopt);
  EXPECT_FALSE(far.closed);

  a.reset();
  EXPECT_EQ(b.read(), "unpaired");
}

TEST(RelayServer, RefusesForeignOriginsAndOtherProtocols) {
  Relay relay;
  EXPECT_THROW(Client(relay.port, "", "http://elsewhere.test"), beast::system_error);
  EXPECT_THROW(Client(relay.port, "", ""), beast::system_error);  // no Origin at all
  EXPECT_THROW(Client(relay.port, "", "*", "chat"), beast::system_error);
  // One acceptable name among the protocols offered is enough; chat alone was refused above.
  Client ok(relay.port, "", "*", "chat, echo-protocol");
  ok.send("hello");
  EXPECT_EQ(ok.read(200ms), std::nullopt);
  EXPECT_FALSE(ok.closed);
}

TEST(RelayServer, OversizeMessageDropsTheSender) {
  Relay relay;
  Client a(relay.port, "?longitude=45.25&latitude=12.5");
  Client b(relay.port, "?longitude=45.25&latitude=12.5");
  ASSERT_EQ(a.read(), "paired");
  ASSERT_EQ(b.read(), "paired");
  a.send(std::string(5000, 'x'));
  EXPECT_EQ(a.read(), std::nullopt);
  EXPECT_TRUE(a.closed);
  // The next thing b hears is the unpairing, so no part of the 5000 characters was forwarded.
  EXPECT_EQ(b.read(), "unpaired");
}

TEST(RelayServer, MessagesBeyondTheRateAreDropped) {
  Settings s;
  // With a burst of 5 and 0.01 per second after it, one more message is allowed only every 100 s,
  // so m0 to m4 arrive and m5 to m19 are lost.
  s.rateBurst = 5;
  s.ratePerSecond = 0.01;
  Relay relay(s);
  Client a(relay.port, "?longitude=45.25&latitude=12.5");
  Client b(relay.port, "?longitude=45.25&latitude=12.5");
  ASSERT_EQ(a.read(), "paired");
  ASSERT_EQ(b.read(), "paired");
  for (int i = 0; i < 20; ++i) a.send("m" + std::to_string(i));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.read(), "m" + std::to_string(i));
  EXPECT_EQ(b.read(300ms), std::nullopt);
  EXPECT_FALSE(b.closed);
}

TEST(RelayServer, ASilentClientIsDroppedAndItsPartnerTold) {
  Settings s;
  s.pingMs = 40;
  s.silentMs = 200;
  Relay relay(s);
  Client silent(relay.port, "?longitude=45.25&latitude=12.5");
  Client b(relay.port, "?longitude=45.25&latitude=12.5");
  ASSERT_EQ(b.read(), "paired");
  // b keeps reading, so it answers the pings; silent never reads.
  EXPECT_EQ(b.read(), "unpaired");
  EXPECT_FALSE(b.closed);
}

}  // namespace
}  // namespace mixora::relay::test

namespace mixora::relay::test {
namespace {

TEST(RelayServer, StoppingSendsEveryClientACloseFrame) {
  auto relay = std::make_unique<Relay>();
  Client a(relay->port, "?longitude=45.25&latitude=12.5");
  Client b(relay->port, "?longitude=45.25&latitude=12.5");
  ASSERT_EQ(a.read(), "paired");
  ASSERT_EQ(b.read(), "paired");
  relay.reset();
  for (Client* c : {&a, &b}) {
    // Reads on past any text that comes before the close frame; 1001 is the WebSocket code for an
    // endpoint going away.
    c->readToEnd();
    EXPECT_TRUE(c->closed);
    EXPECT_EQ(c->closeCode, 1001);
  }
}

}  // namespace
}  // namespace mixora::relay::test
