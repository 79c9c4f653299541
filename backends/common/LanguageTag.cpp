/*
 * Lowercases a language code, then maps it to a fixed tag or trims and hyphenates it.
 */
#include "common/LanguageTag.h"

#include <algorithm>
#include <cctype>

namespace mixora::backend {

std::string languageTag(std::string v) {
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (v == "en") return "en_us";
  if (v == "zh") return "zh-cn";
  if (v == "tw") return "zh-tw";
  if (v == "jp") return "ja-jp";
  if (v == "ko") return "ko-kr";
  // Cuts at whichever mark comes first: "de_de.utf-8@euro" leaves "de_de", which ends as "de-de".
  auto dot = v.find_first_of(".@");
  if (dot != std::string::npos) v = v.substr(0, dot);
  // Regional English collapses to one tag, so "en_gb" also gives "en_us".
  if (v.rfind("en", 0) == 0) return "en_us";
  std::replace(v.begin(), v.end(), '_', '-');
  return v;
}

}  // namespace mixora::backend
