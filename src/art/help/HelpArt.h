// Artwork of the settings page (the index of the tools), the ten animated help
// pages and the locator arrow. Texts are per-language clips named "movTxt" with
// one frame per language code; the shell turns them to the app's language.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/Clip.h"

namespace mixora::art {

// One text in en, zh, tw, jp, ko order.
using LocLines = std::array<const char*, 5>;
extern const std::array<const char*, 5> kLanguageCodes;

// A "movTxt" clip, frames labelled by language code, centred on x = 0 in a box
// `width` wide with its middle at y; wraps when `wrap` is set.
std::shared_ptr<engine::Clip> makeLocText(const LocLines& lines, double size, double width, double y,
                                          uint32_t color, bool bold, bool wrap);

// Page names, in the order of the settings page's buttons.
const std::array<std::string, 10>& helpPageNames();
// The page's name as the index and its title show it.
const LocLines& toolTitle(const std::string& page);
// One or two sentences of what the page teaches.
const LocLines& helpSentences(const std::string& page);
// The caption of a page's action button.
const LocLines& locateCaption(const std::string& page);

// Settings page pieces. The index is nominal 700 x 1300 around its centre, with
// the buttons "btnBurner" ... "btnRetorva" and, on the six tools a button brings
// out, a help mark "helpBurner" ... that opens the tool's help page.
std::shared_ptr<engine::Clip> makeSettingIndex();
constexpr double kIndexW = 700;
// The page background: nominal 1000 x 2000, its reference point at the bottom centre.
engine::NodePtr makeSettingBack();
constexpr double kSettingBackH = 2000;
// A close mark on a transparent 200 px square.
engine::NodePtr makeCloseMark();

// The help screen's background veil, nominal 1000 x 1500 around the centre.
engine::NodePtr makeHelpBack();
// A help page, nominal 1000 x 1500 around its centre: frame 1 is idle, the
// animation loops over frames 2 to the last. Pages with an action button carry
// "btnLocate".
std::shared_ptr<engine::Clip> makeHelpPage(const std::string& page);
constexpr int kHelpFrames = 110;
constexpr double kHelpPageW = 1000;

// The locator arrow, nominal 200 x 200, pointing left at rotation 0 of its child "arrow".
std::shared_ptr<engine::Clip> makeArrowIn();
constexpr double kArrowSize = 200;

}  // namespace mixora::art
