#include <gtest/gtest.h>

#include "Registry.h"

namespace mixora::relay {
namespace {

// 0.001° of latitude is about 111 m.
constexpr Position at(double northMetres) { return {10 + northMetres / 111195.0, 20}; }

using Heard = std::vector<std::pair<ClientId, std::string>>;

struct Recorded {
  MemoryRegistry r{1.0};
  Heard heard;
  Recorded() {
    r.onDeliver([this](ClientId to, const std::string& text) { heard.emplace_back(to, text); });
  }
  Heard take() { return std::exchange(heard, {}); }
};

TEST(RelayRegistry, PairsTheNearestUnpairedWithinTheRadius) {
  Recorded t;
  MemoryRegistry& r = t.r;
  for (ClientId id : {1, 2, 3, 4}) EXPECT_EQ(r.join(), id);
  r.report(1, at(0));     // alone
  r.report(4, at(5000));  // too far from 1
  EXPECT_TRUE(t.take().empty());
  r.report(2, at(800));
  EXPECT_EQ(t.take(), (Heard{{2, "paired"}, {1, "paired"}}));
  EXPECT_EQ(r.partner(1), 2u);
  // 3 is nearer to 1 than 2 is, but 1 is taken.
  r.report(3, at(100));
  EXPECT_TRUE(t.take().empty());
  EXPECT_FALSE(r.partner(3));
  // No device without a position takes part.
  ClientId five = r.join();
  EXPECT_FALSE(r.partner(five));
}

TEST(RelayRegistry, LeavingOrMovingApartUnpairsAndRepairs) {
  Recorded t;
  MemoryRegistry& r = t.r;
  for (int i = 0; i < 3; ++i) r.join();
  r.report(1, at(0));
  r.report(2, at(100));
  r.report(3, at(300));  // waiting
  t.take();
  r.leave(1);
  EXPECT_EQ(t.take(), (Heard{{2, "unpaired"}, {2, "paired"}, {3, "paired"}}));
  EXPECT_EQ(r.partner(3), 2u);

  r.report(3, at(9000));  // moved away
  EXPECT_EQ(t.take(), (Heard{{3, "unpaired"}, {2, "unpaired"}}));
  EXPECT_FALSE(r.partner(2));
  // Moving within the radius keeps the pair.
  r.report(3, at(200));
  EXPECT_EQ(r.partner(2), 3u);
  t.take();
  r.report(3, at(250));
  r.leave(99);
  EXPECT_TRUE(t.take().empty());
}

TEST(RelayRegistry, ForwardsOnlyToThePartner) {
  Recorded t;
  MemoryRegistry& r = t.r;
  for (int i = 0; i < 3; ++i) r.join();
  r.report(1, at(0));
  r.report(2, at(10));
  r.report(3, at(20000));
  t.take();
  r.forward(1, "pourstart");
  r.forward(3, "pourstart");  // unpaired: goes nowhere
  r.forward(2, "pourstop");
  EXPECT_EQ(t.take(), (Heard{{2, "pourstart"}, {1, "pourstop"}}));
}

}  // namespace
}  // namespace mixora::relay
