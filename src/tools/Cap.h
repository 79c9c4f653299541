// The lid: a two-page strip along the top edge, flicked in from the right. It counts
// as on only at offset exactly -W; then the vessel is closed (`isLock`), the top wall
// of the physics world is on, and the filter and the separator are hidden.
#pragma once
#include <functional>
#include <memory>

#include "ui/ScrollerContainer.h"

namespace mixora {

struct Lab;

namespace engine {
class Tween;
}

// What the vessel tools reach in the physics world and the burner. The shell
// connects them once those exist; an empty one does nothing (reads 0).
struct VesselWorld {
  static std::function<void(bool open)> OpenUp;  // true: top wall off
  static std::function<void(double y)> MoveUp;   // top wall height in px
  static std::function<void(bool on)> SetAntiG;
  static std::function<void(double x, double y)> Blend;  // the blade's push point
  static std::function<double()> burnerOffset;           // the burner strip's x
  static void openUp(bool open) {
    if (OpenUp) OpenUp(open);
  }
  static void reset();
};

class Cap : public ScrollerContainer {
 public:
  // The lab the tool works on; none for a bare tool.
  Lab* lab = nullptr;
  Cap() { name = "MainCap"; }
  ~Cap() override;

  bool isLock = false;
  engine::NodePtr lidPicture, grab;
  // Hidden while the lid is on.
  std::weak_ptr<engine::Node> filter, separator;

  // The grab area and the picture; the strip starts fully transparent.
  void draw();
  // Toggles with a 1 s ease-out to the other end.
  void Open();
  void updateContent() override;
  void teardown();

 private:
  std::shared_ptr<engine::Tween> open_;
};

}  // namespace mixora
