/*
 * Turns the lid strip's offset into a closed or open vessel. Open() or a drag moves x, and
 * updateContent() compares it with -W and acts only when the result differs from isLock, so
 * sounds, top wall and the other tools change once per crossing. The wall is reached through the
 * VesselWorld hooks, which the other vessel tools share.
 */
#include "tools/Cap.h"

#include "lab/Lab.h"
#include "app/Window.h"
#include "art/tools/vessel/VesselArt.h"
#include "engine/Tween.h"
#include "sound/SoundBot.h"
#include "ui/NameDisplay.h"
#include "ui/AirTool.h"

namespace mixora {

std::function<void(bool)> VesselWorld::OpenUp;
std::function<void(double)> VesselWorld::MoveUp;
std::function<void(bool)> VesselWorld::SetAntiG;
std::function<void(double, double)> VesselWorld::Blend;
std::function<double()> VesselWorld::burnerOffset;

// The tools test a hook before calling it, so after this their calls do nothing and the burner
// offset reads as 0.
void VesselWorld::reset() {
  OpenUp = nullptr;
  MoveUp = nullptr;
  SetAntiG = nullptr;
  Blend = nullptr;
  burnerOffset = nullptr;
}

namespace {
void setShown(const std::weak_ptr<engine::Node>& n, bool shown) {
  if (auto p = n.lock()) p->visible = shown;
}
}  // namespace

Cap::~Cap() { teardown(); }

void Cap::teardown() {
  // The tween's callback uses a raw `this`, so it must not outlive the lid.
  if (open_) open_->stop();
  open_.reset();
  detach();
}

void Cap::draw() {
  const double W = Window::getWidth(), band = Window::getHeight(10);
  grab = engine::make("grab");
  grab->graphics.beginFill(0x000000, 0);
  // Starts at 75% of the width, so at offset 0 the right quarter of the screen can be grabbed
  // though the lid itself is out of sight.
  grab->graphics.drawRect(Window::getWidth(75), 0, W, band);
  grab->graphics.endFill();
  addChild(grab);
  lidPicture = art::makeLid(W);
  // Placed at 150%, the picture's origin comes to 50% of the screen at offset -W.
  lidPicture->x = Window::getWidth(150);
  addChild(lidPicture);
  y = 0;
  alpha = 0;
}

void Cap::Open() {
  if (open_) open_->stop();
  const double to = isLock ? 0 : -Window::getWidth();
  // shared_from_this() needs the lid to be owned by a shared_ptr already.
  auto self = std::static_pointer_cast<Cap>(shared_from_this());
  open_ = engine::Tween::to(self, &x, x, to, 1, engine::Ease::QuadOut, {},
                            [this](double) { updateContent(); });
}

void Cap::updateContent() {
  const double W = Window::getWidth();
  AirTool::hideArrowFor("mixora.lid");
  // On only at exactly -W; anywhere else, even a pixel back, the vessel is open.
  const bool on = x == -W;
  if (on && !isLock) {
    if (lab && lab->MainNameDisplay) lab->MainNameDisplay->Show("Lid");
    SoundBot::play("Au_Uncap", 0.06);
    isLock = true;
    VesselWorld::openUp(false);
    setShown(filter, false);
    setShown(separator, false);
  } else if (!on && isLock) {
    setShown(filter, true);
    setShown(separator, true);
    VesselWorld::openUp(true);
    SoundBot::play("Au_Cap", 0.06);
    isLock = false;
  }
  // Hidden only when fully out; any other offset shows the lid at full strength.
  alpha = x == 0 ? 0 : 1;
  if (lidPicture)
    if (auto seal = lidPicture->childByName("seal")) seal->alpha = isLock ? 1 : 0;
}

}  // namespace mixora
