#include "matter/effects/FrameStep.h"

#include "app/Window.h"
#include "engine/Stage.h"

namespace mixora::effects {

void FrameStep::begin(std::function<bool()> fn) {
  stop();
  stage_ = Window::stage;
  if (!stage_) return;
  shared_ = std::make_shared<int>(0);
  engine::Stage* st = stage_;
  std::shared_ptr<int> id = shared_;
  id_ = st->addFrameHook([st, id, fn = std::move(fn)]() {
    if (!fn()) st->removeFrameHook(*id);
  });
  *shared_ = id_;
}

void FrameStep::stop() {
  // A stage that has been replaced took its hooks with it.
  if (id_ && stage_ && stage_ == Window::stage) engine::Stage::removeHook(stage_, id_);
  id_ = 0;
  stage_ = nullptr;
  shared_.reset();
}

}  // namespace mixora::effects
