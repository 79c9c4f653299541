/*
 * Maps the device's first preferred language to one of the app's codes by looking up the whole
 * lower-cased tag; later preferences are not consulted. init keeps the result in LG, which reads
 * "en" until then.
 */
#include "app/Loc.h"

#include <cctype>
#include <map>

#include "platform/Platform.h"

namespace mixora {

std::string Loc::LG = "en";

std::string Loc::pick(const std::vector<std::string>& preferred) {
  static const std::map<std::string, std::string> table = {
      {"en_us", "en"},      {"zh-us", "zh"},      {"zh-cn", "zh"}, {"zh-hans", "zh"},
      {"zh-tw", "tw"},      {"zh-hk", "tw"},      {"zh-hant", "tw"}, {"zh-hant-us", "tw"},
      {"ja-jp", "jp"},      {"ja", "jp"},         {"ja-us", "jp"}, {"ko-kr", "ko"},
      {"ko", "ko"},         {"ko-us", "ko"},
  };
  if (preferred.empty()) return "en";
  std::string first = preferred.front();
  // The table's keys are lower case: "zh-TW" has to become "zh-tw" to give "tw".
  for (char& c : first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = table.find(first);
  return it == table.end() ? "en" : it->second;
}

void Loc::init() { LG = pick(platform::current().languages); }

}  // namespace mixora
