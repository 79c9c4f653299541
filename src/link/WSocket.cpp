#include "link/WSocket.h"

namespace mixora {

std::string WSocket::server;
bool WSocket::Got = false;
bool WSocket::connected_ = false;

void WSocket::SendReq(const std::string& text) {
  if (!connected_ || text.empty()) return;
  // The open connection takes the text here once the relay client exists.
}

void WSocket::reset() {
  server.clear();
  Got = false;
  connected_ = false;
}

}  // namespace mixora
