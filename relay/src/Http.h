// A fresh connection's one HTTP request (the entry lookup or the WebSocket upgrade), and
// the 503 that a refused connection gets.
#pragma once
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <optional>
#include <string>

#include "Admission.h"

namespace mixora::relay {

class Server;

void startPeer(Server& server, boost::asio::ip::tcp::socket socket,
               std::unique_ptr<Admission::Ticket> ticket);
void startRefusal(Server& server, boost::asio::ip::tcp::socket socket);

// The target with the path prefix taken off, or none when it lies outside the prefix.
std::optional<std::string> underPrefix(const std::string& target, const std::string& prefix);
// "host[:port]" as a client may name it, or none.
std::optional<std::string> cleanHost(const std::string& host);

}  // namespace mixora::relay
