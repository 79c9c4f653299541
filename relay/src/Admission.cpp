/*
 * Decides whether a socket may come in and keeps the counts behind that decision. refusal() only
 * reads them and admit() raises them without checking any cap, so refusal() has to be asked first;
 * the Ticket's destructor lowers them again.
 */
#include "Admission.h"

namespace mixora::relay {

std::size_t Admission::at(const std::string& address) const {
  auto it = perAddress_.find(address);
  return it == perAddress_.end() ? 0 : it->second;
}

const char* Admission::refusal(const std::string& address, bool proxy) const {
  if (open_ >= settings_.maxClients) return "relay full";
  if (handshaking_ >= settings_.maxHandshakes) return "too many handshakes";
  if (!proxy && at(address) >= settings_.maxPerAddress) return "too many from this address";
  return nullptr;
}

std::unique_ptr<Admission::Ticket> Admission::admit(const std::string& address, bool proxy) {
  // Plain new, since make_unique cannot reach the private constructor. shared_from_this() needs
  // the Admission to be owned by a shared_ptr.
  std::unique_ptr<Ticket> t(new Ticket(shared_from_this()));
  open_ += 1;
  handshaking_ += 1;
  t->address_ = address;
  if (!proxy) {
    perAddress_[address] += 1;
    t->charged_ = true;
  }
  return t;
}

bool Admission::Ticket::chargeAddress(const std::string& address) {
  Admission& a = *admission_;
  if (charged_) return true;
  if (a.at(address) >= a.settings_.maxPerAddress) return false;
  a.perAddress_[address] += 1;
  address_ = address;
  charged_ = true;
  return true;
}

void Admission::Ticket::handshakeDone() {
  // The destructor calls this too; the flag stops a second subtraction.
  if (!handshaking_) return;
  handshaking_ = false;
  admission_->handshaking_ -= 1;
}

Admission::Ticket::~Ticket() {
  Admission& a = *admission_;
  handshakeDone();
  a.open_ -= 1;
  if (charged_) {
    auto it = a.perAddress_.find(address_);
    // Erasing at zero keeps the map to addresses with open sockets.
    if (it != a.perAddress_.end() && --it->second == 0) a.perAddress_.erase(it);
  }
}

}  // namespace mixora::relay
