#include "ui/NameDisplay.h"

#include <algorithm>
#include <map>

#include "app/Delayer.h"
#include "app/Loc.h"
#include "app/Window.h"
#include "engine/Tween.h"

namespace mixora {

NameDisplay::NameDisplay() : engine::Clip(1) {
  name = "MainNameDisplay";
  txt = std::make_shared<engine::Text>();
  txt->name = "txt";
  addChild(txt);
  mouseEnabled = false;
  mouseChildren = false;
}

void NameDisplay::init() {
  // 30 % W wide; the text's size follows the width so the name keeps its proportions.
  double w = Window::getWidth(30);
  txt->setSize(w * 0.22);
  txt->setBold(true);
  txt->setLetterSpacing(w * 0.012);
  txt->setMultiline(false);
  txt->setAlign(platform::TextBlock::Center);
  txt->setAutoSize(engine::Text::AutoSize::Center);
  txt->setColor(0xFFFFFF);
  txt->setFieldSize(w, w * 0.3);
  txt->x = -w / 2;
  // Half the field's height of 0.3 w, which centres the field on this node's origin.
  txt->y = -w * 0.15;
  txt->alpha = 0.8;
  alpha = 0;
}

std::string NameDisplay::localized(const std::string& english) {
  // en, zh (Simplified), tw (Traditional), jp, ko
  static const std::map<std::string, std::map<std::string, std::string>> names = {
      {"Burner", {{"zh", "燃烧器"}, {"tw", "燃燒器"}, {"jp", "バーナー"}, {"ko", "버너"}}},
      {"Cooler", {{"zh", "冷却器"}, {"tw", "冷卻器"}, {"jp", "クーラー"}, {"ko", "냉각기"}}},
      {"Lid", {{"zh", "盖子"}, {"tw", "蓋子"}, {"jp", "ふた"}, {"ko", "뚜껑"}}},
      {"Filter", {{"zh", "过滤器"}, {"tw", "過濾器"}, {"jp", "フィルター"}, {"ko", "필터"}}},
      {"Separator", {{"zh", "分隔板"}, {"tw", "分隔板"}, {"jp", "セパレーター"}, {"ko", "분리판"}}},
      {"Blender", {{"zh", "搅拌器"}, {"tw", "攪拌器"}, {"jp", "ブレンダー"}, {"ko", "블렌더"}}},
  };
  // An unlisted name, or a language without an entry such as English, falls back to the text
  // passed in.
  auto it = names.find(english);
  if (it == names.end()) return english;
  auto jt = it->second.find(Loc::LG);
  return jt == it->second.end() ? english : jt->second;
}

void NameDisplay::place(const std::vector<engine::Rect>& clear) {
  const double half = -txt->y, gap = Window::getHeight(1.5);
  // The words' own width, about the middle of the screen.
  const double w = txt->textWidth(), left = x - w / 2, right = x + w / 2;
  auto meets = [&](double at) {
    for (const engine::Rect& r : clear)
      if (!r.empty() && r.x < right + gap && r.right() > left - gap && r.y < at + half + gap && r.bottom() > at - half - gap)
        return &r;
    return static_cast<const engine::Rect*>(nullptr);
  };
  double at = Window::getHeight(50);
  for (int i = 0; i < 8; ++i) {
    const engine::Rect* r = meets(at);
    if (!r) break;
    at = r->bottom() + gap + half;
  }
  if (at + half > Window::getHeight(88)) {
    // No room under them: as near over the middle as they leave free.
    at = Window::getHeight(50);
    for (int i = 0; i < 8; ++i) {
      const engine::Rect* r = meets(at);
      if (!r) break;
      at = r->y - gap - half;
    }
  }
  y = at;
}

void NameDisplay::Show(const std::string& text) {
  txt->setText(localized(text));
  place(clearOf ? clearOf() : std::vector<engine::Rect>{});
  engine::Tween::to(shared_from_this(), &alpha, alpha, 1, 0.2, engine::Ease::Linear);
  // A second name within the 20 frames keeps the first timer: it fades out sooner.
  std::weak_ptr<engine::Node> self = shared_from_this();
  Delayer::delayedFunctionCall(
      "namedisplay", 20,
      [self](const TimerEvent&) {
        if (auto s = self.lock()) engine::Tween::to(s, &s->alpha, s->alpha, 0, 0.3, engine::Ease::Linear);
      },
      false);
}

}  // namespace mixora
