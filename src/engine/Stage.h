// The root of the display tree: pointer dispatch (capture, target, bubble),
// hit testing and the per-frame hook list.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Node.h"

namespace mixora::engine {

class Stage : public Node {
 public:
  Stage(int width, int height);
  ~Stage() override;
  int stageWidth, stageHeight;

  // The topmost node that takes a press at this point, or the stage itself.
  Node* hitTarget(double x, double y);

  // time: when the event happened on the app's clock, if the backend knows; timers
  // started by its listeners count from then, not from the last tick.
  void pointerDown(double x, double y, double time = -1);
  void pointerMove(double x, double y, double time = -1);
  void pointerUp(double x, double y, double time = -1);
  bool pointerIsDown() const { return down_; }
  double pointerX() const { return px_; }
  double pointerY() const { return py_; }

  // While captured, moves and the release go to this node whatever lies under the pointer.
  void capturePointer(const NodePtr& n) { captured_ = n; }
  void releasePointer() { captured_.reset(); }

  int addFrameHook(std::function<void()> fn);
  void removeFrameHook(int id);
  // For objects that may outlive their stage: removes the hook only while the stage
  // still exists. Hook ids are unique across stages, so a new stage at the same
  // address never loses a hook of its own this way.
  static void removeHook(Stage* s, int id);
  void runFrameHooks();
  // Advances every clip on stage by one tick.
  void advanceClips();

  void dispatch(PointerType type, Node* target, double x, double y);

 protected:
  Stage* asStage() override { return this; }
  const Stage* asStage() const override { return this; }

 private:
  Node* findTarget(Node& n, double x, double y);
  bool down_ = false;
  double px_ = 0, py_ = 0;
  double time_ = -1;  // of the event being dispatched
  std::weak_ptr<Node> pressed_, over_;
  NodePtr captured_;
  struct Hook {
    int id;
    std::function<void()> fn;
    bool removed = false;
  };
  // Shared, so a frame's run holds the hooks it began with without copying them.
  std::vector<std::shared_ptr<Hook>> hooks_;
};

}  // namespace mixora::engine
