// Pairing state, the messages to the partner device and the partner's messages here.
#pragma once
#include <functional>
#include <string>

#include "link/WSocket.h"

namespace mixora {

class Chem;
struct Lab;

class VivUro : public WSocket {
 public:
  static bool isOpen, isPaired, isMute;
  // Where a partner's pours and lumps arrive: set by the app before Open.
  static Lab* lab;
  static double lastE;  // sender's clock of the last accepted pour; 0 after a stop

  // Switches Vivuro on: location follows, the relay connection is tried, and every
  // message received goes to Proceed.
  static void Open(bool open);
  // The position report while open.
  static void SendGeo();
  // One message from the relay or the partner.
  static void Proceed(const std::string& text);

  // Where accepted pours go; empty fills the vessel's liquid. solo: a substance that
  // is not liquid at room temperature (it dissolves).
  using Fill = std::function<void(bool solo, double grams, const Chem* chem, double temp,
                                  double seconds)>;
  static Fill fill;
  // Where an accepted lump goes; empty: the shell drops it in from the top edge.
  static std::function<void(const Chem* chem, double size, double temp)> transferIn;

  // Open, paired and not muted.
  static bool canSend() { return isOpen && isPaired && !isMute; }
  static void PourStart();
  // report: amounts, keys, temperatures and time joined by "^".
  static void Pour(const std::string& report);
  static void PourStop();
  static void Transfer(const std::string& key, const std::string& size, const std::string& temp);

  // The "pour" message for a report, or "" when its amounts list is empty.
  static std::string PourText(const std::string& report);
  // Shortest text that reads back to the same double; an exponent only below 1e-6
  // or from 1e21 up.
  static std::string numberText(double v);
  // Milliseconds since 1970-01-01 00:00 UTC.
  static double now();
  static void reset();
};

}  // namespace mixora
