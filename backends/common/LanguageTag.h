// The language a user names on the command line or in the environment ("jp", "zh-TW",
// "ja_JP.UTF-8") as a tag the app's language pick knows ("ja-jp", "zh-tw", ...).
// Shared by the desktop and headless drivers so that both take the same codes.
#pragma once
#include <string>

namespace mixora::backend {

std::string languageTag(std::string code);

}  // namespace mixora::backend
