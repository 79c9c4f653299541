// vivuro-relay [--settings FILE] [--port N] [--redis URL]
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <fstream>
#include <iostream>
#include <sstream>

#include "RedisRegistry.h"
#include "Server.h"

// Builds Settings from the arguments, picks a registry and serves on one io_context until SIGINT
// or SIGTERM. It returns 0 after such a stop, 1 when a std::exception is caught, and 2 for bad
// usage.
int main(int argc, char** argv) {
  using namespace mixora::relay;
  Settings settings;
  try {
    for (int i = 1; i < argc; ++i) {
      std::string a = argv[i];
      // An option given last without its value fails this test and the ones like it, so a bare
      // --port ends in the usage text.
      if (a == "--settings" && i + 1 < argc) {
        std::ifstream f(argv[++i]);
        if (!f) throw std::runtime_error(std::string("cannot read ") + argv[i]);
        std::stringstream ss;
        ss << f.rdbuf();
        settings.load(ss.str());
      } else if (a == "--port" && i + 1 < argc) {
        // Written as a settings line, so --port 8080 goes through load as "port = 8080", just as a
        // file's text does.
        settings.load(std::string("port = ") + argv[++i]);
      } else if (a == "--redis" && i + 1 < argc) {
        settings.redis = argv[++i];
      } else {
        std::cerr << "usage: vivuro-relay [--settings FILE] [--port N] [--redis URL]\n";
        return 2;
      }
    }
    boost::asio::io_context hub{1};  // the registry and the pairing live on this one thread
    std::unique_ptr<Registry> registry;
    if (settings.redis.empty()) registry = std::make_unique<MemoryRegistry>(settings.radiusKm);
    else registry = std::make_unique<RedisRegistry>(hub, settings);
    // hub is declared before the server and so destroyed after it, which matters because the
    // server refers to it.
    Server server(hub, settings, std::move(registry));
    unsigned short port = server.start();
    std::clog << "vivuro-relay: listening on " << settings.listen << ":" << port << std::endl;
    boost::asio::signal_set signals(hub, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code&, int) {
      // Every client is told with a close frame before the process goes.
      server.stop([&] { hub.stop(); });
    });
    hub.run();
  } catch (const std::exception& e) {
    std::cerr << "vivuro-relay: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
