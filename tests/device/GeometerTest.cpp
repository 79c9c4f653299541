/*
 * Sends positions through a fake platform and watches the stored coordinates, the HTTP request for
 * a relay and the messages on the socket. Before a connection, the first accepted position
 * triggers the request; once connected, a large enough move goes out over the socket.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../link/LinkFakes.h"

namespace mixora {
namespace {

using linktest::LinkPlatform;

TEST(GeometerTest, FirstPositionAsksForTheRelayAndIsKept) {
  LinkPlatform pf;
  VivUro::Open(true);
  EXPECT_TRUE(pf.log.has("g supported"));
  pf.location.update(12.5, 45.25);
  ASSERT_EQ(pf.http.requests.size(), 1u);
  EXPECT_EQ(pf.http.requests[0].url, "http://127.0.0.1:1/12.5/45.25");
  EXPECT_EQ(Geometer::la, 12.5);
  EXPECT_EQ(Geometer::lo, 45.25);
  // Asked once per run: a later position while not connected asks nothing.
  pf.location.update(13.5, 46.25);
  EXPECT_EQ(pf.http.requests.size(), 1u);
  EXPECT_EQ(Geometer::la, 13.5);
}

TEST(GeometerTest, SmallOrOneSidedMovesAndBadValuesAreIgnored) {
  LinkPlatform pf;
  pf.connectAt(12.5, 45.25);
  // Drops whatever connecting sent, so the checks below see only position updates.
  pf.socket.sent.clear();
  struct Case {
    double lat, lon;
  } ignored[] = {{12.501, 45.25}, {12.5, 45.251}, {12.5004, 45.2504}, {NAN, 46}, {13, NAN},
                 {INFINITY, 46}};
  // A rejected update must leave the stored pair untouched, so each case starts again from 12.5,
  // 45.25. In the third case both coordinates move, but by only 0.0004.
  for (auto c : ignored) {
    pf.location.update(c.lat, c.lon);
    EXPECT_EQ(Geometer::la, 12.5) << c.lat << " " << c.lon;
    EXPECT_EQ(Geometer::lo, 45.25) << c.lat << " " << c.lon;
  }
  EXPECT_TRUE(pf.socket.sent.empty());
  // Both moved by 0.001 while connected: reported.
  pf.location.update(12.501, 45.251);
  ASSERT_EQ(pf.socket.sent.size(), 1u);
  EXPECT_EQ(pf.socket.sent[0], "45.251geo12.501");
}

TEST(GeometerTest, DeniedLocationIsNotTakenUntilAllowedAgain) {
  LinkPlatform pf;
  VivUro::Open(true);
  pf.location.permission(false);
  pf.location.update(12.5, 45.25);
  EXPECT_TRUE(pf.http.requests.empty());
  pf.location.permission(true);
  // The same position still triggers the request, so the denied update did not use up the single
  // one allowed.
  pf.location.update(12.5, 45.25);
  EXPECT_EQ(pf.http.requests.size(), 1u);
}

TEST(GeometerTest, WithoutLocationNoRelayIsAskedFor) {
  LinkPlatform pf;
  pf.location.has = false;
  VivUro::Open(true);
  EXPECT_TRUE(pf.log.has("g not supported"));
  EXPECT_EQ(pf.location.starts, 0);
  EXPECT_TRUE(pf.http.requests.empty());
  EXPECT_TRUE(pf.socket.urls.empty());
}

}  // namespace
}  // namespace mixora
