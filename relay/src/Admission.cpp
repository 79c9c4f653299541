/*
 * Limits how many sockets are open, in total and per address, and how many are still in their
 * handshake. admit checks the limits and hands out a Ticket, which keeps its socket counted for as
 * long as it lives; handshakeDone gives the handshake slot back early and the destructor returns
 * the rest. One mutex guards the counts.
 */
#include "Admission.h"

#include <algorithm>

namespace mixora::relay {

std::size_t Admission::atLocked(const std::string& address) const {
  auto it = perAddress_.find(address);
  return it == perAddress_.end() ? 0 : it->second;
}

std::size_t Admission::at(const std::string& address) const {
  std::lock_guard<std::mutex> lock(m_);
  return atLocked(address);
}

std::size_t Admission::open() const {
  std::lock_guard<std::mutex> lock(m_);
  return open_;
}

std::size_t Admission::handshaking() const {
  std::lock_guard<std::mutex> lock(m_);
  return handshakes_.size();
}

std::size_t Admission::refusing() const {
  std::lock_guard<std::mutex> lock(m_);
  return refusing_;
}

void Admission::refusingChanged(int by) {
  std::lock_guard<std::mutex> lock(m_);
  refusing_ += by;
}

// Needs m_ held. A newcomer whose address holds 2 handshakes displaces the oldest socket of an
// address holding 5, but is turned away if its own address holds 5 too.
bool Admission::makeRoom(const std::string& newcomer) {
  auto mine = handshakesOf_.find(newcomer);
  std::size_t own = mine == handshakesOf_.end() ? 0 : mine->second;
  std::size_t most = 0;
  for (auto& [address, n] : handshakesOf_) most = std::max(most, n);
  // An address already holding the most waits for its own to finish.
  if (most <= own) return false;
  // The oldest socket of an address holding the most goes (the handshakes are few).
  for (auto& [order, t] : handshakes_) {
    if (handshakesOf_[t->shareOf_] != most) continue;
    Ticket& victim = *t;
    // The victim gives up only its handshake slot here; it counts in open_ until its ticket is
    // destroyed.
    leaveHandshake(victim);
    victim.evicted_ = true;
    // Runs with m_ held, and the mutex is not recursive: the callback must not call Admission or
    // destroy a ticket itself.
    if (victim.evict_) victim.evict_();
    return true;
  }
  return false;
}

std::unique_ptr<Admission::Ticket> Admission::admit(const std::string& address, bool proxy,
                                                    const char*& why) {
  std::lock_guard<std::mutex> lock(m_);
  why = nullptr;
  if (open_ >= settings_.maxClients) why = "relay full";
  else if (!proxy && atLocked(address) >= settings_.maxPerAddress) why = "too many from this address";
  else {
    auto h = handshakesOf_.find(address);
    std::size_t held = h == handshakesOf_.end() ? 0 : h->second;
    // A proxy's sockets speak for many clients, so its own share is the whole budget.
    if (!proxy && held >= settings_.maxHandshakesPerAddress) why = "too many handshakes from this address";
    else if (handshakes_.size() >= settings_.maxHandshakes && !makeRoom(address)) why = "too many handshakes";
  }
  if (why) return nullptr;
  std::unique_ptr<Ticket> t(new Ticket(shared_from_this()));
  open_ += 1;
  t->address_ = t->shareOf_ = address;
  t->order_ = nextOrder_++;
  handshakes_.emplace(t->order_, t.get());
  handshakesOf_[address] += 1;
  if (!proxy) {
    perAddress_[address] += 1;
    t->charged_ = true;
  }
  return t;
}

void Admission::leaveHandshake(Ticket& t) {
  // Order 0 marks a ticket that has already left, so eviction, handshakeDone and the destructor
  // can all come here and the share drops once.
  if (!t.order_) return;
  handshakes_.erase(t.order_);
  t.order_ = 0;
  auto it = handshakesOf_.find(t.shareOf_);
  if (it != handshakesOf_.end() && --it->second == 0) handshakesOf_.erase(it);
}

// Charges a ticket that admit left uncharged for a proxy. The handshake stays counted under
// shareOf_, and a refusal changes nothing.
bool Admission::Ticket::chargeAddress(const std::string& address) {
  Admission& a = *admission_;
  std::lock_guard<std::mutex> lock(a.m_);
  if (charged_) return true;
  if (a.atLocked(address) >= a.settings_.maxPerAddress) return false;
  a.perAddress_[address] += 1;
  address_ = address;
  charged_ = true;
  return true;
}

void Admission::Ticket::handshakeDone() {
  std::lock_guard<std::mutex> lock(admission_->m_);
  admission_->leaveHandshake(*this);
}

void Admission::Ticket::onEvict(std::function<void()> evict) {
  bool now;
  {
    std::lock_guard<std::mutex> lock(admission_->m_);
    evict_ = std::move(evict);
    // An eviction may come before the callback is set; the flag makes it run below, once m_ is
    // released.
    now = evicted_;
  }
  if (now && evict_) evict_();
}

Admission::Ticket::~Ticket() {
  Admission& a = *admission_;
  std::lock_guard<std::mutex> lock(a.m_);
  a.leaveHandshake(*this);
  a.open_ -= 1;
  if (charged_) {
    auto it = a.perAddress_.find(address_);
    if (it != a.perAddress_.end() && --it->second == 0) a.perAddress_.erase(it);
  }
}

}  // namespace mixora::relay
