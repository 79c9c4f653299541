/*
 * Stores a node's rectangle and passes named events to listeners. dispatchEvent collects the path
 * first, then lets each Div on it call its matching listeners with the sending Div as argument.
 */
#include "ui/Div.h"

#include <algorithm>
#include <memory>

namespace mixora {

void Div::setDiv(double height, double width, double left, double right, double top, double bottom) {
  divHeight = height;
  divWidth = width;
  leftPadding = left;
  rightPadding = right;
  topPadding = top;
  bottomPadding = bottom;
  contentHeight = divHeight - topPadding - bottomPadding;
  contentWidth = divWidth - leftPadding - rightPadding;
}

int Div::addEventListener(const std::string& type, EventFn fn) {
  // Ids count up from 1, so a holder can use 0 for no listener.
  events_.push_back({nextEvent_, type, std::move(fn)});
  return nextEvent_++;
}

void Div::removeEventListener(int id) {
  events_.erase(std::remove_if(events_.begin(), events_.end(), [id](const Entry& e) { return e.id == id; }),
                events_.end());
}

void Div::dispatchEvent(const std::string& type, bool bubbles) {
  // Keep the path alive: a listener may take nodes off the tree.
  std::vector<std::shared_ptr<engine::Node>> path;
  for (engine::Node* n = this; n; n = bubbles ? n->parent() : nullptr)
    if (auto p = n->weak_from_this().lock()) path.push_back(std::move(p));
  if (path.empty()) path.push_back(nullptr);  // not owned by a shared_ptr: this node only
  for (auto& n : path) {
    Div* d = n ? dynamic_cast<Div*>(n.get()) : this;
    // Plain nodes are passed over, but Divs above them still get the event.
    if (!d) continue;
    // Listeners may add or remove entries while running, which would invalidate iterators into
    // events_; one removed meanwhile still gets this event.
    auto copy = d->events_;
    for (auto& e : copy)
      if (e.type == type) e.fn(*this);
  }
}

}  // namespace mixora
