#include <gtest/gtest.h>

#include "Protocol.h"
#include "Settings.h"

namespace mixora::relay {
namespace {

TEST(RelayProtocol, NumbersAreReadStrictly) {
  for (const char* ok : {"0", "-12.5", "+3", ".5", "5.", "1e-7", "45.25"})
    EXPECT_TRUE(strictNumber(ok)) << ok;
  for (const char* bad : {"", " 1", "1 ", "0x10", "nan", "inf", "1e999", "1e", "--1", "1.2.3",
                          "12abc", "123456789012345678901234567890123"})
    EXPECT_FALSE(strictNumber(bad)) << bad;
}

TEST(RelayProtocol, PositionReportsEntryPathsAndQueries) {
  auto p = parsePositionReport("45.25geo12.5");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->lat, 12.5);
  EXPECT_EQ(p->lon, 45.25);
  for (const char* bad : {"geo", "45.25geo", "geo12.5", "200geo1", "1geo91", "pour^1_^H2O_^25_^1",
                          "1geo2geo3"})
    EXPECT_FALSE(parsePositionReport(bad)) << bad;

  auto e = parseEntryPath("/12.5/45.25");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->lat, 12.5);
  EXPECT_EQ(e->lon, 45.25);
  for (const char* bad : {"/", "/12.5", "/12.5/", "/12.5/45.25/", "/a/b", "12.5/45.25", "/91/0"})
    EXPECT_FALSE(parseEntryPath(bad)) << bad;

  auto q = parseQuery("/?longitude=45.25&latitude=12.5");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->lat, 12.5);
  EXPECT_EQ(q->lon, 45.25);
  EXPECT_FALSE(parseQuery("/?longitude=45.25"));
  EXPECT_FALSE(parseQuery("/?longitude=x&latitude=1"));
  EXPECT_FALSE(parseQuery("/"));
}

TEST(RelayProtocol, DistanceIsGreatCircle) {
  // One degree of latitude is about 111.2 km anywhere.
  EXPECT_NEAR(distanceKm({0, 0}, {1, 0}), 111.19, 0.05);
  EXPECT_NEAR(distanceKm({60, 10}, {61, 10}), 111.19, 0.05);
  // A degree of longitude shrinks with the cosine of the latitude.
  EXPECT_NEAR(distanceKm({60, 10}, {60, 11}), 55.6, 0.1);
  EXPECT_NEAR(distanceKm({0, 179.9}, {0, -179.9}), 22.24, 0.05);
}

TEST(RelaySettings, ReadsKeysAndRefusesBadLines) {
  Settings s;
  s.load("# comment\nport = 9000\norigins = *, http://127.0.0.1:8000\nradius_km=0.5\n"
         "relay_address = 127.0.0.1:9000\n");
  EXPECT_EQ(s.port, 9000);
  EXPECT_EQ(s.origins, (std::vector<std::string>{"*", "http://127.0.0.1:8000"}));
  EXPECT_EQ(s.radiusKm, 0.5);
  for (const char* bad : {"port = 70000", "port = 1.5", "colour = red", "max_queue = 0",
                          "relay_address = 127.0.0.1:9000/x", "relay_address = a b", "port"}) {
    Settings t;
    EXPECT_THROW(t.load(bad), std::runtime_error) << bad;
  }
}

}  // namespace
}  // namespace mixora::relay
