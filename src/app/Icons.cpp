// The icons at the top and bottom: the library, the settings page (with its "new"
// badge), the tiles' info and the Vivuro pairing; they fade while the liquid pours.
#include "app/ButtonMaker.h"
#include "app/Loc.h"
#include "app/Saver.h"
#include "app/Window.h"
#include "app/main.h"
#include "art/Art.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "link/VivUro.h"
#include "liquid/Liquid.h"
#include "sound/SoundBot.h"
#include "ui/Library.h"
#include "ui/Setting.h"

namespace mixora {

using engine::Ease;
using engine::Node;
using engine::NodePtr;
using engine::PointerEvent;
using engine::PointerType;
using engine::Tween;

namespace {
// Square icon of side s, centred on (x, y).
void placeSquare(Node& n, double s, double x, double y) {
  n.setWidth(s);
  n.setHeight(s);
  n.x = x;
  n.y = y;
}

void fade(const NodePtr& n, double to, double seconds) {
  Tween::to(n, &n->alpha, n->alpha, to, seconds, Ease::Linear);
}
}  // namespace

void main::placeIcons() {
  placeSquare(*LibraryMenuIcon, Window::getHeight(12), Window::getWidth(88), Window::getHeight(9));
  placeSquare(*HelpIconIn, Window::getHeight(10), Window::getWidth(12), Window::getHeight(9));
  HelpIconIn->gotoAndStop(1);
  HelpIconIn->alpha = 0.8;
  // The badge stays until the settings page has been opened once, in this run or before.
  if (auto badge = HelpIconIn->childByName("iconNew")) badge->visible = !Saver::LoadHelp();
  placeSquare(*InfoIconIn, Window::getHeight(10), Window::getWidth(88), Window::getHeight(94));
  InfoIconIn->gotoAndStop(1);
  InfoIconIn->alpha = 0.8;
  placeSquare(*VivUroIcon, Window::getHeight(10), Window::getWidth(50), Window::getHeight(9));
  VivUroIcon->mouseEnabled = VivUroIcon->mouseChildren = false;
  VivUroIcon->gotoAndStop(1);
  // After the icon has its size: the hidden line must not count in it.
  if (!VivUroIcon->childByName("nobody")) art::addNobodyNear(*VivUroIcon, Loc::LG);
  // The settings page's close mark stands where the help icon is.
  if (MainSetting) {
    const double s = Window::getHeight(10);
    MainSetting->btnClose->setWidth(s);
    MainSetting->btnClose->setHeight(s);
    MainSetting->btnClose->x = -Window::getWidth(38);
    MainSetting->btnClose->y = -Window::getHeight(41);
  }

  ButtonMaker::MakeButton(LibraryMenuIcon);
  ButtonMaker::MakeButton(HelpIconIn);
  ButtonMaker::MakeButton(InfoIconIn);
  LibraryMenuIcon->mouseChildren = HelpIconIn->mouseChildren = InfoIconIn->mouseChildren = false;
  LibraryMenuIcon->on(PointerType::Click, [this](PointerEvent&) { tapLibraryIcon(); });
  InfoIconIn->on(PointerType::Click, [this](PointerEvent&) { tapInfoIcon(); });
  HelpIconIn->on(PointerType::Click, [this](PointerEvent&) {
    if (MainSetting) MainSetting->Open(true);
  });
  VivUroIcon->on(PointerType::Click, [this](PointerEvent&) { tapVivuroIcon(); });
}

void main::tapInfoIcon() {
  if (!lab.ReagentLibrary) return;
  lab.ReagentLibrary->swapName();
  InfoIconIn->gotoAndStop(lab.ReagentLibrary->showingInfo);
}

void main::followPouring(bool pouring) {
  auto lib = LibraryMenuIcon, viv = VivUroIcon;
  if (!lib || !viv) return;
  if (pouring && lib->alpha == 1) {
    fade(lib, 0, 0.15);
    fade(viv, 0, 0.15);
  } else if (!pouring && lib->alpha == 0) {
    fade(lib, 1, 0.15);
    fade(viv, 1, 0.15);
  }
}

void main::tapVivuroIcon() {
  if (!VivUro::isPaired) return;
  VivUro::isMute = !VivUro::isMute;
  if (VivUro::isMute) SoundBot::play("Au_Discovery", 0.5);
  if (auto badge = std::dynamic_pointer_cast<engine::Clip>(VivUroIcon->childByName("mute")))
    badge->gotoAndStop(VivUro::isMute ? 2 : 1);
}

void main::updateVivuroIcon() {
  if (!VivUro::isOpen || !VivUroIcon) return;
  engine::Clip& viv = *VivUroIcon;
  // Connected and still alone after a while: say so, rather than wait without a word.
  if (VivUro::isConnected() && !VivUro::isPaired) {
    if (vivuroAloneSince_ < 0) vivuroAloneSince_ = engine::Timers::now();
  } else {
    vivuroAloneSince_ = -1;
  }
  if (auto nobody = viv.childByName("nobody"))
    nobody->visible = vivuroAloneSince_ >= 0 && engine::Timers::now() - vivuroAloneSince_ >= kNobodyNearMs;
  if (VivUro::isPaired && viv.currentFrame() == 1) {
    viv.play();  // runs to 11 and holds there
    viv.mouseEnabled = true;
    SoundBot::play("Au_Vivuro_paired", 0.5);
  } else if (!VivUro::isPaired && viv.currentFrame() == 11) {
    // Losing the partner clears the mute.
    VivUro::isMute = false;
    if (auto badge = std::dynamic_pointer_cast<engine::Clip>(viv.childByName("mute")))
      badge->gotoAndStop(1);
    viv.mouseEnabled = false;
    viv.play();  // on through the parting back to 1
    SoundBot::play("Au_Vivuro_unpaired", 0.5);
  }
}

void main::updateIcons() {
  updateVivuroIcon();
  if (isWelcome == 0) {
    HelpIconIn->visible = false;
    InfoIconIn->visible = false;
    return;
  }
  if (lab.MainLiquid) followPouring(lab.MainLiquid->isPouring);
  const bool libraryOpen = lab.ReagentLibrary && lab.ReagentLibrary->isOpen;
  LibraryMenuIcon->gotoAndStop(libraryOpen ? 2 : 1);
  HelpIconIn->visible = !libraryOpen;
  InfoIconIn->visible = libraryOpen;
  // Under the library's layer: while the library fades in it would show through.
  VivUroIcon->visible = !libraryOpen;
}

}  // namespace mixora
