#include <gtest/gtest.h>

#include "Registry.h"

namespace mixora::relay {
namespace {

// 0.001° of latitude is about 111 m.
constexpr Position at(double northMetres) { return {10 + northMetres / 111195.0, 20}; }

TEST(RelayRegistry, PairsTheNearestUnpairedWithinTheRadius) {
  MemoryRegistry r(1.0);
  for (ClientId id : {1, 2, 3, 4}) r.join(id);
  EXPECT_TRUE(r.report(1, at(0)).empty());     // alone
  EXPECT_TRUE(r.report(4, at(5000)).empty());  // too far from 1
  r.report(2, at(800));
  EXPECT_EQ(r.partner(1), 2u);
  EXPECT_EQ(r.partner(2), 1u);
  // 3 is nearer to 1 than 2 is, but 1 is taken.
  auto n = r.report(3, at(100));
  EXPECT_TRUE(n.empty());
  EXPECT_FALSE(r.partner(3));
  // No device without a position takes part.
  r.join(5);
  EXPECT_FALSE(r.partner(5));
}

TEST(RelayRegistry, LeavingOrMovingApartUnpairsAndRepairs) {
  MemoryRegistry r(1.0);
  for (ClientId id : {1, 2, 3}) r.join(id);
  r.report(1, at(0));
  r.report(2, at(100));
  r.report(3, at(300));  // waiting
  auto n = r.leave(1);
  EXPECT_EQ(n, (std::vector<Notice>{{2, "unpaired"}, {2, "paired"}, {3, "paired"}}));
  EXPECT_EQ(r.partner(3), 2u);

  n = r.report(3, at(9000));  // moved away
  EXPECT_EQ(n, (std::vector<Notice>{{3, "unpaired"}, {2, "unpaired"}}));
  EXPECT_FALSE(r.partner(2));
  // Moving within the radius keeps the pair.
  r.report(3, at(200));
  EXPECT_EQ(r.partner(2), 3u);
  EXPECT_TRUE(r.report(3, at(250)).empty());
  EXPECT_TRUE(r.leave(99).empty());
}

}  // namespace
}  // namespace mixora::relay
