// The logo under every layer at start, and the welcome screen of the first start: the
// library icon rises to the middle and the welcome picture fades in.
#include "app/Delayer.h"
#include "app/Saver.h"
#include "app/Window.h"
#include "app/main.h"
#include "art/Art.h"
#include "engine/Tween.h"
#include "liquid/Liquid.h"
#include "matter/LumpRegistry.h"
#include "sound/SoundBot.h"
#include "ui/InfoBox.h"
#include "ui/Library.h"
#include "ui/Setting.h"
#include "ui/VideoShow.h"

namespace mixora {

using engine::Clip;
using engine::Ease;
using engine::Tween;

void main::makeLogo() {
  logo = art::makeLogo();
  logo->name = "logo";
  logo->setWidth(Window::getWidth(30));
  logo->scaleY = logo->scaleX;
  logo->x = Window::getWidth(50);
  // Where the welcome picture comes in, which it hands over to without a black spell.
  logo->y = Window::getHeight(42);
  logo->alpha = 1;
  logo->mouseEnabled = logo->mouseChildren = false;
  logo->setScript(107, [](Clip& c) {
    c.stop();
    c.visible = false;
  });
  stage_.addChild(logo);
  logo->gotoAndPlay(1);
}

void main::updateLogo() {
  if (!logo || !logo->visible || logo->alpha < 1) return;
  // Under every layer it would show through the equations' glass, the library, a page.
  const bool content = (lab.MainInfoBox && lab.MainInfoBox->visible) ||
                       (lab.ReagentLibrary && lab.ReagentLibrary->visibleNow()) ||
                       (lab.MainLiquid && lab.MainLiquid->realVolume > 0) ||
                       (lab.MassPlace && lab.MassPlace->numChildren() > 0) ||
                       (MainSetting && MainSetting->visible) || (MainVideo && MainVideo->visible);
  if (!content) return;
  auto l = logo;
  Tween::to(l, &l->alpha, 1, 0, 0.25, Ease::Linear, [l] {
    l->stop();
    l->visible = false;
  });
}

void main::startWelcome() {
  stage_.addChild(movWelcome);
  isWelcome = 0;
  movWelcome->alpha = 0;
  movWelcome->mouseEnabled = false;
  movWelcome->setWidth(Window::getWidth(75));
  movWelcome->scaleY = movWelcome->scaleX;
  movWelcome->x = Window::getWidth(50);
  movWelcome->y = Window::getHeight(44);
  movWelcome->gotoAndPlay(1);
  if (lab.MainLiquid) lab.MainLiquid->removeAllChem();
  if (lab.lumps) lab.lumps->removeAllMass();
  if (lab.MainInfoBox) lab.MainInfoBox->Clear();

  LibraryMenuIcon->x = Window::getWidth(50);
  LibraryMenuIcon->y = Window::getHeight(120);
  LibraryMenuIcon->alpha = 1;
  LibraryMenuIcon->gotoAndStop(1);
  Delayer::delayedFunctionCall("start", 1000, [this](const TimerEvent&) {
    auto icon = LibraryMenuIcon;
    if (!icon) return;
    Tween::to(icon, &icon->y, icon->y, Window::getHeight(60), 0.7, Ease::QuadOut);
    Delayer::delayedFunctionCall("start1", 1200, [this](const TimerEvent&) {
      if (!movWelcome) return;
      Tween::to(movWelcome, &movWelcome->alpha, 0, 1, 0.1, Ease::Linear);
      SoundBot::play("Au_Begin", 1);
      // Once shown, the flask and the name begin the lab as the library icon does.
      movWelcome->mouseEnabled = true;
    });
  });
}

// On the welcome screen the icon goes to its corner and opens the library.
void main::tapLibraryIcon() {
  if (isWelcome == 0) {
    SoundBot::play("Au_Reagent_close_auto", 1);
    auto icon = LibraryMenuIcon;
    Tween::to(icon, &icon->x, icon->x, Window::getWidth(88), 0.6, Ease::QuadInOut);
    Tween::to(icon, &icon->y, icon->y, Window::getHeight(9), 0.6, Ease::QuadInOut);
    Saver::SaveBegin();
    movWelcome->removeFromParent();
    isWelcome = 2;
    if (lab.ReagentLibrary) lab.ReagentLibrary->Open(true);
    return;
  }
  if (lab.ReagentLibrary) lab.ReagentLibrary->Open(!lab.ReagentLibrary->isOpen);
}

}  // namespace mixora
