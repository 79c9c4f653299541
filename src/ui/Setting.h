// The settings page: an index of the lab's tools over the vessel. A tool's button
// brings the tool out; the others (and each tool's help mark) open a help page.
// A press on the background closes it.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Clip.h"
#include "engine/Tween.h"

namespace mixora {

class Setting : public engine::Clip {
 public:
  Setting();

  struct Shell {
    std::function<void()> closeLibrary;                    // at once, without animation
    std::function<void(const std::string& page)> openTool;  // Burner, Lid, ... toggles that tool
    std::function<void(const std::string& page)> showVideo;
    std::function<void()> hideBadge;
  } shell;

  std::shared_ptr<engine::Clip> Animation;
  engine::NodePtr back, btnClose;
  engine::NodePtr btnRecord;  // records the experiment, or stops the recording
  bool isOpen = false;

  void init();
  void Open(bool show);
  // What a press on "btnBurner", "helpBurner", ... does; false for an unknown name.
  bool press(const std::string& button);
  // The record button's look for now: shown where the device can record, its words
  // saying what a press will do.
  void updateRecord();

 private:
  int backListener_ = 0;
  std::shared_ptr<engine::Tween> fade_;
};

}  // namespace mixora
