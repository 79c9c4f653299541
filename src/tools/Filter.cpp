/*
 * Turns the filter strip's offset into a filter that is in place or not, as the lid does from the
 * opposite side. Open() or a drag moves x between -W and 0, and updateContent() changes the top
 * wall, the lid and the separator only when being in place differs from isLock. draw() must run
 * before the strip is used, as it sets up the swish detector.
 */
#include "tools/Filter.h"

#include <cmath>

#include "lab/Lab.h"
#include "app/Window.h"
#include "art/tools/vessel/VesselArt.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "sound/SoundBot.h"
#include "tools/Cap.h"
#include "ui/NameDisplay.h"
#include "ui/AirTool.h"

namespace mixora {

namespace {
void setShown(const std::weak_ptr<engine::Node>& n, bool shown) {
  if (auto p = n.lock()) p->visible = shown;
}
}  // namespace

Filter::~Filter() { teardown(); }

void Filter::teardown() {
  if (open_) open_->stop();
  open_.reset();
  detach();
}

void Filter::draw() {
  const double W = Window::getWidth();
  grab = engine::make("grab");
  grab->graphics.beginFill(0x000000, 0);
  // Reaches 25% of the width past the first page, so with the strip parked at -W the left quarter
  // of the screen can still be grabbed.
  grab->graphics.drawRect(0, 0, Window::getWidth(125), Window::getHeight(10));
  grab->graphics.endFill();
  addChild(grab);
  lid = art::makeFilterMesh(Window::getWidth(102));
  lid->x = Window::getWidth(50);
  addChild(lid);
  swipeStep = Window::getWidth(5);
  // Starts from the parked offset, so parking the strip there is not a move away from the
  // detector's starting point.
  swipe = SlideSwipe(-W);
  y = 0;
  alpha = 0;
}

void Filter::Open() {
  if (open_) open_->stop();
  // isLock is false through both slides, so a second call in mid-slide brings the filter in.
  const double to = isLock ? -Window::getWidth() : 0;
  auto self = std::static_pointer_cast<Filter>(shared_from_this());
  open_ = engine::Tween::to(self, &x, x, to, 1, engine::Ease::QuadOut, {},
                            [this](double) { updateContent(); });
}

void Filter::updateContent() {
  AirTool::hideArrowFor("mixora.filter");
  // A soft swish as a slide begins.
  if (swipeStep > 0 && swipe.moved(x, engine::Timers::now(), swipeStep)) SoundBot::play("Au_Swipe", 0.6);
  // In place only at exactly 0: pulled past it against the rubber band it is off.
  const bool in = x == 0;
  if (in && !isLock) {
    if (lab && lab->MainNameDisplay) lab->MainNameDisplay->Show("Filter");
    SoundBot::play("Au_Cap", 0.06);
    isLock = true;
    // Passing false puts the top wall on, which is what holds the lumps back.
    VesselWorld::openUp(false);
    setShown(separator, false);
    setShown(cap, false);
  } else if (!in && isLock) {
    SoundBot::play("Au_Cap", 0.06);
    isLock = false;
    setShown(separator, true);
    VesselWorld::openUp(true);
    setShown(cap, true);
  }
  alpha = x == -Window::getWidth() ? 0 : 1;
}

}  // namespace mixora
