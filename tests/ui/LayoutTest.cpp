// Every screen the gallery shows, at three phone sizes in the five languages, read from
// the display tree: no text or panel over the icons at the top, cut by the screen's edge
// or over another text; no help page's hand over its words; no page that leaves part of
// the screen uncovered. Each frame of a help page's loop is read, each state of the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/Window.h"
#include "app/main.h"
#include "engine/Text.h"
#include "gallery/LayoutCheck.h"
#include "gallery/Scenes.h"
#include "support/Lab.h"
#include "ui/HeatCurve.h"
#include "ui/InfoBox.h"
#include "ui/MeterBox.h"

using namespace mixora;

namespace {

class LayoutCamera : public gallery::Camera {
 public:
  std::vector<std::string> faults;
  int states = 0, framesRead = 0;

  void shoot(headless::HeadlessApp& app, const std::string& group, const std::string& state) override {
    ++states;
    for (const std::string& f : gallery::checkLayout(app.stage())) faults.push_back(group + " / " + state + ": " + f);
    if (group == "meter") meterKeepsItsCurve(group + " / " + state);
    if (group == "infobox" && state.rfind("18", 0) == 0) boxWithinAThird(group + " / " + state);
  }
  void frame(headless::HeadlessApp& app, const std::string& group) override {
    ++framesRead;
    for (const std::string& f : gallery::checkLayout(app.stage())) {
      const std::string line = group + " / frame " + std::to_string(app.frame()) + ": " + f;
      // A fault that lasts is named once, at its first frame.
      if (std::none_of(faults.begin(), faults.end(), [&](const std::string& s) {
            return s.size() >= f.size() && s.compare(s.size() - f.size(), f.size(), f) == 0;
          }))
        faults.push_back(line);
    }
  }

 private:
  // Twelve lines under the icons, the curve over them with its range and span written.
  void meterKeepsItsCurve(const std::string& where) {
    const MeterBox& m = *main::instance->lab.MainMeter;
    const std::string& names = m.txtInfo2->text();
    if (std::count(names.begin(), names.end(), '\n') != 12) faults.push_back(where + ": not twelve lines: " + names);
    if (!m.curve || !m.curve->visible) {
      faults.push_back(where + ": the curve is not shown");
      return;
    }
    int labels = 0;
    for (auto& k : m.curve->children())
      if (auto t = std::dynamic_pointer_cast<engine::Text>(k); t && !t->text().empty() && !t->contentBounds().empty())
        ++labels;
    if (labels != 3) faults.push_back(where + ": the curve shows " + std::to_string(labels) + " of its 3 labels");
  }
  void boxWithinAThird(const std::string& where) {
    const InfoBox& box = *main::instance->lab.MainInfoBox;
    const double h = box.movBox->stageBounds().h;
    if (box.lines().size() < 2) faults.push_back(where + ": the full box shows fewer than two equations");
    if (h > Window::getHeight() * 0.34) {
      std::ostringstream s;
      s << where << ": the box is " << h << " px of " << Window::getHeight();
      faults.push_back(s.str());
    }
  }
};

using Param = std::tuple<std::string, std::string, std::string>;  // scene, size, language
struct Layout : ::testing::TestWithParam<Param> {};

TEST_P(Layout, EveryStateInItsPlace) {
  const auto& [scene, size, lang] = GetParam();
  gallery::Setup s;
  std::sscanf(size.c_str(), "%dx%d", &s.width, &s.height);
  s.lang = lang;
  s.storage = fresh::uniqueStorage("layout-" + scene + "-" + size + "-" + lang);
  LayoutCamera camera;
  {
    gallery::Director director(s, camera);
    for (const gallery::Scene& sc : gallery::scenes())
      if (sc.name == scene) sc.play(director);
  }
  EXPECT_GT(camera.states, 0);
  if (scene == "help") EXPECT_GT(camera.framesRead, 10 * 100);  // every frame of every page's loop
  std::string all;
  for (auto& f : camera.faults) all += "\n  " + f;
  EXPECT_TRUE(camera.faults.empty()) << camera.faults.size() << " out of place at " << size << " in " << lang << ":"
                                     << all;
}

std::string name(const ::testing::TestParamInfo<Param>& info) {
  std::string n = std::get<0>(info.param) + "_" + std::get<1>(info.param) + "_" + std::get<2>(info.param);
  return n;
}

INSTANTIATE_TEST_SUITE_P(
    ScreensSizesLanguages, Layout,
    ::testing::Combine(::testing::Values("library", "settings", "help", "meter", "infobox", "names", "startup"),
                       ::testing::Values("750x1334", "1170x2532", "1242x2208"),
                       ::testing::Values("en", "zh", "tw", "jp", "ko")),
    name);

}  // namespace
