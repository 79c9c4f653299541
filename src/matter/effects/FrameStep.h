// A per-frame step on the stage's hook list that belongs to one object. The hook
// holds the object weakly: it runs the step while the object lives and takes
// itself off the list once the object is gone, so nothing has to reach the stage
// from a destructor.
#pragma once
#include <functional>
#include <memory>

namespace mixora::engine {
class Stage;
}

namespace mixora::effects {

class FrameStep {
 public:
  FrameStep() = default;
  FrameStep(const FrameStep&) = delete;
  FrameStep& operator=(const FrameStep&) = delete;

  // Runs step() on owner every frame of Window::stage until stop(). Without a
  // stage nothing runs.
  template <class T>
  void start(const std::shared_ptr<T>& owner, void (T::*step)()) {
    std::weak_ptr<T> w = owner;
    begin([w, step]() {
      auto self = w.lock();
      if (!self) return false;
      ((*self).*step)();
      return true;
    });
  }
  void stop();
  bool running() const { return id_ != 0; }

 private:
  void begin(std::function<bool()> fn);
  engine::Stage* stage_ = nullptr;
  int id_ = 0;
  std::shared_ptr<int> shared_;  // the id, as the hook sees it
};

}  // namespace mixora::effects
