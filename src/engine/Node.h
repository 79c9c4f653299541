// The retained display tree: a node has a transform, opacity, blend, tint, an
// optional mask, pointer flags, vector graphics and children in draw order.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Graphics.h"

namespace mixora::engine {

class Node;
class SharedPictures;
class Stage;
using NodePtr = std::shared_ptr<Node>;

enum class PointerType { Down, Up, Move, Click, Out };

struct PointerEvent {
  PointerType type;
  double stageX = 0, stageY = 0;
  Node* target = nullptr;
  Node* currentTarget = nullptr;
  bool capturePhase = false;
  bool stopped = false;
  // When the finger did it, on the app's clock (ms); below 0 when the backend cannot
  // say, and the event counts as happening now.
  double time = -1;
  void stopPropagation() { stopped = true; }
};

using Listener = std::function<void(PointerEvent&)>;

class Node : public std::enable_shared_from_this<Node> {
  friend void advanceTree(Node& n);
 public:
  Node() = default;
  explicit Node(std::string n) : name(std::move(n)) {}
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // The fields every walk of the tree reads come first and together (three lines of
  // memory), so a hundred small nodes checked each frame wait on memory less.
  double x = 0, y = 0;
  double rotation = 0;  // degrees, clockwise on screen
  double scaleX = 1, scaleY = 1;
  double alpha = 1;
  bool visible = true;
  platform::Blend blend = platform::Blend::Normal;
  bool mouseEnabled = true;
  bool mouseChildren = true;
  // Draws the subtree once into an image and reuses it while nothing in it changes.
  bool cacheAsImage = false;
  // As cacheAsImage, for small pictures on the move (bubbles): drawn at their size on
  // the screen and copied back at whole pixels, where half a pixel is not seen.
  bool cacheAsSprite = false;
  // The subtree is drawn once into an image while neither it nor its place on the
  // screen changes (by more than a fifth of a pixel), and that image is put back
  // pixel for pixel. Nodes with a mask, a tint or text do this by themselves, while
  // they are small; a node marked so does it at any size.
  bool cacheWhenStill = false;

 private:
  bool idle_ = false;  // the own enterFrame has nothing to do

 public:
  platform::Tint tint;
  // Below 1: the subtree is drawn each frame into a screen-sized image at this scale
  // and stretched back, for soft, large pictures (smoke) whose detail nobody sees.
  double renderScale = 1;
  // With a reduced layer, its picture is drawn anew only every this many frames while
  // the layer keeps its place on the screen (soft pictures that drift slowly); in
  // between the last picture is stretched again.
  int reducedEvery = 1;
  // A reduced layer may draw other subtrees into its own picture, each under its place
  // and opacity on the screen, so that one stretched picture covers the screen where
  // two would. The guest moves up in the drawing order to just below the host's own
  // content; while the host is not shown, the guest draws where it is.
  void hostInReduced(const NodePtr& guest);
  bool hostedBy(const Node& host) const { return host_.lock().get() == &host; }
  NodePtr mask;

 private:
  std::vector<NodePtr> children_;
  Node* parent_ = nullptr;
  struct Turn {  // the rotation's cosine and sine, for the last angle asked
    double deg = 0, cs = 1, sn = 0;
  };
  mutable Turn turn_;
  std::vector<std::weak_ptr<Node>> guests_;  // drawn into this reduced layer's picture
  std::weak_ptr<Node> host_;                 // the reduced layer this one is drawn in
  uint16_t walking_ = 0;  // the clip advance is inside this node's children
  bool quiet_ = false;    // nor has any node below work: the advance skips this subtree

 protected:
  bool isText_ = false;  // a Text: the renderer asks every node, so no cast
  int clipFrame_ = 1;    // a Clip's frame, kept here with the rest

 public:
  Graphics graphics;
  // Nodes that show the same picture whenever their pictureKey() is the same (clips
  // painted from the frame number alone) draw it once into this store and share it.
  std::shared_ptr<SharedPictures> sharedPictures;
  std::string name;

  // Children, in draw order (last on top).
  void addChild(const NodePtr& child);
  void addChildAt(const NodePtr& child, size_t index);
  void removeChild(const NodePtr& child);
  void removeChildren();
  void removeFromParent();
  bool contains(const Node* n) const;  // n is this node or below it
  size_t numChildren() const { return children_.size(); }
  const NodePtr& childAt(size_t i) const { return children_[i]; }
  const std::vector<NodePtr>& children() const { return children_; }
  NodePtr childByName(const std::string& n) const;
  long childIndex(const Node* child) const;
  Node* parent() const { return parent_; }
  Stage* stage() const;
  bool onStage() const { return stage() != nullptr; }

  // Sets width/height by scaling, from the unscaled bounds.
  double width() const;
  double height() const;
  void setWidth(double w);
  void setHeight(double h);

  Matrix localMatrix() const;
  Matrix globalMatrix() const;
  Point localToGlobal(Point p) const;
  Point globalToLocal(Point p) const;
  // Bounds of the own graphics and every visible child, in this node's space.
  virtual Rect contentBounds() const;
  Rect boundsIn(const Node* space) const;
  Rect stageBounds() const { return boundsIn(nullptr); }
  // Bounding boxes in stage coordinates overlap.
  bool overlaps(const Node& other) const;
  // Exact shape test at a stage point over this node and its visible children.
  bool hitTestPoint(double stageX, double stageY) const;
  // Hit test of the own content only (graphics, text box), in local coordinates.
  virtual bool hitSelf(double lx, double ly) const;

  int on(PointerType type, Listener fn, bool capture = false);
  void off(int id);
  void clearListeners() { listeners_.clear(); }
  bool hasListeners() const { return !listeners_.empty(); }
  void fire(PointerEvent& e, bool capturePhase);

  // Part of the signature that decides whether a cached image is still good.
  virtual uint64_t contentVersion() const { return graphics.version(); }
  // Names the picture among those of a shared store.
  virtual uint64_t pictureKey() const { return contentVersion(); }
  // Called once per frame for nodes on stage (clips advance here). The base does
  // nothing and says so: the clip advance then passes over subtrees with nothing to
  // do until something in them is woken.
  virtual void enterFrame() { rest(); }

 private:
  friend class Renderer;
  struct ListenerEntry {
    int id;
    PointerType type;
    bool capture;
    Listener fn;
  };
  // While the clip advance walks the children, the first change to them keeps the
  // list as it was, so the walk ends over the children it began with.
  std::unique_ptr<std::vector<NodePtr>> walked_;
  void beforeChange();
  void unquiet();
  std::vector<ListenerEntry> listeners_;
  int nextListener_ = 1;
  // Renderer cache.
  std::shared_ptr<platform::Image> cache_;
  uint64_t cacheSignature_ = 0;
  double cacheScale_ = 0;
  Rect cacheRect_;
  Matrix cacheLinear_;  // in a reduced layer: the turn and stretch drawn into the image
  std::shared_ptr<platform::Image> still_;
  std::shared_ptr<platform::Image> reduced_;  // a reduced layer's last picture
  Matrix reducedM_;
  Matrix hostedM_;  // where this guest was when its host's picture was drawn
  int reducedF_ = 0;  // its enlargement
  uint64_t reducedShown_ = 0;  // the frame that last showed it
  uint64_t stillKey_ = 0, prevKey_ = 0;
  std::vector<double> stillGeo_, prevGeo_;
  int stillX_ = 0, stillY_ = 0;
  // A subtree that keeps stopping for a frame and moving on (a lump jostled in a heap)
  // is made to hold still longer before its picture is made again.
  uint64_t stillMade_ = 0;
  uint8_t stillHeld_ = 0, stillWait_ = 0;

 protected:
  // An enterFrame that found nothing to do calls rest(); anything that gives the node
  // work again (play, a new child) calls wake(), which reaches up to the stage.
  void rest() { idle_ = true; }
  void wake();
  virtual Stage* asStage() { return nullptr; }
  virtual const Stage* asStage() const { return nullptr; }
};

template <class T = Node, class... A>
std::shared_ptr<T> make(A&&... a) {
  return std::make_shared<T>(std::forward<A>(a)...);
}

}  // namespace mixora::engine
