/*
 * Writes the first refusal after a quiet spell at once and adds up later ones under a mutex until
 * flush turns the counts into a single line. Once something is counted, note writes nothing more
 * itself, so flush has to be called regularly for the log to go on.
 */
#include "RefusalLog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace mixora::relay {

void RefusalLog::note(const std::string& address, const std::string& why, Clock::time_point now) {
  std::string line;
  {
    std::lock_guard<std::mutex> lock(m_);
    // A summary moves last_ too, so after one a full period must pass before a refusal is written
    // at once.
    if (total_ == 0 && (!wrote_ || now - last_ >= period_)) {
      wrote_ = true;
      last_ = now;
      line = "refused " + address + ": " + why;
    } else {
      total_ += 1;
      byReason_[why] += 1;
      auto it = byAddress_.find(address);
      if (it != byAddress_.end()) it->second += 1;
      else if (byAddress_.size() < kAddresses) byAddress_.emplace(address, 1);
      else others_ += 1;
    }
  }
  // Called without the lock, so a slow out_ does not hold up other threads.
  if (!line.empty()) out_(line);
}

std::string RefusalLog::summaryLocked(Clock::time_point now) const {
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f", std::chrono::duration<double>(now - last_).count());
  std::string s = "refused " + std::to_string(total_) + " more socket" + (total_ == 1 ? "" : "s") +
                  " in the last " + secs + " s:";
  bool first = true;
  for (auto& [why, n] : byReason_) {
    s += (first ? " " : ", ") + std::to_string(n) + " " + why;
    first = false;
  }
  std::vector<std::pair<std::size_t, std::string>> top;
  for (auto& [address, n] : byAddress_) top.emplace_back(n, address);
  std::sort(top.begin(), top.end(), [](auto& a, auto& b) { return a.first > b.first; });
  s += "; most from";
  for (std::size_t i = 0; i < top.size() && i < 3; ++i)
    s += (i ? ", " : " ") + top[i].second + " (" + std::to_string(top[i].first) + ")";
  std::size_t more = top.size() > 3 ? top.size() - 3 : 0;
  // others_ counts refusals, not addresses, so it shows only as a plus: with 64 addresses counted
  // and others_ at 5 this gives "and 61+ more addresses".
  if (more || others_) {
    s += " and " + std::to_string(more) + (others_ ? "+" : "") + " more address";
    s += more == 1 && !others_ ? "" : "es";
  }
  return s;
}

void RefusalLog::flush(Clock::time_point now) {
  std::string line;
  {
    std::lock_guard<std::mutex> lock(m_);
    if (total_ == 0 || now - last_ < period_) return;
    // Built before the resets below, since it reads last_ and the counts.
    line = summaryLocked(now);
    last_ = now;
    total_ = others_ = 0;
    byReason_.clear();
    byAddress_.clear();
  }
  out_(line);
}

}  // namespace mixora::relay
