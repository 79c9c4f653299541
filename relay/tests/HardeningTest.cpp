// What a stranger can do to the relay, one row each: the relay must stay usable for
// everyone else, and a refused client is told so.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <iostream>
#include <sstream>

#include "Harness.h"

namespace mixora::relay::test {
namespace {

const std::string kHere = "?longitude=45.25&latitude=12.5";

// Two clients at the same place, paired.
struct Pair {
  Client a, b;
  explicit Pair(unsigned short port, const std::string& path = "/")
      : a(port, kHere, "*", "echo-protocol", path), b(port, kHere, "*", "echo-protocol", path) {
    EXPECT_EQ(a.read(), "paired");
    EXPECT_EQ(b.read(), "paired");
  }
};

struct Case {
  const char* name;
  std::function<void(Settings&)> tune;
  std::function<void(unsigned short port)> run;
};

const Case kCases[] = {
    {"HalfHeadersHoldHandshakeSlotsOnlyUntilTheDeadline",
     [](Settings& s) {
       s.maxHandshakes = 4;
       s.handshakeMs = 300;
     },
     [](unsigned short port) {
       std::vector<std::unique_ptr<Raw>> slow;
       for (int i = 0; i < 4; ++i) slow.push_back(std::make_unique<Raw>(port, "GET /1"));
       std::this_thread::sleep_for(50ms);
       Reply refused = Raw(port, getRequest("/12.5/45.25")).reply();
       EXPECT_EQ(refused.status, 503);
       EXPECT_EQ(refused.body, "busy\n");
       std::this_thread::sleep_for(400ms);  // the slow ones are cut at the deadline
       for (auto& s : slow) EXPECT_EQ(s->reply(100ms).status, 0);
       EXPECT_EQ(get(port, "/12.5/45.25").first, 200);
     }},
    {"AThousandHalfHeadersFromOneAddressLockNobodyElseOut",
     [](Settings& s) {
       s.handshakeMs = 1000;
       s.refusalSummaryMs = 300;
     },
     [](unsigned short port) {
       // Each client here holds its socket and its own io_context (epoll, eventfd, timerfd),
       // and the relay side one more.
       rlimit lim{};
       getrlimit(RLIMIT_NOFILE, &lim);
       lim.rlim_cur = lim.rlim_max;
       setrlimit(RLIMIT_NOFILE, &lim);
       const int n = static_cast<int>(std::min<rlim_t>(1000, (lim.rlim_cur - 200) / 5));
       ASSERT_GT(n, 100);
       std::stringstream logged;
       auto* was = std::clog.rdbuf(logged.rdbuf());
       std::vector<std::unique_ptr<Raw>> held;
       for (int i = 0; i < n; ++i) held.push_back(std::make_unique<Raw>(port, "GET /1"));
       // Another address is served at once, the entry lookup and the relay alike.
       EXPECT_EQ(get(port, "/12.5/45.25", "127.0.0.2").first, 200);
       int refused = 0, cut = 0;
       for (auto& h : held) {
         Reply r = h->reply();
         if (r.status == 503 && r.body == "busy\n") ++refused;
         else if (r.status == 0) ++cut;  // admitted, then cut at the deadline
       }
       std::this_thread::sleep_for(400ms);  // one summary period
       std::clog.rdbuf(was);
       EXPECT_EQ(cut, 8);  // the address's share of the handshakes
       EXPECT_EQ(refused, n - 8);
       // A line for the first refusal and one summing up the rest, not a line each.
       std::string line;
       int lines = 0, counted = 0;
       while (std::getline(logged, line)) {
         if (line.find("refused 127.0.0.1: too many handshakes from this address") != std::string::npos) {
           ++lines;
           counted += 1;
         } else if (line.find("refused ") != std::string::npos) {
           ++lines;
           size_t at = line.find("refused ") + 8;
           counted += std::atoi(line.c_str() + at);
           EXPECT_NE(line.find("most from 127.0.0.1 ("), std::string::npos) << line;
         }
       }
       EXPECT_LE(lines, 3);
       EXPECT_EQ(counted, refused);
       // And the address itself is let in again once the deadline has passed.
       EXPECT_EQ(get(port, "/12.5/45.25").first, 200);
     }},
    {"TwoAddressesHoldingFortyHalfOpenEachLockNobodyOut",
     [](Settings&) {},
     [](unsigned short port) {
       std::vector<std::unique_ptr<Raw>> held;
       for (const char* from : {"127.0.0.2", "127.0.0.3"})
         for (int i = 0; i < 40; ++i) held.push_back(std::make_unique<Raw>(port, "GET /1", from));
       std::this_thread::sleep_for(50ms);
       // 26 honest pairs, each device from an address of its own, each pair at a place of its own.
       std::vector<std::unique_ptr<Client>> honest;
       int refused = 0;
       for (int pair = 0; pair < 26; ++pair)
         for (int side = 0; side < 2; ++side) {
           std::string from = "127.0.1." + std::to_string(1 + pair * 2 + side);
           std::string here = "?longitude=" + std::to_string(10 + pair) + "&latitude=12.5";
           try {
             honest.push_back(std::make_unique<Client>(port, here, "*", "echo-protocol", "/",
                                                       std::vector<std::pair<std::string, std::string>>{},
                                                       ClientOptions{from}));
           } catch (const beast::system_error&) {
             ++refused;
           }
         }
       EXPECT_EQ(refused, 0);
       for (auto& c : honest) EXPECT_EQ(c->read(), "paired");
     }},
    {"WhenEveryHandshakeIsHeldTheOldestOfTheHeaviestMakesRoom",
     [](Settings& s) {
       s.maxHandshakes = 8;
       s.handshakeMs = 5000;
     },
     [](unsigned short port) {
       // Eight addresses hold one half-open socket each, oldest first.
       std::vector<std::unique_ptr<Raw>> held;
       for (int i = 1; i <= 8; ++i) {
         held.push_back(std::make_unique<Raw>(port, "GET /1", "127.0.2." + std::to_string(i)));
         std::this_thread::sleep_for(5ms);
       }
       std::this_thread::sleep_for(50ms);
       Client a(port, kHere, "*", "echo-protocol", "/", {}, ClientOptions{"127.0.3.1"});
       Client b(port, kHere, "*", "echo-protocol", "/", {}, ClientOptions{"127.0.3.2"});
       EXPECT_EQ(a.read(), "paired");
       EXPECT_EQ(b.read(), "paired");
       // The oldest made room for a, long before its deadline (and the next oldest for b,
       // when b came before the relay had counted a's handshake done); the others are held.
       for (int i = 0; i < 8; ++i) {
         Reply r = held[i]->reply(i == 0 ? 300ms : 50ms);
         if (i != 1) EXPECT_EQ(r.ended, i == 0) << i;
         EXPECT_EQ(r.status, 0) << i;
       }
     }},
    {"AnAddressHoldingTheMostIsNotServedByEviction",
     [](Settings& s) {
       s.maxHandshakes = 8;
       s.handshakeMs = 5000;
     },
     [](unsigned short port) {
       std::vector<std::unique_ptr<Raw>> held;
       for (int i = 0; i < 8; ++i) held.push_back(std::make_unique<Raw>(port, "GET /1", i % 2 ? "127.0.4.1" : "127.0.4.2"));
       std::this_thread::sleep_for(50ms);
       EXPECT_EQ(Raw(port, "GET /1", "127.0.4.1").reply(300ms).status, 503);
       // A newcomer holding fewer is served: the oldest of the others makes room.
       Raw newcomer(port, "GET /12.5/45.25 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "127.0.4.3");
       EXPECT_EQ(newcomer.reply(300ms).status, 200);
       EXPECT_TRUE(held[0]->reply(100ms).ended);
       EXPECT_FALSE(held[1]->reply(50ms).ended);
     }},
    {"OneAddressCannotTakeEverySocket",
     [](Settings& s) { s.maxPerAddress = 2; },
     [](unsigned short port) {
       auto pair = std::make_unique<Pair>(port);
       EXPECT_EQ(get(port, "/12.5/45.25").first, 503);
       EXPECT_THROW(Client(port, kHere), beast::system_error);
       pair.reset();
       std::this_thread::sleep_for(100ms);
       EXPECT_EQ(get(port, "/12.5/45.25").first, 200);
     }},
    {"AFullRelayAnswers503",
     [](Settings& s) { s.maxClients = 2; },
     [](unsigned short port) {
       Pair pair(port);
       Reply r = Raw(port, getRequest("/12.5/45.25")).reply();
       EXPECT_EQ(r.status, 503);
       // The pair goes on.
       pair.a.send("pourstart");
       EXPECT_EQ(pair.b.read(), "pourstart");
     }},
    {"AProxiedClientIsCountedByItsForwardedAddress",
     [](Settings& s) {
       s.maxPerAddress = 1;
       s.trustedProxies = {"127.0.0.1"};
     },
     [](unsigned short port) {
       auto from = [&](const char* ip) {
         return std::vector<std::pair<std::string, std::string>>{{"X-Forwarded-For", ip}};
       };
       Client one(port, kHere, "*", "echo-protocol", "/", from("10.0.0.1"));
       EXPECT_THROW(Client(port, kHere, "*", "echo-protocol", "/", from("10.0.0.1")),
                    beast::system_error);
       Client two(port, kHere, "*", "echo-protocol", "/", from("198.51.100.7, 10.0.0.2"));
       EXPECT_EQ(one.read(), "paired");
       EXPECT_EQ(two.read(), "paired");
       Reply r = Raw(port, getRequest("/1/2", "X-Forwarded-For: 10.0.0.1\r\n")).reply();
       EXPECT_EQ(r.status, 503);
     }},
    {"AFloodingSenderIsClosedWithACloseFrame",
     [](Settings& s) {
       s.rateBurst = 5;
       s.ratePerSecond = 5;
       s.floodDrops = 20;
     },
     [](unsigned short port) {
       Pair pair(port);
       for (int i = 0; i < 200 && pair.a.trySend("m"); ++i) {}
       pair.a.readToEnd();
       EXPECT_TRUE(pair.a.closed);
       EXPECT_EQ(pair.a.closeCode, 1008);
       for (int i = 0; i < 5; ++i) EXPECT_EQ(pair.b.read(), "m");
       EXPECT_EQ(pair.b.read(), "unpaired");
     }},
    {"BinaryFramesAndPingsCountTowardsTheRate",
     [](Settings& s) {
       s.rateBurst = 5;
       s.ratePerSecond = 5;
       s.floodDrops = 20;
     },
     [](unsigned short port) {
       for (int kind = 0; kind < 2; ++kind) {
         Pair pair(port);
         for (int i = 0; i < 2000; ++i)
           if (!(kind == 0 ? pair.a.trySendBinary(std::string(1000, 'b')) : pair.a.tryPing())) break;
         pair.a.readToEnd();
         EXPECT_TRUE(pair.a.closed) << kind;
         EXPECT_EQ(pair.a.closeCode, 1008) << kind;
         // Nothing of it reached the partner, who is told the pair is over.
         EXPECT_EQ(pair.b.read(), "unpaired") << kind;
       }
     }},
    {"EveryCloseOfTheRelaysOwnSendsACloseFrame",
     [](Settings& s) {
       s.pingMs = 40;
       s.silentMs = 200;
       s.maxQueue = 4;
       s.ratePerSecond = 100000;
       s.rateBurst = 100000;
       s.floodDrops = 1000000;
     },
     [](unsigned short port) {
       {  // too large a message
         Pair pair(port);
         pair.a.trySend(std::string(5000, 'x'));
         pair.a.readToEnd();
         EXPECT_EQ(pair.a.closeCode, 1009);
         EXPECT_EQ(pair.b.read(), "unpaired");
       }
       {  // silent too long: it reads only once the relay has given up on it
         Client silent(port, kHere);
         Client other(port, kHere);
         EXPECT_EQ(other.read(), "paired");
         EXPECT_EQ(other.read(500ms), std::nullopt);  // reading, so answering the pings
         silent.readToEnd();
         EXPECT_EQ(silent.closeCode, 1001);
         EXPECT_EQ(other.read(), "unpaired");
       }
       {  // not keeping up: a small window and no reading while the partner pours on
         Client slow(port, kHere, "*", "echo-protocol", "/", {}, ClientOptions{"", 4096});
         Client fast(port, kHere);
         EXPECT_EQ(fast.read(), "paired");
         std::string big(4000, 'p');
         for (int i = 0; i < 4000 && fast.trySend(big); ++i) {
           if (i % 100 == 0 && fast.read(1ms) == "unpaired") break;
         }
         slow.readToEnd(5000ms);
         EXPECT_TRUE(slow.closed);
         EXPECT_EQ(slow.closeCode, 1013);
       }
     }},
    {"AClientCannotSpeakForTheRelay",
     [](Settings&) {},
     [](unsigned short port) {
       Pair pair(port);
       pair.a.send("unpaired");
       pair.a.send("paired");
       pair.a.send("pourstop");
       EXPECT_EQ(pair.b.read(), "pourstop");
     }},
    {"BadPositionReportsChangeNothing",
     [](Settings&) {},
     [](unsigned short port) {
       Pair pair(port);
       // Each would read as a far-off place if it were taken, and part the pair.
       for (const char* bad : {"1e-400geo0", "0geo1e-400", "1e309geo12.5", "nangeo12.5",
                               "45.25geo95", "200geo12.5", "0x2Dgeo12.5"})
         pair.a.send(bad);
       pair.a.send("pourstop");
       // Texts that do not parse are passed on like any other message, and the pair holds.
       for (const char* bad : {"1e-400geo0", "0geo1e-400", "1e309geo12.5", "nangeo12.5",
                               "45.25geo95", "200geo12.5", "0x2Dgeo12.5"})
         EXPECT_EQ(pair.b.read(), bad);
       EXPECT_EQ(pair.b.read(), "pourstop");
     }},
    {"APathPrefixServesBothBesideAStaticSite",
     [](Settings& s) {
       s.pathPrefix = "/vivuro";
       s.relayAddress = "{host}/vivuro/";
       s.origins = {"*", "{host}"};
     },
     [](unsigned short port) {
       EXPECT_EQ(get(port, "/vivuro/12.5/45.25"),
                 (std::pair<int, std::string>{200, "127.0.0.1/vivuro/"}));
       EXPECT_EQ(get(port, "/12.5/45.25").first, 404);
       EXPECT_EQ(get(port, "/vivuroX/12.5/45.25").first, 404);
       EXPECT_THROW(Client(port, kHere), beast::system_error);
       Pair pair(port, "/vivuro/");
       pair.a.send("pourstart");
       EXPECT_EQ(pair.b.read(), "pourstart");
       Reply bad = Raw(port, "GET /vivuro/1/2 HTTP/1.1\r\nHost: a b\r\n\r\n").reply();
       EXPECT_EQ(bad.status, 400);
       // "{host}" lets in a page of the same host and port, and no other.
       std::string host = "127.0.0.1:" + std::to_string(port);
       Client page(port, kHere, "https://" + host, "echo-protocol", "/vivuro/");
       EXPECT_THROW(Client(port, kHere, "https://elsewhere.test", "echo-protocol", "/vivuro/"),
                    beast::system_error);
       EXPECT_THROW(Client(port, kHere, "https://" + host + ".evil", "echo-protocol", "/vivuro/"),
                    beast::system_error);
     }},
};

class RelayHardening : public ::testing::TestWithParam<Case> {};

TEST_P(RelayHardening, Holds) {
  Settings s;
  GetParam().tune(s);
  Relay relay(s);
  GetParam().run(relay.port);
}

INSTANTIATE_TEST_SUITE_P(Cases, RelayHardening, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mixora::relay::test
