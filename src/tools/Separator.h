// The separator: a plate pulled down from the top edge. In place it closes the vessel
// like the lid (it sets the lid's `isLock`), switches the top wall on and turns the
// lumps' gravity round (`isOpen`), so they rise and gather under it.
#pragma once
#include <memory>

#include "ui/SlideInContainer.h"

namespace mixora {

struct Lab;

namespace engine {
class Tween;
}
class Cap;

class Separator : public SlideInContainer {
 public:
  // The lab the tool works on; none for a bare tool.
  Lab* lab = nullptr;
  Separator() { name = "MainSeparator"; }
  ~Separator() override;

  bool isLock = false;  // in place: the vessel is closed
  bool isOpen = false;  // anti-gravity is on
  engine::NodePtr lid;
  std::weak_ptr<Cap> cap;
  std::weak_ptr<engine::Node> filter;

  // The plate; call after setDiv and before init.
  void draw();
  // Toggles with a 1 s ease-out.
  void Open();
  void updateContent() override;
  void teardown();
  // The top wall's height for the burner's strip offset and the plate's position.
  double wallHeight() const;

 private:
  std::shared_ptr<engine::Tween> open_;
  engine::Stage* stage_ = nullptr;
  int frameHook_ = 0;
};

}  // namespace mixora
