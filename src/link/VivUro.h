// Pairing state and the pour messages to the partner device.
#pragma once
#include <string>

#include "link/WSocket.h"

namespace mixora {

class VivUro : public WSocket {
 public:
  static bool isOpen, isPaired, isMute;
  static double lastE;  // sender's clock of the last accepted pour; 0 after a stop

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
