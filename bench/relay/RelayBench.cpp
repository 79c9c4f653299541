// Forwarding through vivuro-relay on loopback: N connections in pairs, every connection
// sending at a fixed rate for a fixed time while it is paired (as the app does), each
// message timed from send to the partner's receipt. One relay process, or two relays
// sharing a redis-server with every pair split across them. Prints messages per second,
// p50/p99 latency, the messages neither delivered nor followed by an "unpaired" to their
// sender (lost), and the CPU and resident memory of the relay (and redis) processes.
//   vivuro_relay_bench [--connections N] [--mode one|redis] [--rate PER_SECOND]
//                      [--seconds S] [--threads T] [--relay BINARY [--baseline]]
//                      [--redis-restart AT_S [--redis-down MS]]
// --relay runs another vivuro-relay build; --baseline gives it only the settings every
// build knows (to compare with an older one on the same machine at the same time).
// --redis-restart kills the redis-server AT_S seconds into the measured time and starts it
// anew (empty) after --redis-down ms (default 1000), then reports how long it took until
// every device was paired again.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "Processes.h"

using namespace mixora::relay::test;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

long long nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct Load {
  std::vector<double> latenciesMs;
  long long sent = 0, received = 0, skipped = 0;
  int paired = 0, failed = 0;
};

// Devices without a partner right now (every device starts without one).
std::atomic<int> unpairedNow{0};

// One bench device: connects, waits for "paired", then sends at the rate while `running`
// and it is paired. Each message carries the sender's sequence number; the partner marks
// it received, and the sender's count of "unpaired" notices at the time of sending tells
// afterwards whether a message that never came was announced.
class Device : public std::enable_shared_from_this<Device> {
 public:
  Device(net::io_context& io, Load& load, unsigned short port, double lat, double lon,
         double rate, const std::atomic<bool>& running)
      : ws_(io), timer_(io), load_(load), port_(port), rate_(rate), running_(running) {
    query_ = "/?longitude=" + std::to_string(lon) + "&latitude=" + std::to_string(lat);
    unpairedNow += 1;
  }
  void start() {
    auto self = shared_from_this();
    beast::get_lowest_layer(ws_).async_connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), port_), [self](beast::error_code ec) {
          if (ec) return self->fail();
          beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ec);
          self->ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& r) {
            r.set(beast::http::field::origin, "*");
            r.set(beast::http::field::sec_websocket_protocol, "echo-protocol");
          }));
          self->ws_.async_handshake("127.0.0.1", self->query_, [self](beast::error_code ec) {
            if (ec) return self->fail();
            self->read();
          });
        });
  }
  // Both devices of a pair run on one thread, so each may mark the other's messages.
  void partner(const std::shared_ptr<Device>& d) { partner_ = d; }
  // Starts sending at a random phase, so the connections do not all send at once.
  void go(unsigned seed) {
    period_ = std::chrono::nanoseconds(static_cast<long long>(1e9 / rate_));
    timer_.expires_after(std::chrono::nanoseconds(seed % period_.count()));
    tick();
  }
  void close() {
    beast::error_code ec;
    timer_.cancel();
    beast::get_lowest_layer(ws_).socket().close(ec);
  }
  // What became of this device's messages: received, announced by an "unpaired", or lost.
  void account(long long& received, long long& told, long long& lost) const {
    for (size_t i = 0; i < epochOf_.size(); ++i) {
      if (got_[i]) ++received;
      else if (epochOf_[i] < epoch_) ++told;
      else ++lost;
    }
  }
  int unpairings() const { return epoch_; }

 private:
  void fail() { load_.failed += 1; }
  void read() {
    auto self = shared_from_this();
    ws_.async_read(buf_, [self](beast::error_code ec, std::size_t) {
      if (ec) return;
      std::string text = beast::buffers_to_string(self->buf_.data());
      self->buf_.consume(self->buf_.size());
      if (text == "paired") {
        if (!self->paired_) unpairedNow -= 1;
        self->paired_ = true;
        self->load_.paired += 1;
      } else if (text == "unpaired") {
        if (self->paired_) unpairedNow += 1;
        self->paired_ = false;
        self->epoch_ += 1;
      } else if (text.rfind("bench^", 0) == 0) {
        const char* p = text.c_str() + 6;
        char* end = nullptr;
        long long sentAt = std::strtoll(p, &end, 10);
        long long seq = *end == '^' ? std::strtoll(end + 1, nullptr, 10) : -1;
        if (auto from = self->partner_.lock(); from && seq >= 0 && seq < (long long)from->got_.size())
          from->got_[seq] = true;
        if (self->running_) self->load_.latenciesMs.push_back((nowNs() - sentAt) / 1e6);
        self->load_.received += 1;
      }
      self->read();
    });
  }
  void tick() {
    auto self = shared_from_this();
    timer_.async_wait([self](beast::error_code ec) {
      if (ec || !self->running_) return;
      self->timer_.expires_at(self->timer_.expiry() + self->period_);
      if (!self->paired_) {  // the app sends nothing while it has no partner
      } else if (self->writing_) {
        self->load_.skipped += 1;
      } else {
        self->send();
      }
      self->tick();
    });
  }
  void send() {
    // About the size of a pour report.
    long long seq = static_cast<long long>(epochOf_.size());
    epochOf_.push_back(epoch_);
    got_.push_back(false);
    out_ = "bench^" + std::to_string(nowNs()) + "^" + std::to_string(seq) +
           "^0.8_0.1_^H2O_NaCl_^25_25_^1700000000000";
    writing_ = true;
    load_.sent += 1;
    auto self = shared_from_this();
    ws_.text(true);
    ws_.async_write(net::buffer(out_), [self](beast::error_code, std::size_t) { self->writing_ = false; });
  }

  websocket::stream<beast::tcp_stream> ws_;
  net::steady_timer timer_;
  beast::flat_buffer buf_;
  Load& load_;
  unsigned short port_;
  double rate_;
  const std::atomic<bool>& running_;
  std::string query_, out_;
  std::chrono::nanoseconds period_{};
  bool writing_ = false, paired_ = false;
  int epoch_ = 0;
  std::vector<int> epochOf_;
  std::vector<bool> got_;
  std::weak_ptr<Device> partner_;
};

struct ProcStat {
  double cpuSeconds = 0;
  long rssKiB = 0;
};

ProcStat procStat(pid_t pid) {
  ProcStat s;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t name = line.rfind(')');
  if (name == std::string::npos || name + 2 > line.size()) return s;  // gone
  std::istringstream in(line.substr(name + 2));
  std::string field;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) s.cpuSeconds += std::atof(field.c_str()) / sysconf(_SC_CLK_TCK);
    if (i == 15) s.cpuSeconds += std::atof(field.c_str()) / sysconf(_SC_CLK_TCK);
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) s.rssKiB = std::atol(line.c_str() + 6);
  return s;
}

double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  size_t k = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + k, v.end());
  return v[k];
}

}  // namespace

int main(int argc, char** argv) {
  int connections = 1000, threads = 4;
  double rate = 4, seconds = 10;  // a pouring device sends about 4 reports a second
  std::string mode = "one", binary = VIVURO_RELAY_BINARY;
  bool baseline = false;
  double restartAt = -1, downMs = 1000;
  for (int i = 1; i < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--baseline") {
      baseline = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) return std::cerr << "missing value for " << a << '\n', 2;
    std::string v = argv[i + 1];
    if (a == "--relay") binary = v;
    else if (a == "--connections") connections = std::max(2, std::atoi(v.c_str()) / 2 * 2);
    else if (a == "--mode") mode = v;
    else if (a == "--rate") rate = std::atof(v.c_str());
    else if (a == "--seconds") seconds = std::atof(v.c_str());
    else if (a == "--threads") threads = std::max(1, std::atoi(v.c_str()));
    else if (a == "--redis-restart") restartAt = std::atof(v.c_str());
    else if (a == "--redis-down") downMs = std::atof(v.c_str());
    else return std::cerr << "unknown option " << a << '\n', 2;
  }
  if (mode != "one" && mode != "redis") return std::cerr << "--mode one|redis\n", 2;
  if (rate <= 0 || seconds <= 0 || seconds > 600) return std::cerr << "bad --rate or --seconds\n", 2;
  if (restartAt >= 0 && (mode != "redis" || restartAt >= seconds || downMs < 0))
    return std::cerr << "--redis-restart needs --mode redis and a time within --seconds\n", 2;

  // Each connection is a socket here and one in a relay: raise the limit as far as allowed.
  rlimit lim{};
  getrlimit(RLIMIT_NOFILE, &lim);
  lim.rlim_cur = lim.rlim_max;
  setrlimit(RLIMIT_NOFILE, &lim);
  if (lim.rlim_cur < static_cast<rlim_t>(connections + 256)) {
    std::cerr << "open-file limit " << lim.rlim_cur << " is too low for " << connections << '\n';
    return 1;
  }

  // Every bench device comes from 127.0.0.1, so the per-address caps are lifted.
  const std::string caps = std::string(baseline ? "max_clients = 100000\n" :
                           "max_clients = 100000\nmax_per_address = 100000\nmax_handshakes = 100000\n"
                           "max_handshakes_per_address = 100000\n") +
                           "rate_per_second = " + std::to_string(std::max(20.0, rate * 2)) +
                           "\nrate_burst = " + std::to_string(std::max(40.0, rate * 4)) + "\n";
  std::unique_ptr<RedisServer> redis;
  std::vector<std::unique_ptr<RelayProcess>> relays;
  if (mode == "redis") {
    redis = std::make_unique<RedisServer>();
    relays.push_back(std::make_unique<RelayProcess>(redis->url(), caps, binary));
    relays.push_back(std::make_unique<RelayProcess>(redis->url(), caps, binary));
  } else {
    relays.push_back(std::make_unique<RelayProcess>("", caps, binary));
  }

  std::atomic<bool> running{false};
  std::vector<std::unique_ptr<net::io_context>> ios;
  std::vector<Load> loads(threads);
  std::vector<std::vector<std::shared_ptr<Device>>> devices(threads);
  for (int t = 0; t < threads; ++t) ios.push_back(std::make_unique<net::io_context>());
  for (int pair = 0; pair < connections / 2; ++pair) {
    int t = pair % threads;
    // Pairs 11 km apart on a grid; both devices of a pair at one spot.
    double lat = -60 + (pair / 300) * 0.1, lon = -170 + (pair % 300) * 0.1;
    std::shared_ptr<Device> first;
    for (int side = 0; side < 2; ++side) {
      unsigned short port = relays[side % relays.size()]->port;
      auto d = std::make_shared<Device>(*ios[t], loads[t], port, lat, lon, rate, running);
      devices[t].push_back(d);
      if (first) {
        first->partner(d);
        d->partner(first);
      }
      first = d;
      d->start();
    }
  }
  // Connect and pair: run every thread's loop until all devices are paired or time is up.
  auto until = Clock::now() + std::chrono::seconds(60);
  std::vector<std::thread> pool;
  std::atomic<bool> stopAll{false};
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      auto guard = net::make_work_guard(*ios[t]);
      while (!stopAll) ios[t]->run_for(std::chrono::milliseconds(50));
    });
  auto pairedAll = [&] {
    int p = 0, f = 0;
    for (auto& l : loads) p += l.paired, f += l.failed;
    return std::pair<int, int>{p, f};
  };
  while (Clock::now() < until) {
    auto [p, f] = pairedAll();
    if (p + f >= connections) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  auto [paired, failed] = pairedAll();
  if (paired < connections) {
    std::cerr << "only " << paired << " of " << connections << " paired (" << failed << " failed)\n";
    stopAll = true;
    for (auto& th : pool) th.join();
    return 1;
  }

  std::vector<pid_t> pids;
  std::vector<std::string> names;
  for (auto& r : relays) pids.push_back(r->pid()), names.push_back("relay");
  if (redis) pids.push_back(redis->pid()), names.push_back("redis");
  std::vector<ProcStat> before;
  for (pid_t p : pids) before.push_back(procStat(p));
  running = true;
  unsigned seed = 12345;
  for (int t = 0; t < threads; ++t)
    for (auto& d : devices[t]) {
      seed = seed * 1103515245u + 12345u;
      net::post(*ios[t], [d, seed] { d->go(seed); });
    }
  auto started = Clock::now();
  double repairedS = -1, unpairedMost = 0;
  if (restartAt >= 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(restartAt));
    redis->kill9();
    auto down = Clock::now();
    while (Clock::now() - down < std::chrono::duration<double>(downMs / 1000)) {
      unpairedMost = std::max<double>(unpairedMost, unpairedNow.load());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    redis->start();
    auto back = Clock::now();
    // The new redis-server's own figures, from its start.
    pids.back() = redis->pid();
    before.back() = ProcStat{};
    auto until = started + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      unpairedMost = std::max<double>(unpairedMost, unpairedNow.load());
      if (repairedS < 0 && unpairedNow.load() == 0 && Clock::now() - back > std::chrono::milliseconds(20))
        repairedS = std::chrono::duration<double>(Clock::now() - back).count();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  } else {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  running = false;
  double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  std::vector<ProcStat> after;
  for (pid_t p : pids) after.push_back(procStat(p));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the last ones land
  stopAll = true;
  for (auto& th : pool) th.join();
  for (int t = 0; t < threads; ++t)
    for (auto& d : devices[t]) d->close();

  Load all;
  for (auto& l : loads) {
    all.sent += l.sent, all.received += l.received, all.skipped += l.skipped;
    all.latenciesMs.insert(all.latenciesMs.end(), l.latenciesMs.begin(), l.latenciesMs.end());
  }
  long long delivered = 0, told = 0, lost = 0, unpairings = 0;
  for (auto& ds : devices)
    for (auto& d : ds) {
      d->account(delivered, told, lost);
      unpairings += d->unpairings();
    }
  std::printf("mode=%s connections=%d rate=%.0f/s each seconds=%.1f\n", mode.c_str(), connections,
              rate, elapsed);
  std::printf("  forwarded %.0f msg/s (sent %lld, received %lld, sender told unpaired %lld, lost %lld, "
              "skipped sends %lld)\n",
              all.received / elapsed, all.sent, delivered, told, lost, all.skipped);
  if (restartAt >= 0) {
    std::printf("  redis killed at %.1f s, back %.0f ms later: %lld unpaired notices, at most %.0f devices unpaired; ",
                restartAt, downMs, unpairings, unpairedMost);
    if (repairedS >= 0) std::printf("every device paired again %.2f s after redis was back\n", repairedS);
    else std::printf("%d devices still unpaired at the end\n", unpairedNow.load());
  }
  std::printf("  latency p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", percentile(all.latenciesMs, 0.50),
              percentile(all.latenciesMs, 0.99), percentile(all.latenciesMs, 1.0));
  for (size_t i = 0; i < pids.size(); ++i)
    std::printf("  %s %d: cpu %.1f%% of one core, rss %.1f MiB\n", names[i].c_str(), i < relays.size() ? (int)i + 1 : 0,
                100 * (after[i].cpuSeconds - before[i].cpuSeconds) / elapsed, after[i].rssKiB / 1024.0);
  relays.clear();
  redis.reset();
  // Logs are kept when messages went missing beyond the last ones in flight.
  if (lost > all.sent / 1000 || (restartAt >= 0 && repairedS < 0)) {
    std::printf("  logs kept in %s\n", scratchDir().c_str());
    return 0;
  }
  std::filesystem::remove_all(scratchDir());
  return 0;
}
