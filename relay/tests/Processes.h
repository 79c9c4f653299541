// Real processes for the multi-relay tests: a redis-server and vivuro-relay processes on
// loopback ports picked free, each stopped when its object goes.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mixora::relay::test {

// Port 0 lets the system pick a free port, and the acceptor releases it on return so that a child
// can bind it. RedisServer and RelayProcess pass the number to their child, then poll it through
// waitFor until something accepts.
inline unsigned short freePort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

// One probe connection, closed again on return. Passing ec makes a refused connect return false
// instead of throwing.
inline bool accepts(unsigned short port) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket s(io);
  boost::system::error_code ec;
  s.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
  return !ec;
}

// Owns one child process. pid_ is positive while there is a child to stop or reap and -1
// afterwards, so a second stop does nothing.
class Process {
 public:
  Process(std::vector<std::string> argv, const std::string& logFile) {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      // A session of its own: on a machine with scheduler autogroups the process then gets
      // its own share of the CPU instead of splitting the caller's with the clients.
      setsid();
      FILE* log = std::fopen(logFile.c_str(), "w");
      if (log) {
        dup2(fileno(log), 1);
        dup2(fileno(log), 2);
      }
      // execv needs a null-terminated array. The pointers lead into argv's strings, which stay
      // alive in the child until the call.
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      // Reached only when execv fails. _exit ends the child without running the caller's
      // destructors or exit handlers, and waitFor then sees the process end and throws.
      _exit(127);
    }
  }
  ~Process() { stop(SIGTERM); }
  pid_t pid() const { return pid_; }
  void stop(int sig) {
    // With pid_ at -1, kill would signal every process the caller may signal.
    if (pid_ <= 0) return;
    kill(pid_, sig);
    int status = 0;
    // Reaps the child and waits for its end, so kill9 followed by start can reuse the port.
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  // Waits until the port accepts connections or the process has ended.
  void waitFor(unsigned short port) {
    // 200 tries, 25 ms apart, give a child about five seconds to listen.
    for (int i = 0; i < 200; ++i) {
      if (accepts(port)) return;
      int status = 0;
      // WNOHANG returns 0 while the child runs. Getting its pid means it has ended and been
      // reaped, so pid_ is cleared before the throw.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        throw std::runtime_error("process ended before it listened");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    throw std::runtime_error("nothing listening on " + std::to_string(port));
  }

 private:
  pid_t pid_ = -1;
};

// The caller's pid in the name keeps test runs apart; a directory that already exists is simply
// reused.
inline std::filesystem::path scratchDir() {
  auto d = std::filesystem::temp_directory_path() /
           ("vivuro-relay-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(d);
  return d;
}

inline std::string redisServerBinary() {
  // The variable wins without a look at whether the file exists. An empty result means no binary
  // was found.
  if (const char* e = std::getenv("REDIS_SERVER")) return e;
  for (const char* p : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
    if (std::filesystem::exists(p)) return p;
  return "";
}

class RedisServer {
 public:
  RedisServer() : port(freePort()) { start(); }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port); }
  pid_t pid() const { return process_ ? process_->pid() : -1; }
  // Gone at once, with everything it held (it keeps nothing on disk).
  void kill9() {
    if (process_) process_->stop(SIGKILL);
    process_.reset();
  }
  // Anew on the same port, empty.
  void start() {
    process_ = std::make_unique<Process>(
        std::vector<std::string>{redisServerBinary(), "--port", std::to_string(port), "--bind", "127.0.0.1",
                                 "--save", "", "--appendonly", "no", "--dir", scratchDir().string()},
        (scratchDir() / ("redis-" + std::to_string(port) + ".log")).string());
    process_->waitFor(port);
  }
  unsigned short port;

 private:
  std::unique_ptr<Process> process_;
};

class RelayProcess {
 public:
  RelayProcess(const std::string& redisUrl, const std::string& extraSettings = "",
               const std::string& binary = VIVURO_RELAY_BINARY)
      : port(freePort()),
        conf_(scratchDir() / ("relay-" + std::to_string(port) + ".conf")),
        process_(argv(redisUrl, extraSettings, binary), (scratchDir() / ("relay-" + std::to_string(port) + ".log")).string()) {
    process_.waitFor(port);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port); }
  void kill9() { process_.stop(SIGKILL); }
  void terminate() { process_.stop(SIGTERM); }
  std::string log() const {
    std::ifstream in(scratchDir() / ("relay-" + std::to_string(port) + ".log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  pid_t pid() const { return process_.pid(); }
  unsigned short port;

 private:
  std::vector<std::string> argv(const std::string& redisUrl, const std::string& extra,
                                const std::string& binary) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // relay is forked.
    std::ofstream(conf_) << "port = " << port << "\nrelay_address = 127.0.0.1:" << port << "\n"
                         << extra;
    if (redisUrl.empty()) return {binary, "--settings", conf_.string()};
    return {binary, "--settings", conf_.string(), "--redis", redisUrl};
  }
  // Keep the order port, conf_, process_: members are initialised in it, and process_ calls
  // argv(), which uses the other two.
  std::filesystem::path conf_;
  Process process_;
};

}  // namespace mixora::relay::test
