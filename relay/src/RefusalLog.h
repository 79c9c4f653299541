// Refused sockets in the log without a line each: a flood of them must not become a flood
// of lines. The first refusal after a quiet spell is written at once; the ones after it
// are counted, by reason and by address (a bounded number of addresses), and written as
// one summary line a period.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace mixora::relay {

class RefusalLog {
 public:
  using Clock = std::chrono::steady_clock;
  // Addresses counted one by one; the rest are counted together.
  static constexpr std::size_t kAddresses = 64;

  RefusalLog(std::function<void(const std::string&)> out, std::chrono::milliseconds period)
      : out_(std::move(out)), period_(period) {}
  // Any thread.
  void note(const std::string& address, const std::string& why, Clock::time_point now = Clock::now());
  // Writes the summary of what was counted once a period has passed since the last line.
  void flush(Clock::time_point now = Clock::now());

 private:
  std::string summaryLocked(Clock::time_point now) const;
  std::function<void(const std::string&)> out_;
  std::chrono::milliseconds period_;
  std::mutex m_;
  Clock::time_point last_{};
  bool wrote_ = false;
  std::size_t total_ = 0, others_ = 0;
  std::map<std::string, std::size_t> byReason_, byAddress_;
};

}  // namespace mixora::relay
