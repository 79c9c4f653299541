#include "tools/Separator.h"

#include <algorithm>

#include <cmath>

#include "lab/Lab.h"
#include "app/Window.h"
#include "art/tools/vessel/VesselArt.h"
#include "engine/Stage.h"
#include "engine/Tween.h"
#include "sound/SoundBot.h"
#include "tools/Cap.h"
#include "ui/NameDisplay.h"
#include "ui/AirTool.h"

namespace mixora {

Separator::~Separator() { teardown(); }

void Separator::teardown() {
  if (open_) open_->stop();
  open_.reset();
  if (stage_ && frameHook_) engine::Stage::removeHook(stage_, frameHook_);
  frameHook_ = 0;
  stage_ = nullptr;
  detach();
}

void Separator::draw() {
  lid = art::makeSeparatorPlate(Window::getWidth(), Window::getHeight(8.4));
  lid->x = Window::getWidth(50);
  addChild(lid);
}

void Separator::Open() {
  if (open_) open_->stop();
  const double to = isOpen ? -Window::getHeight(10) : 0;
  auto self = std::static_pointer_cast<Separator>(shared_from_this());
  open_ = engine::Tween::to(self, &y, y, to, 1, engine::Ease::QuadOut, {},
                            [this](double) { updateContent(); });
  // Brought in by the button, it must still follow the burner's lift every frame.
  if (!frameHook_ && stage()) {
    stage_ = stage();
    frameHook_ = stage_->addFrameHook([this] { updateContent(); });
  }
}

double Separator::wallHeight() const {
  const double W = Window::getWidth();
  const double burner = VesselWorld::burnerOffset ? VesselWorld::burnerOffset() : 0;
  double a = Window::getHeight(1.7) * std::fabs(burner + W) / W;
  // The wall follows the plate down past its place, never up out of the screen.
  if (isLock) a += std::max(0.0, y);
  return a;
}

void Separator::updateContent() {
  // This hook keeps running once the plate has been used; only a plate on the move is in use.
  if (dragging || (open_ && open_->running())) AirTool::hideArrowFor("mixora.separator");
  const double parked = -Window::getHeight(10);
  auto setLid = [this](bool locked) {
    if (auto c = cap.lock()) {
      c->isLock = locked;
      c->visible = !locked;
    }
    if (auto f = filter.lock()) f->visible = !locked;
  };
  if (y == 0 && !isLock) {
    if (lab && lab->MainNameDisplay) lab->MainNameDisplay->Show("Separator");
    SoundBot::play("Au_CapOn", 0.6);
    SoundBot::play("Au_AntiG", 1);
    isLock = true;
    isOpen = true;
    VesselWorld::openUp(false);
    setLid(true);
  } else if (y == parked && isLock) {
    SoundBot::play("Au_CapOff", 0.6);
    isLock = false;
    isOpen = false;
    VesselWorld::openUp(true);
    setLid(false);
  } else if (y > 0) {
    // Held past its place: the lumps drop back while the finger holds it.
    isOpen = false;
  } else if (y < 0 && isLock) {
    // On its way out: the lumps drop back at once, rather than ride the top wall up
    // and out of the vessel.
    isOpen = false;
  } else if (y == 0 && isLock && !isOpen && !dragging) {
    // Let go and settled back in its place: the lumps rise again.
    isOpen = true;
  }
  if (VesselWorld::MoveUp) VesselWorld::MoveUp(wallHeight());
  if (VesselWorld::SetAntiG) VesselWorld::SetAntiG(isOpen);
  if (lid)
    if (auto arrows = lid->childByName("arrows")) arrows->alpha = isOpen ? 1 : 0;
}

}  // namespace mixora
