/*
 * Keeps the display tree: parent links, transforms, bounds, hit tests and listeners. Parents own
 * their children through shared pointers, while the link back is a raw pointer that each removal
 * and the destructor must clear. Changes to the child list call beforeChange() first, so a walk in
 * progress can finish over the old list. Work wakes a node and its ancestors through unquiet(), so
 * the clip advance does not skip them.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/Stage.h"

namespace mixora::engine {

Node::~Node() {
  // Children held elsewhere outlive this node and must not keep a dangling parent.
  for (auto& c : children_) c->parent_ = nullptr;
}

void Node::beforeChange() {
  // Only the first change during a walk makes the copy; later ones would save a list that is
  // already altered.
  if (walking_ && !walked_) walked_ = std::make_unique<std::vector<NodePtr>>(children_);
}

void Node::unquiet() {
  // A quiet node has only quiet nodes below it, so the first busy one ends the climb.
  for (Node* n = this; n && n->quiet_; n = n->parent_) n->quiet_ = false;
}

void Node::wake() {
  idle_ = false;
  unquiet();
}

void Node::addChild(const NodePtr& child) { addChildAt(child, children_.size()); }

void Node::addChildAt(const NodePtr& child, size_t index) {
  if (!child || child.get() == this) return;
  NodePtr keep = child;  // removing from the old parent must not free it
  if (child->parent_) child->parent_->removeChild(child);
  // The index counts after the removal above. Moving A to 2 in A, B, C first leaves B, C and then
  // gives B, C, A. addChild() on the same parent passes 3, which is cut to 2 here.
  index = std::min(index, children_.size());
  beforeChange();
  children_.insert(children_.begin() + static_cast<long>(index), child);
  child->parent_ = this;
  // A quiet child brings no work, so the ancestors may stay quiet.
  if (!child->quiet_) unquiet();
}

void Node::removeChild(const NodePtr& child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  beforeChange();
  (*it)->parent_ = nullptr;
  children_.erase(it);
}

void Node::removeChildren() {
  beforeChange();
  for (auto& c : children_) c->parent_ = nullptr;
  children_.clear();
}

void Node::removeFromParent() {
  // shared_from_this() needs the node to be owned by a shared_ptr, and the temporary keeps it
  // alive until the removal is done.
  if (parent_) parent_->removeChild(shared_from_this());
}

bool Node::contains(const Node* n) const {
  for (; n; n = n->parent_)
    if (n == this) return true;
  return false;
}

NodePtr Node::childByName(const std::string& n) const {
  for (auto& c : children_)
    if (c->name == n) return c;
  return nullptr;
}

long Node::childIndex(const Node* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<long>(i);
  return -1;
}

Stage* Node::stage() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // Only the root is asked, and a plain node answers null, so a detached subtree has no stage.
  return const_cast<Node*>(n)->asStage();
}

double Node::width() const { return contentBounds().w * std::fabs(scaleX); }
double Node::height() const { return contentBounds().h * std::fabs(scaleY); }

void Node::setWidth(double w) {
  double b = contentBounds().w;
  // Bounds 50 wide and w = 100 give a scale of 2. With empty bounds no scale would help, so the
  // old one stays.
  if (b > 0) scaleX = w / b;
}

void Node::setHeight(double h) {
  double b = contentBounds().h;
  if (b > 0) scaleY = h / b;
}

Matrix Node::localMatrix() const {
  // Most nodes keep their angle from frame to frame: its cosine and sine are kept too.
  if (!(rotation == turn_.deg)) {
    const Matrix r = Matrix::rotateDeg(rotation);
    turn_ = {rotation, r.a, r.b};
  }
  // Applied from right to left: scale, then turn, then move, so x and y are not themselves scaled
  // or turned.
  return Matrix::translate(x, y) * Matrix{turn_.cs, turn_.sn, -turn_.sn, turn_.cs, 0, 0} *
         Matrix::scale(scaleX, scaleY);
}

Matrix Node::globalMatrix() const {
  Matrix m = localMatrix();
  for (const Node* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Point Node::localToGlobal(Point p) const { return globalMatrix().apply(p); }
Point Node::globalToLocal(Point p) const { return globalMatrix().inverse().apply(p); }

void Node::hostInReduced(const NodePtr& guest) {
  if (!guest || guest.get() == this) return;
  // Sweeps out guests that have died and this guest's earlier entry, so that it is listed once, at
  // the end.
  std::erase_if(guests_, [&](const std::weak_ptr<Node>& w) {
    auto g = w.lock();
    return !g || g == guest;
  });
  // A guest has one host at a time, so it leaves the old one's list before host_ is overwritten.
  if (auto old = guest->host_.lock(); old && old.get() != this)
    std::erase_if(old->guests_, [&](const std::weak_ptr<Node>& w) { return w.lock() == guest; });
  guests_.push_back(guest);
  guest->host_ = weak_from_this();
}

Rect Node::contentBounds() const {
  Rect r = graphics.bounds();
  for (auto& c : children_)
    if (c->visible) r = r.united(c->contentBounds().transformed(c->localMatrix()));
  return r;
}

Rect Node::boundsIn(const Node* space) const {
  Matrix m = globalMatrix();
  // Goes up to the root and back down into the given space; with null the result stays in root
  // coordinates.
  if (space) m = space->globalMatrix().inverse() * m;
  return contentBounds().transformed(m);
}

bool Node::overlaps(const Node& other) const { return stageBounds().overlaps(other.stageBounds()); }

bool Node::hitSelf(double lx, double ly) const { return graphics.hitTest(lx, ly); }

bool Node::hitTestPoint(double sx, double sy) const {
  if (!visible) return false;
  // Squashed flat (a shadow scaled to height 0), the node and all below it cover nothing.
  Matrix m = globalMatrix();
  // Such a matrix has no inverse to bring the point into local space.
  if (!m.invertible()) return false;
  Point l = m.inverse().apply({sx, sy});
  if (hitSelf(l.x, l.y)) return true;
  for (auto& c : children_)
    if (c->hitTestPoint(sx, sy)) return true;
  return false;
}

int Node::on(PointerType type, Listener fn, bool capture) {
  // Ids count up from 1 within this node and are not reused, so an old id cannot remove a newer
  // listener.
  int id = nextListener_++;
  listeners_.push_back({id, type, capture, std::move(fn)});
  return id;
}

void Node::off(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const ListenerEntry& l) { return l.id == id; }),
                   listeners_.end());
}

void Node::fire(PointerEvent& e, bool capturePhase) {
  // Copy: a listener may add or remove listeners.
  auto copy = listeners_;
  for (auto& l : copy) {
    if (l.type != e.type || l.capture != capturePhase) continue;
    e.currentTarget = this;
    e.capturePhase = capturePhase;
    l.fn(e);
  }
}

}  // namespace mixora::engine
