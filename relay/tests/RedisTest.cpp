// Two relay processes sharing a real redis-server: devices on different relays pair,
// forward both ways, part, and outlive a relay that dies.
#include <gtest/gtest.h>

#include <set>

#include "EntryMap.h"
#include "Harness.h"
#include "Processes.h"

namespace mixora::relay::test {
namespace {

const std::string kHere = "?longitude=45.25&latitude=12.5";
const std::string kNear = "?longitude=45.2502&latitude=12.5003";  // about 40 m away
// Fast presence, so that a dead relay is noticed within a test.
const std::string kQuick = "heartbeat_ms = 100\nnode_ttl_ms = 400\n";

class RelayRedis : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(redisServerBinary().empty()) << "redis-server is needed (scripts/relay-test installs it)";
    redis_ = std::make_unique<RedisServer>();
    one_ = std::make_unique<RelayProcess>(redis_->url(), kQuick);
    two_ = std::make_unique<RelayProcess>(redis_->url(), kQuick);
  }
  void TearDown() override {
    one_.reset();
    two_.reset();
    redis_.reset();
    // The logs stay behind only when something failed.
    if (!HasFailure()) std::filesystem::remove_all(scratchDir());
  }
  std::unique_ptr<RedisServer> redis_;
  std::unique_ptr<RelayProcess> one_, two_;
};

TEST_F(RelayRedis, DevicesOnTwoRelaysPairAndForwardBothWays) {
  auto a = std::make_unique<Client>(one_->port, kHere);
  Client b(two_->port, kNear);
  Client far(one_->port, "?longitude=10&latitude=40");
  EXPECT_EQ(a->read(), "paired");
  EXPECT_EQ(b.read(), "paired");

  a->send("pour^5_^H2O_^25_^1700000000000");
  EXPECT_EQ(b.read(), "pour^5_^H2O_^25_^1700000000000");
  b.send("transfer^NaCl^3^25");
  b.send("unpaired");  // only the relay says that
  b.send("pourstop");
  EXPECT_EQ(a->read(), "transfer^NaCl^3^25");
  EXPECT_EQ(a->read(), "pourstop");
  EXPECT_EQ(far.read(200ms), std::nullopt);

  // Moving apart parts them on both relays; coming back pairs them again.
  b.send("45.35geo12.5");
  EXPECT_EQ(b.read(), "unpaired");
  EXPECT_EQ(a->read(), "unpaired");
  b.send("pourstart");
  EXPECT_EQ(a->read(200ms), std::nullopt);
  b.send("45.2502geo12.5003");
  EXPECT_EQ(b.read(), "paired");
  EXPECT_EQ(a->read(), "paired");

  a.reset();
  EXPECT_EQ(b.read(), "unpaired");
}

TEST_F(RelayRedis, ADeadRelaysDevicesAreDroppedAndTheirPartnersTold) {
  Client a(one_->port, kHere);
  Client b(two_->port, kNear);
  ASSERT_EQ(a.read(), "paired");
  ASSERT_EQ(b.read(), "paired");
  two_->kill9();  // no goodbye: only its presence running out tells
  EXPECT_EQ(a.read(3000ms), "unpaired");
  // Its device is gone from the shared positions: a newcomer pairs with a, not with b.
  Client c(one_->port, kNear);
  EXPECT_EQ(a.read(), "paired");
  EXPECT_EQ(c.read(), "paired");
  c.send("pourstart");
  EXPECT_EQ(a.read(), "pourstart");
}

TEST_F(RelayRedis, WithoutRedisOnlyPairsAcrossRelaysPartAndTheyPairAgainWhenItIsBack) {
  Client a(one_->port, kHere);
  Client b(two_->port, kNear);
  const std::string there = "?longitude=10&latitude=40", third = "?longitude=20&latitude=-30";
  Client c(one_->port, there), d(one_->port, there);
  for (Client* x : {&a, &b, &c, &d}) ASSERT_EQ(x->read(), "paired");

  redis_->kill9();
  EXPECT_EQ(a.read(), "unpaired");
  EXPECT_EQ(b.read(), "unpaired");
  // The relays go on: a pair on one relay keeps talking, newcomers there pair, and the
  // entry lookup answers.
  c.send("pourstart");
  EXPECT_EQ(d.read(), "pourstart");
  Client e(one_->port, third), f(one_->port, third);
  EXPECT_EQ(e.read(), "paired");
  EXPECT_EQ(f.read(), "paired");
  EXPECT_EQ(get(one_->port, "/40/10"), (std::pair<int, std::string>{200, one_->address()}));
  a.send("pourstop");  // to nobody: a has no partner
  EXPECT_EQ(b.read(300ms), std::nullopt);

  redis_->start();  // empty: it kept nothing
  EXPECT_EQ(a.read(5000ms), "paired");
  EXPECT_EQ(b.read(5000ms), "paired");
  a.send("pour^5_^H2O_^25_^1700000000000");
  EXPECT_EQ(b.read(), "pour^5_^H2O_^25_^1700000000000");
  // The pairs made without Redis hold, and are known to it: a newcomer near them stays alone.
  e.send("pourstart");
  EXPECT_EQ(f.read(), "pourstart");
  Client g(two_->port, third);
  EXPECT_EQ(g.read(500ms), std::nullopt);
  // Said once each way, however long it took.
  std::string log = one_->log();
  auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("lost redis"), 1) << log;
  EXPECT_EQ(count("pairing across relays again"), 1) << log;
}

TEST_F(RelayRedis, AStoppedRelayClosesItsClientsWithACloseFrame) {
  Client a(one_->port, kHere);
  Client b(two_->port, kNear);
  ASSERT_EQ(a.read(), "paired");
  ASSERT_EQ(b.read(), "paired");
  two_->terminate();
  b.readToEnd();
  EXPECT_EQ(b.closeCode, 1001);
  EXPECT_EQ(a.read(), "unpaired");
}

// A relay that dies is swept only when its presence runs out; a message to one of its
// devices before that reaches nobody, and its sender is told at once.
TEST(RelayRedisSlowSweep, AMessageNoRelayHearsIsAnsweredWithUnpaired) {
  ASSERT_FALSE(redisServerBinary().empty());
  RedisServer redis;
  const std::string slow = "heartbeat_ms = 1000\nnode_ttl_ms = 60000\n";
  RelayProcess one(redis.url(), slow), two(redis.url(), slow);
  Client a(one.port, kHere);
  Client b(two.port, kNear);
  ASSERT_EQ(a.read(), "paired");
  ASSERT_EQ(b.read(), "paired");
  two.kill9();
  a.send("pourstart");
  EXPECT_EQ(a.read(1500ms), "unpaired");
  // And a is free again: a newcomer near it pairs with it.
  Client c(one.port, kNear);
  EXPECT_EQ(a.read(), "paired");
  EXPECT_EQ(c.read(), "paired");
}

TEST_F(RelayRedis, EitherRelayAnswersTheLookupAlikeAndSpreadsCells) {
  std::this_thread::sleep_for(300ms);  // both have seen each other's heartbeat
  std::set<std::string> used;
  for (int i = 0; i < 40; ++i) {
    std::string at = "/" + std::to_string(-60 + 3 * i) + "/" + std::to_string(-170 + 8 * i);
    auto x = get(one_->port, at), y = get(two_->port, at);
    ASSERT_EQ(x.first, 200) << at;
    EXPECT_EQ(x, y) << at;
    EXPECT_TRUE(x.second == one_->address() || x.second == two_->address()) << x.second;
    used.insert(x.second);
  }
  EXPECT_EQ(used.size(), 2u);
  // Devices a few metres apart are sent to the same relay.
  EXPECT_EQ(get(one_->port, "/12.5/45.25"), get(two_->port, "/12.50003/45.25002"));
}

TEST(RelayEntryMap, OneCellOneRelayAndAFullRelayPassedOver) {
  std::vector<RelayInfo> relays{{"a:1", 0}, {"b:1", 0}, {"c:1", 0}};
  std::string first = pickRelay({12.5, 45.25}, 5, relays, 100);
  EXPECT_EQ(pickRelay({12.5001, 45.2501}, 5, relays, 100), first);
  // Order of the list does not matter.
  std::vector<RelayInfo> shuffled{relays[2], relays[0], relays[1]};
  EXPECT_EQ(pickRelay({12.5, 45.25}, 5, shuffled, 100), first);
  for (auto& r : relays)
    if (r.address == first) r.load = 100;
  std::string second = pickRelay({12.5, 45.25}, 5, relays, 100);
  EXPECT_FALSE(second.empty());
  EXPECT_NE(second, first);
  for (auto& r : relays) r.load = 100;
  EXPECT_EQ(pickRelay({12.5, 45.25}, 5, relays, 100), "");
  EXPECT_EQ(pickRelay({12.5, 45.25}, 5, {}, 100), "");
}

}  // namespace
}  // namespace mixora::relay::test
