/*
 * Points one shared arrow at the screen edge where a tool is pulled in. showArrow records the tool
 * id and looks up a place in percent of the window; hideArrowFor compares against that id later.
 * The state is static, so every caller works on the same arrow until reset drops it.
 */
#include "ui/AirTool.h"

#include <map>

#include "app/Window.h"
#include "sound/SoundBot.h"

namespace mixora {

std::string AirTool::showingArrow;
std::shared_ptr<engine::Clip> AirTool::arrow;
std::function<void()> AirTool::closePages;

namespace {
struct Place {
  double x, y, rotation;  // % W, % H, degrees; the artwork points left at 0
};
const std::map<std::string, Place>& places() {
  static const std::map<std::string, Place> p = {
      {"mixora.burner", {94, 96, -180}}, {"mixora.cooler", {6, 96, 0}},
      {"mixora.lid", {94, 4, -180}},     {"mixora.filter", {6, 4, 0}},
      {"mixora.separator", {50, 4, 90}}, {"mixora.blender", {50, 96, -90}},
      {"mixora.meter", {94, 50, -180}},
  };
  return p;
}
}  // namespace

void AirTool::showArrow(const std::string& toolId) {
  showingArrow = toolId;
  auto it = places().find(toolId);
  if (arrow && it != places().end()) {
    arrow->x = Window::getWidth(it->second.x);
    arrow->y = Window::getHeight(it->second.y);
    // The burner's -180 turns the left-pointing artwork to the right, towards its edge at 94 % of
    // the width.
    if (auto a = arrow->childByName("arrow")) a->rotation = it->second.rotation;
    arrow->visible = true;
    arrow->gotoAndPlay(1);
  }
  // The sound and closePages run even when the id has no place or no clip is set.
  SoundBot::play("Au_Help_finish", 0.5);
  if (closePages) closePages();
}

void AirTool::hideArrow() {
  if (!arrow) return;
  arrow->visible = false;
  arrow->stop();
}

void AirTool::hideArrowFor(const std::string& toolId) {
  if (visible() && showingArrow == toolId) hideArrow();
}

void AirTool::reset() {
  showingArrow.clear();
  arrow = nullptr;
  closePages = nullptr;
}

}  // namespace mixora
