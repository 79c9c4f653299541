/*
 * Runs the settings panel: a background, an index of help buttons and a pill that toggles
 * recording. init lays these out and adds the pill, so it belongs before the first opening and
 * runs once. The index buttons and the pill report to press, which chooses the action from the
 * button's name. Open fades the panel in and out, and refreshes the pill each time it shows.
 */
#include "ui/Setting.h"

#include <algorithm>

#include "app/Loc.h"
#include "app/Session.h"
#include "app/Window.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "art/help/HelpArt.h"
#include "engine/Tween.h"
#include "sound/SoundBot.h"

namespace mixora {

using engine::PointerEvent;
using engine::PointerType;

namespace {
// The words name what a press will do, so stop is true while a recording runs. A language not
// listed gets English.
const char* recordWords(bool stop) {
  const std::string& lg = Loc::LG;
  if (lg == "zh") return stop ? "\u505c\u6b62\u5f55\u5236" : "\u5f55\u5236\u5b9e\u9a8c";
  if (lg == "tw") return stop ? "\u505c\u6b62\u9304\u88fd" : "\u9304\u88fd\u5be6\u9a57";
  if (lg == "jp") return stop ? "\u9332\u753b\u3092\u505c\u6b62" : "\u5b9f\u9a13\u3092\u9332\u753b";
  if (lg == "ko") return stop ? "\ub179\ud654 \uc911\uc9c0" : "\uc2e4\ud5d8 \ub179\ud654";
  return stop ? "Stop recording" : "Record the experiment";
}

// Pages whose "btn" button hands over a tool; for the rest that button shows the video, as "help"
// does.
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
  // Width first: the height below starts from the scaleX this leaves.
  back->setWidth(Window::getWidth());
  // As tall as the screen whatever its shape: a tall phone would see the icons above a
  // background stretched by the width alone.
  back->scaleY = std::max(back->scaleX, Window::getHeight() / art::kSettingBackH);
  // The panel's origin is mid-screen, so this puts the background's origin on the bottom edge.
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
  // Under the index: a pill that records the experiment, for handing it on.
  btnRecord = engine::make<engine::Node>("btnRecord");
  btnRecord->mouseChildren = false;
  auto label = engine::make<engine::Text>();
  label->name = "recordLabel";
  label->setAutoSize(engine::Text::AutoSize::Left);
  label->setSize(Window::getHeight(1.9));
  label->setColor(0xFFFFFF);
  label->alpha = 0.9;
  btnRecord->addChild(label);
  // Measured from mid-screen: the centre lies at 91.5 % H, and a pill 5.2 % high spans 88.9 to
  // 94.1.
  btnRecord->y = Window::getHeight(41.5);
  addChild(btnRecord);
  btnRecord->on(PointerType::Down, [this](PointerEvent&) { press("btnRecord"); });
  updateRecord();
}

void Setting::updateRecord() {
  if (!btnRecord) return;
  // The pill hides where the platform offers no recording, and during a replay.
  const bool can = static_cast<bool>(platform::current().toggleRecording) && !Session::replaying();
  btnRecord->visible = can;
  if (!can) return;
  const bool on = Session::isRecording();
  auto label = std::static_pointer_cast<engine::Text>(btnRecord->childByName("recordLabel"));
  label->setText(recordWords(on));
  const double h = Window::getHeight(5.2), dot = h * 0.16, gap = h * 0.35;
  // From the left: h/2, the dot, the gap, the label, h/2. With h = 100 that is 50 + 32 + 35 + text
  // + 50, so the label starts 117 in. When the 44 % minimum wins, the spare room falls on the
  // right.
  const double w = std::max(Window::getWidth(44), label->textWidth() + dot * 2 + gap + h);
  label->x = -w / 2 + h / 2 + dot * 2 + gap;
  label->y = -label->textHeight() / 2;
  engine::Graphics& g = btnRecord->graphics;
  // Without this, each refresh would draw over the previous pill.
  g.clear();
  g.beginFill(on ? 0x3A1518 : 0x161B22, 0.95);
  g.drawRoundRect(-w / 2, -h / 2, w, h, h);
  g.endFill();
  g.lineStyle(1, on ? 0xFF4D55 : 0xFFFFFF, on ? 0.6 : 0.16);
  g.drawRoundRect(-w / 2, -h / 2, w, h, h);
  g.lineStyle(0, 0, 0);
  // A red dot to start, a red square to stop.
  g.beginFill(0xFF4D55, 1);
  const double cx = -w / 2 + h / 2 + dot;
  if (on) {
    g.drawRect(cx - dot, -dot, dot * 2, dot * 2);
  } else {
    g.drawCircle(cx, 0, dot);
  }
  g.endFill();
}

// "btnLid" opens the tool and closes the panel; "helpLid" shows the video and leaves it open.
// Returns false for an unknown name.
bool Setting::press(const std::string& button) {
  // Tested first, because this name also starts with "btn" and would be looked up as a page.
  if (button == "btnRecord") {
    if (auto& toggle = platform::current().toggleRecording) toggle();
    Open(false);
    return true;
  }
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
    updateRecord();
    // A fade-out still running would keep lowering alpha and then hide the reopened panel.
    if (fade_) fade_->stop();
    fade_ = engine::Tween::to(self, &alpha, 0, 1, 0.15, engine::Ease::Linear);
    if (shell.hideBadge) shell.hideBadge();
    return;
  }
  // Closing twice plays no second sound or fade.
  if (!isOpen) return;
  isOpen = false;
  if (backListener_) back->off(backListener_);
  backListener_ = 0;
  if (fade_) fade_->stop();
  // The callback holds the panel weakly, so it does not itself keep it alive.
  std::weak_ptr<Setting> weak = self;
  fade_ = engine::Tween::to(self, &alpha, 1, 0, 0.15, engine::Ease::Linear, [weak] {
    if (auto s = weak.lock()) s->visible = false;
  });
  SoundBot::play("Au_Reagent_close_auto", 1);
}

}  // namespace mixora
