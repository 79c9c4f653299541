// Plays sound assets by name: once, or as one continuing instance per name that
// a caller keeps alive by calling stream() every frame.
#pragma once
#include <string>

namespace mixora {

class SoundBot {
 public:
  // Volumes are clamped into [0, 1].
  static void play(const std::string& sound, double volume);
  static void stream(const std::string& sound, double volume);
  static void streamStop(const std::string& sound);
  // Forgets every recorded instance without stopping it (for tests and restarts).
  static void reset();
  // The recorded channel of a continuing instance, or -1.
  static int streamChannel(const std::string& sound);

  // A continuing instance is started again once it is this close to its end, so
  // the new one overlaps the old one's last moments.
  static constexpr double kRestartMs = 100;
};

}  // namespace mixora
