// The words of the settings page and the help pages, in the five languages.
#include <map>

#include "art/Draw.h"
#include "art/help/HelpArt.h"

namespace mixora::art {

// Holds the page texts in tables keyed by page name and turns a set of five lines into a text
// clip. The order in kLanguageCodes ties it together: line i of every LocLines is in language i,
// and makeLocText labels frame i + 1 with that code. The lookups return references into
// function-local static tables, so nothing is copied and the result stays valid while the program
// runs. A caller fetches the lines, hands them to makeLocText, and changes language by moving the
// clip to another frame.
const std::array<const char*, 5> kLanguageCodes = {"en", "zh", "tw", "jp", "ko"};

// These names are lookup keys, not words for the screen. The text tables, the index grid and
// drawToolGlyph compare them letter by letter, so "Condensor" keeps its spelling here although its
// English title is "Cooler".
const std::array<std::string, 10>& helpPageNames() {
  static const std::array<std::string, 10> names = {"Burner", "Match",     "Lid",    "Vivuro", "Blender",
                                                    "Separator", "Condensor", "Filter", "Meter",  "Retorva"};
  return names;
}

namespace {
// Lives at namespace scope so that pick can return a reference to it after a failed lookup.
const LocLines kNone = {"", "", "", "", ""};

// Uses find because the table is const and an unknown page must not gain an entry. The result
// points into the table itself, so a table passed here has to outlive the caller's use of it; both
// callers pass a static one.
const LocLines& pick(const std::map<std::string, LocLines>& table, const std::string& page) {
  auto it = table.find(page);
  return it == table.end() ? kNone : it->second;
}
}  // namespace

// Besides the ten tools, the table's last entry holds the heading of the settings page.
const LocLines& toolTitle(const std::string& page) {
  static const std::map<std::string, LocLines> t = {
      {"Burner", {"Burner", "燃烧器", "燃燒器", "バーナー", "버너"}},
      {"Match", {"Flame", "火焰", "火焰", "炎", "불꽃"}},
      {"Lid", {"Lid", "盖子", "蓋子", "ふた", "뚜껑"}},
      {"Vivuro", {"Vivuro", "Vivuro", "Vivuro", "Vivuro", "Vivuro"}},
      {"Blender", {"Blender", "搅拌器", "攪拌器", "ブレンダー", "블렌더"}},
      {"Separator", {"Separator", "分隔板", "分隔板", "セパレーター", "분리판"}},
      {"Condensor", {"Cooler", "冷却器", "冷卻器", "クーラー", "냉각기"}},
      {"Filter", {"Filter", "过滤器", "過濾器", "フィルター", "필터"}},
      {"Meter", {"Meter", "测量仪", "測量儀", "メーター", "측정기"}},
      {"Retorva", {"Retorva", "Retorva", "Retorva", "Retorva", "Retorva"}},
      {"", {"Lab tools", "实验工具", "實驗工具", "実験ツール", "실험 도구"}},
  };
  return pick(t, page);
}

// Where an English sentence is split over two source lines, the adjacent literals join into one
// string. A comma between them would turn the five entries into six.
const LocLines& helpSentences(const std::string& page) {
  static const std::map<std::string, LocLines> t = {
      {"Burner",
       {"Drag in from the bottom-right edge to slide the burner under the vessel. It heats everything inside.",
        "从屏幕右下边缘向内拖动，把燃烧器推到容器下方。它会加热容器里的一切。",
        "從螢幕右下邊緣向內拖曳，把燃燒器推到容器下方。它會加熱容器裡的一切。",
        "画面の右下の端から内側へドラッグすると、バーナーが容器の下に入ります。中のものをすべて温めます。",
        "화면 오른쪽 아래 가장자리에서 안쪽으로 끌어 버너를 용기 아래에 넣으세요. 안에 있는 모든 것을 가열합니다."}},
      {"Match",
       {"Swipe quickly across an empty spot, like striking a match, and a flame lights under your finger. Lift "
        "your finger to put it out.",
        "像划火柴一样在空白处快速一划，手指下就会燃起火焰。松开手指即可熄灭。",
        "像劃火柴一樣在空白處快速一劃，手指下就會燃起火焰。放開手指即可熄滅。",
        "マッチを擦るように何もない所をすばやくなぞると、指の下に炎がともります。指を離すと消えます。",
        "성냥을 긋듯이 빈 곳을 빠르게 문지르면 손가락 아래에 불꽃이 켜집니다. 손가락을 떼면 꺼집니다."}},
      {"Lid",
       {"Flick in from the top-right edge to close the vessel. Nothing pours out and gases stay inside.",
        "从屏幕右上边缘向内轻扫，盖上容器。液体不会倒出，气体也留在里面。",
        "從螢幕右上邊緣向內輕掃，蓋上容器。液體不會倒出，氣體也留在裡面。",
        "画面の右上の端から内側へはじくと、容器にふたができます。何もこぼれず、気体も逃げません。",
        "화면 오른쪽 위 가장자리에서 안쪽으로 튕기면 용기가 닫힙니다. 아무것도 쏟아지지 않고 기체도 남습니다."}},
      {"Vivuro",
       {"Hold two phones running Mixora close together. Once they pair, tip one and its liquid pours into the "
        "other.",
        "让两部运行 Mixora 的手机靠近。配对后，倾斜其中一部，液体就会倒进另一部。",
        "讓兩支執行 Mixora 的手機靠近。配對後，傾斜其中一支，液體就會倒進另一支。",
        "Mixora を開いた2台のスマホを近づけましょう。ペアになったら片方を傾けると、液体がもう一方へ注がれます。",
        "Mixora를 실행한 휴대폰 두 대를 가까이 두세요. 연결되면 한쪽을 기울여 액체를 다른 쪽에 부을 수 있습니다."}},
      {"Blender",
       {"Drag up from the bottom edge to bring in the blade. It stirs the vessel and speeds up reactions.",
        "从屏幕底边向上拖动，放入搅拌刀片。它会搅动容器，加快反应。",
        "從螢幕底邊向上拖曳，放入攪拌刀片。它會攪動容器，加快反應。",
        "画面の下の端から上へドラッグすると刃が入ります。容器をかき混ぜ、反応を速めます。",
        "화면 아래 가장자리에서 위로 끌어 날을 넣으세요. 용기를 저어 반응을 빠르게 합니다."}},
      {"Separator",
       {"Drag down from the top edge to lay in the separator plate. Solids rise and gather under it.",
        "从屏幕顶边向下拖动，放入分隔板。固体会上浮，聚集在板下。",
        "從螢幕頂邊向下拖曳，放入分隔板。固體會上浮，聚集在板下。",
        "画面の上の端から下へドラッグすると仕切り板が入ります。固体が浮き上がり、板の下に集まります。",
        "화면 위 가장자리에서 아래로 끌어 분리판을 넣으세요. 고체가 떠올라 판 아래에 모입니다."}},
      {"Condensor",
       {"Drag in from the bottom-left edge to slide the cooler under the vessel. It chills the contents until "
        "they freeze.",
        "从屏幕左下边缘向内拖动，把冷却器推到容器下方。它会让内容物降温直至冻结。",
        "從螢幕左下邊緣向內拖曳，把冷卻器推到容器下方。它會讓內容物降溫直到結凍。",
        "画面の左下の端から内側へドラッグすると、クーラーが容器の下に入ります。中身を凍るまで冷やします。",
        "화면 왼쪽 아래 가장자리에서 안쪽으로 끌어 냉각기를 용기 아래에 넣으세요. 내용물이 얼 때까지 식힙니다."}},
      {"Filter",
       {"Flick in from the top-left edge to lay the filter over the vessel. Turn it over: the liquid trickles "
        "out, the solids stay.",
        "从屏幕左上边缘向内轻扫，把过滤器盖在容器上。翻转容器，液体慢慢流出，固体留下。",
        "從螢幕左上邊緣向內輕掃，把過濾器蓋在容器上。翻轉容器，液體慢慢流出，固體留下。",
        "画面の左上の端から内側へはじくと、フィルターが容器にかかります。逆さにすると液体だけが少しずつ出て、固体は残ります。",
        "화면 왼쪽 위 가장자리에서 안쪽으로 튕겨 필터를 덮으세요. 뒤집으면 액체만 조금씩 흘러나오고 고체는 남습니다."}},
      {"Meter",
       {"Drag in from the right edge to pull out the meter. It lists every substance with its amount and "
        "temperature.",
        "从屏幕右边缘向内拖动，拉出测量仪。它会列出每种物质的用量和温度。",
        "從螢幕右邊緣向內拖曳，拉出測量儀。它會列出每種物質的用量和溫度。",
        "画面の右の端から内側へドラッグするとメーターが出てきます。すべての物質の量と温度がわかります。",
        "화면 오른쪽 가장자리에서 안쪽으로 끌어 측정기를 꺼내세요. 모든 물질의 양과 온도를 보여 줍니다."}},
      {"Retorva",
       {"Retorva is our companion app. Find it in the store and keep exploring.",
        "Retorva 是我们的姊妹应用。在应用商店找到它，继续探索吧。",
        "Retorva 是我們的姊妹應用程式。在商店找到它，繼續探索吧。",
        "Retorva は Mixora の姉妹アプリです。ストアで見つけて、もっと探究しましょう。",
        "Retorva는 Mixora의 자매 앱입니다. 스토어에서 찾아 계속 탐구해 보세요."}},
  };
  return pick(t, page);
}

// Any page but Retorva gets the first caption, even a name the tables don't know, so unlike the
// two lookups above this one never yields blank lines.
const LocLines& locateCaption(const std::string& page) {
  static const LocLines show = {"Show me where", "告诉我在哪里", "告訴我在哪裡", "場所を見る", "위치 보기"};
  static const LocLines store = {"Open the store", "打开应用商店", "打開商店", "ストアを開く", "스토어 열기"};
  return page == "Retorva" ? store : show;
}

// The text is centred on x = 0 within width, and y is its vertical middle rather than its top.
std::shared_ptr<engine::Clip> makeLocText(const LocLines& lines, double size, double width, double y,
                                          uint32_t color, bool bold, bool wrap) {
  auto clip = engine::make<engine::Clip>(5);
  clip->name = "movTxt";
  // Presses pass through the words to whatever lies beneath, such as the tile a title sits on.
  clip->mouseEnabled = clip->mouseChildren = false;
  // Frames count from 1 and the codes from 0, so "en" labels frame 1 and "ko" frame 5.
  for (int i = 0; i < 5; ++i) clip->addLabel(kLanguageCodes[i], i + 1);
  auto text = engine::make<engine::Text>();
  text->setSize(size);
  text->setColor(color);
  text->setBold(bold);
  text->setMultiline(wrap);
  text->setWordWrap(wrap);
  // Extra space between lines matters only for wrapped text: at size 30 it is 9.
  text->setLeading(wrap ? size * 0.3 : 0);
  text->setAlign(platform::TextBlock::Center);
  text->mouseEnabled = false;
  clip->addChild(text);
  // The painter keeps its own copy of the lines and a share in the text node, so it doesn't depend
  // on the caller's arguments still existing when a frame is painted later.
  clip->setPainter([text, lines, width, y](engine::Clip&, int f) {
    // The width has to be set before measuring, since it decides where the text wraps. The height
    // starts at 0 and is filled in once the new text can be measured.
    text->setFieldSize(width, 0);
    text->setText(lines[f - 1]);
    text->setFieldSize(width, text->textHeight());
    text->x = -width / 2;
    // Worked out again on each paint because languages wrap to different heights. With y = 64 and
    // a text 40 high, the top lands at 44.
    text->y = y - text->textHeight() / 2;
  });
  return clip;
}

}  // namespace mixora::art
