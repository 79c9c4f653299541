/*
 * Checks the relay's text parsers, its distance formula and its settings loader by direct calls,
 * without a server or network. Accepted inputs are compared with expected values, and lists of
 * malformed or out-of-range inputs must be refused. The parsers report refusal through a result
 * that tests false, while loading bad settings throws.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Protocol.h"
#include "Settings.h"

namespace mixora::relay {
namespace {

TEST(RelayProtocol, NumbersAreReadStrictly) {
  for (const char* ok : {"0", "-12.5", "+3", ".5", "5.", "1e-7", "45.25"})
    EXPECT_TRUE(strictNumber(ok)) << ok;
  // 1e999 is too large for a double and 1e-400 too small, and both are refused rather than turned
  // into infinity or zero. The 33-digit number would fit a double's range, yet is refused too.
  for (const char* bad : {"", " 1", "1 ", "0x10", "nan", "inf", "1e999", "1e-400", "1e", "--1", "1.2.3",
                          "12abc", "123456789012345678901234567890123"})
    EXPECT_FALSE(strictNumber(bad)) << bad;
}

TEST(RelayProtocol, PositionReportsEntryPathsAndQueries) {
  // A report puts longitude first: 45.25geo12.5 is latitude 12.5, longitude 45.25. The entry path
  // below is the other way round.
  auto p = parsePositionReport("45.25geo12.5");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->lat, 12.5);
  EXPECT_EQ(p->lon, 45.25);
  for (const char* bad : {"geo", "45.25geo", "geo12.5", "200geo1", "1geo91", "pour^1_^H2O_^25_^1",
                          "1geo2geo3", "1e-400geo0", "0geo1e-400", "1e309geo0", "nangeo1", "0x1geo1", " 1geo1"})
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
  // The two points lie 0.2 degrees apart across the 180th meridian: 0.2 * 111.19 = 22.24 km, not
  // the long way round.
  EXPECT_NEAR(distanceKm({0, 179.9}, {0, -179.9}), 22.24, 0.05);
}

TEST(RelaySettings, ReadsKeysAndRefusesBadLines) {
  Settings s;
  s.load("# comment\nport = 9000\norigins = *, http://127.0.0.1:8000\nradius_km=0.5\n"
         "relay_address = 127.0.0.1:9000\n");
  EXPECT_EQ(s.port, 9000);
  EXPECT_EQ(s.origins, (std::vector<std::string>{"*", "http://127.0.0.1:8000"}));
  EXPECT_EQ(s.radiusKm, 0.5);
  // A second load on the same object. The path prefix loses its closing slash, while the relay
  // address keeps its own.
  s.load("relay_address = {host}/vivuro/\npath_prefix = /vivuro/\ntrusted_proxies = 127.0.0.1, ::1");
  EXPECT_EQ(s.relayAddress, "{host}/vivuro/");
  EXPECT_EQ(s.pathPrefix, "/vivuro");
  EXPECT_EQ(s.trustedProxies, (std::vector<std::string>{"127.0.0.1", "::1"}));
  for (const char* bad : {"port = 70000", "port = 1.5", "colour = red", "max_queue = 0",
                          "relay_address = ws://127.0.0.1:9000", "relay_address = a b",
                          "relay_address = a:1?x", "path_prefix = vivuro", "path_prefix = /a b",
                          "path_prefix = /a//b", "heartbeat_ms = 5000", "port"}) {
    // A fresh object for each line, so that nothing left by an earlier one can cause the throw.
    Settings t;
    EXPECT_THROW(t.load(bad), std::runtime_error) << bad;
  }
}

TEST(RelaySettings, TheExampleFileStatesTheDefaults) {
  std::ifstream f(RELAY_CONF_EXAMPLE);
  ASSERT_TRUE(f);
  std::stringstream text;
  text << f.rdbuf();
  // d is never loaded and so holds the built-in defaults that the file's values in s must equal.
  Settings d, s;
  s.load(text.str());
  EXPECT_EQ(s.port, d.port);
  EXPECT_EQ(s.relayAddress, d.relayAddress);
  EXPECT_EQ(s.pathPrefix, d.pathPrefix);
  EXPECT_EQ(s.maxHandshakes, d.maxHandshakes);
  EXPECT_EQ(s.maxPerAddress, d.maxPerAddress);
  EXPECT_EQ(s.floodDrops, d.floodDrops);
  EXPECT_EQ(s.maxRefusing, d.maxRefusing);
  EXPECT_EQ(s.refuseLingerMs, d.refuseLingerMs);
  EXPECT_EQ(s.handshakeMs, d.handshakeMs);
  EXPECT_EQ(s.trustedProxies, d.trustedProxies);
  EXPECT_EQ(s.redis, d.redis);
  EXPECT_EQ(s.nodeTtlMs, d.nodeTtlMs);
  EXPECT_EQ(s.entryCellKm, d.entryCellKm);
}

}  // namespace
}  // namespace mixora::relay
