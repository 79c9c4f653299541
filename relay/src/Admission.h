// Counts of the sockets a relay holds: in all, still in their handshake, and per client
// address. A Ticket is one socket's share and gives it back when it goes, so no path that
// ends a connection can forget to. Sockets are served on several threads, so the counts
// are behind a lock; the work under it is a few map steps.
//
// The handshake budget is shared by everyone, so no address may hold more than its share
// of it, and when it is all held a newcomer from an address holding fewer takes the place
// of the oldest socket of the address holding most: a few addresses that open sockets and
// say nothing cannot lock the others out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Settings.h"

namespace mixora::relay {

class Admission : public std::enable_shared_from_this<Admission> {
 public:
  explicit Admission(const Settings& s) : settings_(s) {}

  class Ticket {
   public:
    ~Ticket();
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    // Counts the socket against a client address learnt later (from a trusted proxy);
    // false, and nothing counted, when that address is at its cap.
    bool chargeAddress(const std::string& address);
    void handshakeDone();
    // How to drop this socket while it is in its handshake, to make room for a newcomer.
    // Called at most once, on whatever thread admits the newcomer (so it should only post).
    // A socket dropped before this is set has it called at once.
    void onEvict(std::function<void()> evict);
    const std::string& address() const { return address_; }

   private:
    friend class Admission;
    explicit Ticket(std::shared_ptr<Admission> a) : admission_(std::move(a)) {}
    std::shared_ptr<Admission> admission_;
    std::string address_;
    std::string shareOf_;  // the address its handshake counts against
    bool charged_ = false;
    std::uint64_t order_ = 0;  // its place among the handshakes; 0 when not in one
    bool evicted_ = false;
    std::function<void()> evict_;
  };

  // A ticket for a new socket from address, or null with the reason in `why`. A socket
  // from a trusted proxy is not charged to its address.
  std::unique_ptr<Ticket> admit(const std::string& address, bool proxy, const char*& why);

  std::size_t open() const;
  std::size_t handshaking() const;
  std::size_t at(const std::string& address) const;

  // Refusals still writing their 503: bounded so that refusing costs little.
  std::size_t refusing() const;
  void refusingChanged(int by);

 private:
  std::size_t atLocked(const std::string& address) const;
  void leaveHandshake(Ticket& t);
  // Drops the oldest handshake of the address holding most, when it holds more than
  // `newcomer` would; false when there is none to drop.
  bool makeRoom(const std::string& newcomer);

  const Settings settings_;  // a copy: tickets may outlive the server
  mutable std::mutex m_;
  std::size_t open_ = 0, refusing_ = 0;
  std::unordered_map<std::string, std::size_t> perAddress_;
  std::uint64_t nextOrder_ = 1;
  // Every socket in its handshake by age, and how many each address holds.
  std::map<std::uint64_t, Ticket*> handshakes_;
  std::unordered_map<std::string, std::size_t> handshakesOf_;
};

}  // namespace mixora::relay
