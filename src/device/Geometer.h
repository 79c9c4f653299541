// Follows the device's position for the Vivuro link: the first usable position asks
// the entry service for a relay, later ones are reported to the relay.
#pragma once

namespace mixora {

class Geometer {
 public:
  static double la, lo;        // stored position in degrees
  static bool entryRequested;  // the entry lookup has been asked for (once per run)

  // Clears the position and starts following the device's location when it has one.
  static void init();
  // One position update from the device.
  static void update(double latitude, double longitude);
  // The user allowed or denied location; updates are ignored while denied.
  static void permission(bool allowed);
  static void reset();

 private:
  static bool allowed_, following_;
};

}  // namespace mixora
