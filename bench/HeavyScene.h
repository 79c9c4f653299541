// The benchmarks' heavy scene: 150 mL of a tinted liquid, bubbles and smoke puffs kept
// topped up, inert lumps on the floor, equations in the info box, a coloured gas veil
// and the struck flame held above the liquid.
#pragma once
#include <memory>
#include <string>

#include "headless/HeadlessApp.h"

namespace mixora::bench {

struct HeavyScene {
  int width = 1170, height = 2532;
  int lumps = 100;
  unsigned bubbles = 200, puffs = 80;
  int equations = 6;
  bool veil = true, flame = true;
};

class HeavyApp {
 public:
  explicit HeavyApp(const HeavyScene& s);
  ~HeavyApp();
  // Brings bubbles and puffs back to the scene's counts (they rise, pop and fade).
  void topUp();
  // Runs one frame (update and render) after topping up.
  void frame();
  int livingLumps() const;
  headless::HeadlessApp& app() { return *app_; }

 private:
  HeavyScene s_;
  std::string storage_;
  std::unique_ptr<headless::HeadlessApp> app_;
};

}  // namespace mixora::bench
