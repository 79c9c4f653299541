#include "ui/Setting.h"

#include "app/Window.h"
#include "art/help/HelpArt.h"
#include "engine/Tween.h"
#include "sound/SoundBot.h"

namespace mixora {

using engine::PointerEvent;
using engine::PointerType;

namespace {
bool bringsOut(const std::string& page) {
  return page == "Burner" || page == "Lid" || page == "Blender" || page == "Separator" ||
         page == "Condensor" || page == "Filter";
}
}  // namespace

Setting::Setting() : engine::Clip(1) {
  name = "MainSetting";
  back = art::makeSettingBack();
  Animation = art::makeSettingIndex();
  btnClose = art::makeCloseMark();
  addChild(back);
  addChild(Animation);
  addChild(btnClose);
}

void Setting::init() {
  x = Window::getWidth(50);
  y = Window::getHeight(50);
  // The close mark only shows where to press: the press goes through to the background.
  btnClose->mouseEnabled = btnClose->mouseChildren = false;
  back->setWidth(Window::getWidth());
  back->scaleY = back->scaleX;
  back->y = Window::getHeight(50);
  Animation->scaleX = Animation->scaleY = Window::getWidth(70) / art::kIndexW;
  for (const std::string& page : art::helpPageNames()) {
    for (const std::string prefix : {"btn", "help"}) {
      auto b = Animation->childByName(prefix + page);
      if (!b) continue;
      b->mouseChildren = false;
      std::string button = prefix + page;
      b->on(PointerType::Down, [this, button](PointerEvent&) { press(button); });
    }
  }
}

bool Setting::press(const std::string& button) {
  const bool help = button.rfind("help", 0) == 0;
  if (!help && button.rfind("btn", 0) != 0) return false;
  const std::string page = button.substr(help ? 4 : 3);
  bool known = false;
  for (auto& p : art::helpPageNames()) known = known || p == page;
  if (!known) return false;
  if (!help && bringsOut(page)) {
    if (shell.openTool) shell.openTool(page);
    Open(false);
  } else if (shell.showVideo) {
    shell.showVideo(page);
  }
  return true;
}

void Setting::Open(bool show) {
  auto self = std::static_pointer_cast<Setting>(shared_from_this());
  if (show) {
    if (shell.closeLibrary) shell.closeLibrary();
    SoundBot::play("Au_Reagent_close_auto", 1);
    if (!backListener_)
      backListener_ = back->on(PointerType::Down, [this](PointerEvent&) { Open(false); });
    isOpen = true;
    visible = true;
    if (fade_) fade_->stop();
    fade_ = engine::Tween::to(self, &alpha, 0, 1, 0.15, engine::Ease::Linear);
    if (shell.hideBadge) shell.hideBadge();
    return;
  }
  if (!isOpen) return;
  isOpen = false;
  if (backListener_) back->off(backListener_);
  backListener_ = 0;
  if (fade_) fade_->stop();
  std::weak_ptr<Setting> weak = self;
  fade_ = engine::Tween::to(self, &alpha, 1, 0, 0.15, engine::Ease::Linear, [weak] {
    if (auto s = weak.lock()) s->visible = false;
  });
  SoundBot::play("Au_Reagent_close_auto", 1);
}

}  // namespace mixora
