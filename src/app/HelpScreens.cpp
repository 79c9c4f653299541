// The settings page and the help pages over it: made in the app's language, laid out,
// and wired to what their buttons do (tools, pages, the locator arrow, the badge).
#include <functional>

#include "app/Loc.h"
#include "app/Saver.h"
#include "app/main.h"
#include "platform/Platform.h"
#include "tools/Blender.h"
#include "tools/Burner.h"
#include "tools/Cap.h"
#include "tools/Cooler.h"
#include "tools/Filter.h"
#include "tools/Separator.h"
#include "ui/AirTool.h"
#include "ui/InfoBox.h"
#include "ui/Library.h"
#include "ui/Setting.h"
#include "ui/VideoShow.h"

namespace mixora {

using engine::Clip;
using engine::Node;

// Has to run before makeLayers puts both screens into their slots and before layoutHelpScreens,
// which uses both pointers unchecked.
void main::makeHelpScreens() {
  MainSetting = engine::make<Setting>();
  MainVideo = engine::make<VideoShow>();
  // Every localized text of both screens shows the app's language.
  std::function<void(Node&)> turn = [&turn](Node& n) {
    // Loc::LG serves as the frame number, so the language is the one set at this moment. A node
    // with another name is left as it is, but its children are still searched.
    if (n.name == "movTxt")
      if (auto* c = dynamic_cast<Clip*>(&n)) c->gotoAndStop(Loc::LG);
    for (auto& k : n.children()) turn(*k);
  };
  turn(*MainSetting);
  turn(*MainVideo);
}

void main::layoutHelpScreens() {
  MainVideo->layout();
  MainVideo->visible = false;
  MainVideo->shell.setRunning = [this](bool r) { lab.Running = r; };
  MainVideo->shell.setFrameRate = [](int fps) {
    if (auto* rate = platform::current().frameRate) rate->set(fps);
  };
  MainVideo->shell.showArrow = [](const std::string& id) { AirTool::showArrow(id); };
  MainVideo->shell.openURL = [](const std::string& url) {
    if (platform::current().openURL) platform::current().openURL(url);
  };
  MainSetting->visible = false;
  MainSetting->init();
  MainSetting->shell.closeLibrary = [this] {
    if (lab.ReagentLibrary && lab.ReagentLibrary->isOpen) lab.ReagentLibrary->Open(false, true);
  };
  MainSetting->shell.openTool = [this](const std::string& page) { openTool(page); };
  MainSetting->shell.showVideo = [this](const std::string& page) { ShowVideo(page); };
  MainSetting->shell.hideBadge = [this] {
    auto badge = HelpIconIn ? HelpIconIn->childByName("iconNew") : nullptr;
    // Saved only while the badge still shows, so this test has to come before hiding it.
    // placeIcons reads the saved state and leaves the badge hidden in later runs.
    if (badge && badge->visible) Saver::SaveHelp();
    if (badge) badge->visible = false;
  };
}

std::vector<engine::Rect> main::nameKeepsClearOf() const {
  std::vector<engine::Rect> r;
  const auto& box = lab.MainInfoBox;
  // A box that is faded out or has no lines takes no room.
  if (box && box->visible && box->alpha > 0 && !box->lines().empty()) r.push_back(box->movBox->stageBounds());
  if (isWelcome == 0 && movWelcome && movWelcome->onStage()) {
    // Each visible part gives its own rectangle, so the gaps between them stay free; the bounds of
    // movWelcome as a whole would cover those too.
    for (auto& part : movWelcome->children())
      if (part->visible) r.push_back(part->stageBounds());
    if (LibraryMenuIcon) r.push_back(LibraryMenuIcon->stageBounds());
  }
  return r;
}

void main::ShowVideo(const std::string& page) {
  if (MainVideo) MainVideo->Show(page);
}

// Some page names differ from the member they open: Condensor opens MainCooler and Lid opens
// MainCap. A tool that is null fails its own test and matches no later one, so nothing happens, as
// with an unknown name.
void main::openTool(const std::string& page) {
  if (page == "Burner" && lab.MainBurner) lab.MainBurner->Open();
  else if (page == "Condensor" && lab.MainCooler) lab.MainCooler->Open();
  else if (page == "Lid" && lab.MainCap) lab.MainCap->Open();
  else if (page == "Filter" && lab.MainFilter) lab.MainFilter->Open();
  else if (page == "Separator" && lab.MainSeparator) lab.MainSeparator->Open();
  else if (page == "Blender" && lab.MainBlender) lab.MainBlender->Open();
}

}  // namespace mixora
