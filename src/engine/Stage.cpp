#include "engine/Stage.h"

#include <algorithm>
#include <set>

#include "engine/Timers.h"

namespace mixora::engine {

namespace {
std::set<const Stage*>& liveStages() {
  static std::set<const Stage*> s;
  return s;
}
int nextHookId = 1;
}  // namespace

Stage::Stage(int width, int height) : Node("stage"), stageWidth(width), stageHeight(height) {
  liveStages().insert(this);
}

Stage::~Stage() { liveStages().erase(this); }

void Stage::removeHook(Stage* s, int id) {
  if (s && liveStages().count(s)) s->removeFrameHook(id);
}

Node* Stage::findTarget(Node& n, double x, double y) {
  if (!n.visible || !n.globalMatrix().invertible()) return nullptr;
  if (n.mouseChildren) {
    for (size_t i = n.numChildren(); i-- > 0;) {
      Node& c = *n.childAt(i);
      if (Node* t = findTarget(c, x, y)) return t;
    }
    if (n.mouseEnabled) {
      Point l = n.globalToLocal({x, y});
      if (n.hitSelf(l.x, l.y)) return &n;
    }
    return nullptr;
  }
  return n.mouseEnabled && n.hitTestPoint(x, y) ? &n : nullptr;
}

Node* Stage::hitTarget(double x, double y) {
  for (size_t i = numChildren(); i-- > 0;)
    if (Node* t = findTarget(*childAt(i), x, y)) return t;
  return this;
}

void Stage::dispatch(PointerType type, Node* target, double x, double y) {
  if (!target) target = this;
  // Hold the path alive: listeners may remove nodes.
  std::vector<Node*> path;
  std::vector<NodePtr> keep;
  for (Node* n = target; n; n = n->parent()) {
    path.push_back(n);
    if (auto p = n->weak_from_this().lock()) keep.push_back(std::move(p));
  }
  PointerEvent e{type, x, y, target};
  e.time = time_;
  for (size_t i = path.size(); i-- > 1;) {
    path[i]->fire(e, true);
    if (e.stopped) return;
  }
  path[0]->fire(e, true);
  if (e.stopped) return;
  for (auto& n : path) {
    n->fire(e, false);
    if (e.stopped) return;
  }
}

void Stage::pointerDown(double x, double y, double time) {
  Timers::EventTime at(time);
  time_ = time;
  down_ = true;
  px_ = x, py_ = y;
  Node* t = captured_ ? captured_.get() : hitTarget(x, y);
  pressed_ = t->weak_from_this();
  over_ = pressed_;
  dispatch(PointerType::Down, t, x, y);
}

void Stage::pointerMove(double x, double y, double time) {
  Timers::EventTime at(time);
  time_ = time;
  px_ = x, py_ = y;
  Node* t = captured_ ? captured_.get() : hitTarget(x, y);
  auto old = over_.lock();
  if (old && old.get() != t) dispatch(PointerType::Out, old.get(), x, y);
  over_ = t->weak_from_this();
  dispatch(PointerType::Move, t, x, y);
}

void Stage::pointerUp(double x, double y, double time) {
  Timers::EventTime at(time);
  time_ = time;
  down_ = false;
  px_ = x, py_ = y;
  Node* t = captured_ ? captured_.get() : hitTarget(x, y);
  NodePtr keep = t->weak_from_this().lock();
  dispatch(PointerType::Up, t, x, y);
  auto p = pressed_.lock();
  pressed_.reset();
  if (p && p.get() == t) dispatch(PointerType::Click, t, x, y);
}

int Stage::addFrameHook(std::function<void()> fn) {
  hooks_.push_back(std::make_shared<Hook>(Hook{nextHookId, std::move(fn)}));
  return nextHookId++;
}

void Stage::removeFrameHook(int id) {
  // Ids only grow, so the list stays sorted by them.
  auto it = std::lower_bound(hooks_.begin(), hooks_.end(), id,
                             [](const std::shared_ptr<Hook>& h, int v) { return h->id < v; });
  if (it == hooks_.end() || (*it)->id != id) return;
  (*it)->removed = true;
  hooks_.erase(it);
}

void Stage::runFrameHooks() {
  // The hooks of the frame's start; one taken off by an earlier one no longer runs.
  auto run = hooks_;
  for (auto& h : run)
    if (!h->removed) h->fn();
}

// Every node once, parents first. A frame script may change the tree: the walk still
// ends over the children each node had when it got there (Node keeps them aside on
// the first change), without copying every list each tick.
void advanceTree(Node& n) {
  if (n.quiet_) return;
  n.enterFrame();
  if (n.children_.empty()) {
    n.quiet_ = n.idle_;
    return;
  }
  ++n.walking_;
  for (size_t i = 0;; ++i) {
    const auto& kids = n.walked_ ? *n.walked_ : n.children_;
    if (i >= kids.size()) break;
    advanceTree(*kids[i]);
  }
  // Quiet when nothing below has work left, checked after the walk: a later sibling's
  // script may have woken an earlier one. A list that changed is looked at next tick.
  bool quiet = n.idle_ && !n.walked_;
  for (size_t i = 0; quiet && i < n.children_.size(); ++i) quiet = n.children_[i]->quiet_;
  n.quiet_ = quiet;
  if (--n.walking_ == 0) n.walked_.reset();
}

void Stage::advanceClips() { advanceTree(*this); }

}  // namespace mixora::engine
