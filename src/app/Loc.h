// The app's language, picked once at start from the device's preferred languages.
#pragma once
#include <string>
#include <vector>

namespace mixora {

class Loc {
 public:
  // "en", "zh" (Simplified), "tw" (Traditional), "jp" or "ko".
  static std::string LG;
  static void init();
  static std::string pick(const std::vector<std::string>& preferred);
};

}  // namespace mixora
