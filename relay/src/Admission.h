// Counts of the sockets a relay holds: in all, still in their handshake, and per client
// address. A Ticket is one socket's share and gives it back when it goes, so no path that
// ends a connection can forget to.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>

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
    const std::string& address() const { return address_; }

   private:
    friend class Admission;
    explicit Ticket(std::shared_ptr<Admission> a) : admission_(std::move(a)) {}
    std::shared_ptr<Admission> admission_;
    std::string address_;
    bool charged_ = false, handshaking_ = true;
  };

  // Why a new socket from address must be refused, or null. A socket from a trusted proxy
  // is not charged to its address.
  const char* refusal(const std::string& address, bool proxy) const;
  std::unique_ptr<Ticket> admit(const std::string& address, bool proxy);

  std::size_t open() const { return open_; }
  std::size_t handshaking() const { return handshaking_; }
  std::size_t at(const std::string& address) const;

  // Refusals still writing their 503: bounded so that refusing costs little.
  std::size_t refusing = 0;

 private:
  const Settings settings_;  // a copy: tickets may outlive the server
  std::size_t open_ = 0, handshaking_ = 0;
  std::map<std::string, std::size_t> perAddress_;
};

}  // namespace mixora::relay
