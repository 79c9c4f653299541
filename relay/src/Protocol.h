// What the relay reads from clients: numbers, position reports, the entry path and
// the WebSocket query. All of it comes from strangers, so every parser is strict.
#pragma once
#include <optional>
#include <string>

namespace mixora::relay {

struct Position {
  double lat = 0, lon = 0;
};

// [sign] digits [. digits] [e [sign] digits], at most 32 characters, finite and not
// underflowing.
std::optional<double> strictNumber(const std::string& s);
// A latitude in [-90, 90] and a longitude in [-180, 180].
bool validPosition(const Position& p);
// "<longitude>geo<latitude>"; none when it is anything else.
std::optional<Position> parsePositionReport(const std::string& text);
// "/<latitude>/<longitude>" of the entry lookup.
std::optional<Position> parseEntryPath(const std::string& target);
// "...?longitude=<lon>&latitude=<lat>" of the connection; none when absent or bad.
std::optional<Position> parseQuery(const std::string& target);
// The texts only the relay may send; a client's copy is never forwarded.
bool isRelayNotice(const std::string& text);
// Great-circle distance in km.
double distanceKm(const Position& a, const Position& b);

}  // namespace mixora::relay
