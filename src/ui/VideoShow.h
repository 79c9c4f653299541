// The help screen: one animated page at a time over the paused lab, at a lower
// frame rate. A press on its background closes it; a page's action button shows
// where its tool comes from, or opens the companion app's store page.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Clip.h"
#include "engine/Tween.h"

namespace mixora {

class VideoShow : public engine::Clip {
 public:
  static constexpr int kHelpRate = 25, kLabRate = 45;
  // The companion app's store page; none set hides the Retorva page's button.
  static std::string storeURL;

  VideoShow();

  struct Shell {
    std::function<void(bool)> setRunning;
    std::function<void(int fps)> setFrameRate;
    std::function<void(const std::string& toolId)> showArrow;
    std::function<void(const std::string& url)> openURL;
  } shell;

  engine::NodePtr back;
  std::map<std::string, std::shared_ptr<engine::Clip>> pages;
  bool isOpen = false;
  std::string page;  // the page shown, "" when none

  // Lays the screen out: at (50 % W, 52 % H), the back W x 150 % H, each page W wide.
  void layout();
  void Show(const std::string& name);
  void DisShow();
  // What a click on the shown page's action button does; false when it has none.
  bool locate();

 private:
  void showStoreButton();
  int backListener_ = 0;
  std::shared_ptr<engine::Tween> fade_;
};

}  // namespace mixora
