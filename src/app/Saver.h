// What is kept between runs: that the user has left the welcome screen, and that
// the settings page has been opened (its badge then stays away).
#pragma once

namespace mixora {

class Saver {
 public:
  static bool LoadBegin();
  static void SaveBegin();
  static bool LoadHelp();
  static void SaveHelp();
};

}  // namespace mixora
