// The reagent library: a full-screen panel of tiles on pages (liquids, then
// solids under letter headings, then gases). Tapping a tile drops one portion,
// holding it dispenses at the finger, swiping turns the pages. The simulation
// pauses while it is open. It also keeps the info mode of the tile labels.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/Div.h"

namespace mixora {
namespace engine {
class Stage;
class Tween;
}  // namespace engine

class DotBar;
class Letterph;
class LiquidReagent;
class Mass;
class Reagent;
class ReagentName;
class ScrollerContainer;

class Library : public Div {
 public:
  static constexpr int kCells = 21;  // 3 columns by 7 rows
  static constexpr int kLiquidEvery = 10, kOtherEvery = 25;  // frames between held portions

  Library();
  ~Library() override;

  int showingInfo = 1;
  bool isOpen = false;
  int page = 0;
  int pageNumber = 0;
  std::vector<std::shared_ptr<Reagent>> tiles;
  std::vector<std::shared_ptr<Letterph>> headings;
  std::shared_ptr<Reagent> pressedReagent;
  bool moved = false;
  bool dispensing = false;
  int countdown = 0;
  std::shared_ptr<LiquidReagent> heldLiquid;

  engine::NodePtr ContentMask;  // the backdrop; takes taps on empty space
  std::shared_ptr<DotBar> dotBar;
  std::shared_ptr<ScrollerContainer> strip;

  // What the library asks of the shell. Each may stay empty: the portion is then skipped.
  struct Shell {
    std::function<std::shared_ptr<LiquidReagent>(Reagent& tile, bool atFinger)> createLiquid;
    std::function<void(Reagent& tile)> createGas;
    std::function<std::shared_ptr<Mass>(Reagent& tile, bool isUp, bool laying)> createMass;
    std::function<void(Reagent& tile)> addGas;
    std::function<void()> distempMass;
    std::function<void(bool running)> setRunning;
  } shell;

  void init();
  void initMode(int n);
  void Open(bool show, bool withoutAnimation = false);
  void update();
  void swapName();

  // Cell j of global page p.
  static double cellX(int j, int p);
  static double cellY(int j);
  // The boxes (stage pixels) of the icons over the open library (its close mark, the
  // info icon): labels keep clear of them. Unset: nothing to keep clear of.
  static std::function<std::vector<engine::Rect>()> keepClearOf;
  // Sizes and places the labels of every page for an info mode: one size a page, the
  // largest at which every label of the page keeps to its column, clear of the picture
  // below it and of the icons.
  void layoutLabels(int mode);
  bool visibleNow() const { return visible; }
  // Stops timers, hooks and listeners (before the stage goes).
  void detach();

 private:
  void pressTile(const std::shared_ptr<Reagent>& tile);
  void pickup();
  void releaseTile();
  void dispense(bool atFinger, bool onTop);
  void feedback(const Reagent& tile);
  void releaseHeld();
  engine::Stage* stage_ = nullptr;
  int upListener_ = 0;
  std::shared_ptr<engine::Tween> dotFade_;
  bool inited_ = false;
  std::shared_ptr<ReagentName> probe_;  // measures a label before a tile shows it
  std::map<int, std::vector<engine::Rect>> labelBoxes_;  // by info mode, a box a tile
};

}  // namespace mixora
