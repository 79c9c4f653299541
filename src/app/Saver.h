// The one thing kept between runs: that the user has left the welcome screen.
#pragma once

namespace mixora {

class Saver {
 public:
  static bool LoadBegin();
  static void SaveBegin();
};

}  // namespace mixora
