// The burner and its shared strip. Burner and cooler are two-page strips along
// the bottom edge: one page hides the tool below the screen, the other shows it.
// Pulled fully in, a tool switches on (its light fades in) and the frame loop
// applies its heat; on the way it lifts the drawn vessel a little.
#pragma once
#include <memory>

#include "sound/SlideSwipe.h"
#include "ui/ScrollerContainer.h"

namespace mixora {

struct Lab;

namespace engine {
class Tween;
}

class BottomStrip : public ScrollerContainer {
 public:
  // The lab the tool works on; none for a bare tool.
  Lab* lab = nullptr;
  static constexpr double kLift = 1.7;       // % of H the vessel rises with a tool fully in
  static constexpr double kLineHeight = 7.4;  // % of H

  int isOpen = 0;
  engine::NodePtr line, light, grab;
  double swipeStep = 0;
  SlideSwipe swipe;  // one swish per slide
  // The other bottom tool, hidden while this one is in.
  std::weak_ptr<BottomStrip> partner;

  // Animates the strip in or out (toggles), calling the content hook at every step.
  void Open();
  // Lifts the liquid, the lumps, the bottom corners and the blender's blade to y = -amount.
  void liftVessel(double amount) const;
  // Strip offset with the tool fully in, and out of sight.
  virtual double inOffset() const = 0;
  virtual double outOffset() const = 0;

 protected:
  explicit BottomStrip(const char* name);
  // Puts the pictures on the page starting at pageX and the grab area as press target.
  void build(engine::NodePtr lineArt, engine::NodePtr lightArt, double pageX);
  void swipeSound();
  void switchOn(const char* name);
  void switchOff();

 private:
  std::shared_ptr<engine::Tween> fade_, open_;
};

class Burner : public BottomStrip {
 public:
  static constexpr double HEAT = 5;
  Burner();
  void draw();
  void updateContent() override;
  double inOffset() const override;
  double outOffset() const override { return 0; }
};

}  // namespace mixora
