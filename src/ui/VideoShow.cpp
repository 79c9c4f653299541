/*
 * Builds all help pages once and then switches between them by visibility. Show() pauses the lab,
 * plays one page and lowers the frame rate; DisShow() undoes this and hides the pages after a
 * fade. The shell callbacks are optional, and each is tested before its call. isOpen changes at
 * once, ahead of the fade, so it tells the logical state and not what is still visible.
 */
#include "ui/VideoShow.h"

#include "app/Window.h"
#include "art/help/HelpArt.h"
#include "engine/Tween.h"

namespace mixora {

using engine::PointerEvent;
using engine::PointerType;

std::string VideoShow::storeURL;

namespace {
// The tool each page's action button points at.
const std::map<std::string, std::string>& toolIds() {
  // Keys are page names, which can differ from the id: "Condensor" gives "mixora.cooler". Retorva
  // is absent because locate() handles it before the lookup.
  static const std::map<std::string, std::string> m = {
      {"Burner", "mixora.burner"}, {"Lid", "mixora.lid"},          {"Blender", "mixora.blender"},
      {"Separator", "mixora.separator"}, {"Condensor", "mixora.cooler"}, {"Filter", "mixora.filter"},
      {"Meter", "mixora.meter"},
  };
  return m;
}
}  // namespace

VideoShow::VideoShow() : engine::Clip(1) {
  name = "MainVideo";
  back = art::makeHelpBack();
  // Added before the pages so that it lies beneath them.
  addChild(back);
  for (const std::string& p : art::helpPageNames()) {
    auto clip = art::makeHelpPage(p);
    clip->gotoAndStop(1);
    clip->visible = false;
    pages[p] = clip;
    addChild(clip);
    if (auto btn = clip->childByName("btnLocate"))
      btn->on(PointerType::Click, [this](PointerEvent&) { locate(); });
  }
}

void VideoShow::layout() {
  x = Window::getWidth(50);
  y = Window::getHeight(52);
  back->setWidth(Window::getWidth());
  back->setHeight(Window::getHeight(150));
  // By the nominal width: a page's drawn bounds change as it plays.
  for (auto& [n, clip] : pages) clip->scaleX = clip->scaleY = Window::getWidth() / art::kHelpPageW;
  showStoreButton();
}

// Run by both layout() and Show(), so a storeURL set after construction still takes effect. One of
// the two hints is shown, never both.
void VideoShow::showStoreButton() {
  // Without a store address there is nowhere to send the user.
  auto& page = *pages.at("Retorva");
  const bool has = !storeURL.empty();
  if (auto btn = page.childByName("btnLocate")) btn->visible = has;
  if (auto h = page.childByName("hintBeside")) h->visible = has;
  if (auto h = page.childByName("hintAny")) h->visible = !has;
}

void VideoShow::Show(const std::string& name) {
  if (shell.setRunning) shell.setRunning(false);
  visible = true;
  isOpen = true;
  auto self = shared_from_this();
  if (fade_) fade_->stop();
  fade_ = engine::Tween::to(self, &alpha, 0, 1, 0.2, engine::Ease::Linear);
  // Stays empty if no page has the given name, and locate() then returns false.
  page.clear();
  for (auto& [n, clip] : pages) {
    clip->visible = n == name;
    if (n == name) {
      page = n;
      clip->gotoAndPlay(2);
    } else {
      clip->stop();
    }
  }
  showStoreButton();
  if (shell.setFrameRate) shell.setFrameRate(kHelpRate);
  // The guard keeps a single listener when Show() switches pages on an open screen.
  if (!backListener_) backListener_ = back->on(PointerType::Down, [this](PointerEvent&) { DisShow(); });
}

void VideoShow::DisShow() {
  if (!isOpen) return;
  isOpen = false;
  if (shell.setRunning) shell.setRunning(true);
  if (backListener_) back->off(backListener_);
  backListener_ = 0;
  // A weak pointer, because the tween is itself held by this object and a strong one could keep
  // both alive.
  std::weak_ptr<VideoShow> weak = std::static_pointer_cast<VideoShow>(shared_from_this());
  if (fade_) fade_->stop();
  fade_ = engine::Tween::to(shared_from_this(), &alpha, 1, 0, 0.2, engine::Ease::Linear, [weak] {
    auto s = weak.lock();
    // A Show() during the fade sets isOpen again, and the pages must then stay visible.
    if (!s || s->isOpen) return;
    for (auto& [n, clip] : s->pages) clip->visible = false;
    s->visible = false;
  });
  for (auto& [n, clip] : pages) clip->stop();
  page.clear();
  if (shell.setFrameRate) shell.setFrameRate(kLabRate);
}

bool VideoShow::locate() {
  if (!isOpen || page.empty()) return false;
  if (page == "Retorva") {
    if (storeURL.empty()) return false;
    if (shell.openURL) shell.openURL(storeURL);
    return true;
  }
  auto it = toolIds().find(page);
  if (it == toolIds().end()) return false;
  if (shell.showArrow) shell.showArrow(it->second);
  return true;
}

}  // namespace mixora
