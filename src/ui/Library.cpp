/*
 * Lays the substances out as tiles on a strip of pages, liquids first, then solids under letter
 * headings, then gases, and turns a press on a tile into portions for the lab. A short tap closes
 * the panel and takes one portion; a longer hold closes it and keeps portions coming from the
 * per-frame update until the release. The backdrop's alpha doubles as the panel's state: it opens
 * only from 0 and closes only from 1, so callers look at isOpen afterwards to learn whether it
 * obeyed. One scale per page keeps the labels clear of pictures, page dots and icons. The lab
 * itself is reached only through the optional hooks in `shell`.
 */
#include "ui/Library.h"

#include <cmath>

#include "app/Delayer.h"
#include "app/Window.h"
#include "matter/Mass.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "device/Viber.h"
#include "engine/Stage.h"
#include "engine/Tween.h"
#include "sound/SoundBot.h"
#include "ui/DotBar.h"
#include "ui/LibraryArt.h"
#include "ui/Letterph.h"
#include "ui/LiquidReagent.h"
#include "app/Loc.h"
#include "ui/Reagent.h"
#include "ui/ReagentName.h"
#include "ui/ScrollerContainer.h"

namespace mixora {

using engine::Ease;
using engine::PointerType;
using engine::Tween;

namespace {
// Rounds up, and an empty group takes no page at all.
int pagesFor(int n) { return (n + Library::kCells - 1) / Library::kCells; }

void fadeNode(const engine::NodePtr& n, double from, double to, double seconds, std::function<void()> end = {}) {
  Tween::to(n, &n->alpha, from, to, seconds, Ease::Linear, std::move(end));
}
}  // namespace

Library::Library() : Div("ReagentLibrary") {
  ContentMask = makeLibraryBackdrop();
  dotBar = engine::make<DotBar>();
  strip = engine::make<ScrollerContainer>();
  strip->name = "pages";
}

Library::~Library() { detach(); }

// The stage's listener holds a bare `this`, so it has to go before the library does. Its id is
// zeroed, which lets the destructor call this again after an earlier detach.
void Library::detach() {
  if (stage_ && upListener_) stage_->off(upListener_);
  upListener_ = 0;
  Delayer::delayedStop("pickup");
  Delayer::delayedStop("hideLibrary");
  if (strip) strip->detach();
}

// Rectangles the labels must avoid, asked for at each layout. They are compared with the cells of
// page 0, so they are in the coordinates of a page at rest.
std::function<std::vector<engine::Rect>()> Library::keepClearOf;

// Cell 4 on page 1 is the middle column, 50 % W, plus one page: 150 % W. Its row is 4 / 3 = 1, so
// cellY gives 15.5 + 11.5 = 27 % H.
double Library::cellX(int j, int p) { return (j % 3 + 1) * Window::getWidth(25) + p * Window::getWidth(); }
double Library::cellY(int j) { return Window::getHeight(15.5) + (j / 3) * Window::getHeight(11.5); }

void Library::init() {
  ContentMask->alpha = 0;
  ContentMask->visible = true;
  dotBar->x = Window::getWidth(50);
  dotBar->y = Window::getHeight(94);
  dotBar->alpha = 0;
  // Children and listeners are added once; a later init only resets the panel and rebuilds the
  // tiles, otherwise one press would be handled twice.
  if (!inited_) {
    addChild(ContentMask);
    addChild(dotBar);
    addChild(strip);
    // Tiles are found before their children see the press.
    on(PointerType::Down, [this](engine::PointerEvent& e) {
      Node* t = e.target;
      if (!t || t == this) return;
      for (auto& tile : tiles)
        if (tile.get() == t) {
          pressTile(tile);
          return;
        }
    }, true);
    ContentMask->on(PointerType::Click, [this](engine::PointerEvent&) {
      if (!strip->moving) Open(false);
    });
    // A press that turns into a scroll is neither a hold nor a tap: the pending pickup is dropped,
    // and `moved` keeps the release from dispensing.
    addEventListener(ScrollerContainer::SCROLLSTART, [this](Div&) {
      if (!pressedReagent) return;
      moved = true;
      Delayer::delayedStop("pickup");
    });
    inited_ = true;
  }
  visible = false;
  initMode(0);
}

void Library::initMode(int n) {
  // layoutLabels takes a cached list as valid when its length matches the tiles, so a rebuild with
  // the same number of tiles would otherwise keep the old boxes.
  labelBoxes_.clear();
  strip->removeChildren();
  tiles.clear();
  headings.clear();
  pressedReagent.reset();

  auto place = [this](const Chem* c, int cell, int p) {
    auto tile = engine::make<Reagent>(c);
    // Each tile is drawn from its cached picture while it stands still: the open
    // library then costs a few image draws, not every tile's layers each frame.
    tile->cacheAsImage = true;
    tile->count = cell;
    tile->x = cellX(cell, p);
    tile->y = cellY(cell);
    strip->addChild(tile);
    tiles.push_back(tile);
    tile->init();
  };

  auto liquids = Database::Get("Liquid");
  for (size_t i = 0; i < liquids.size(); ++i) place(liquids[i], i % kCells, i / kCells);
  int base = pagesFor(static_cast<int>(liquids.size()));

  // Counts cells, not solids: a heading uses one too, so the page count below includes them. A
  // heading comes whenever the first byte of CName changes, so solids with the same initial have
  // to arrive next to each other.
  int a = 0;
  std::string letter;
  for (const Chem* c : Database::Get("Solid")) {
    std::string first = c->CName.substr(0, 1);
    if (first != letter) {
      letter = first;
      auto h = engine::make<Letterph>(first);
      h->cacheAsImage = true;
      h->x = cellX(a % kCells, base + a / kCells);
      // On the pictures' line, so it takes a picture's room and no label's.
      h->y = cellY(a % kCells);
      strip->addChild(h);
      headings.push_back(h);
      ++a;
    }
    place(c, a % kCells, base + a / kCells);
    ++a;
  }
  base += pagesFor(a);

  auto gases = Database::Get("Gas");
  for (size_t i = 0; i < gases.size(); ++i) place(gases[i], i % kCells, base + i / kCells);
  pageNumber = base + pagesFor(static_cast<int>(gases.size()));

  strip->setDiv(Window::getHeight(), pageNumber * Window::getWidth(), 0, 0, Window::getHeight(2),
                Window::getHeight(2));
  strip->init(shared_from_this());
  strip->setPage(pageNumber, 0);
  page = 0;
  strip->SetDotBar(dotBar);
  // -1 lights the first dot, like 0.
  dotBar->updatePosition(pageNumber, n == -1 ? 0 : n);
  layoutLabels(1);  // a new tile shows its formula
  for (auto& t : tiles) t->labelScale = t->nextScale;
}

namespace {
bool cjk(const std::string& lg) { return lg == "zh" || lg == "tw" || lg == "jp" || lg == "ko"; }
}  // namespace

// Works in passes: measure each label at full size, note what fills each cell of a page, find the
// one scale that suits the whole page, then shift single labels away from icons. The result is
// left in the tiles' nextScale and labelShift; callers that want the size at once copy nextScale
// to labelScale.
void Library::layoutLabels(int mode) {
  if (!probe_) {
    probe_ = engine::make<ReagentName>();
    probe_->setLetterSpacing(2);
  }
  const double W = Window::getWidth(), pitch = Window::getHeight(11.5);
  const double gap = Reagent::labelGap(), clear = Window::getHeight(1.4), half = Window::getWidth(12.5);
  // Under the last row the page dots stand.
  const double floor = Window::getHeight(93);
  const std::vector<engine::Rect> icons = keepClearOf ? keepClearOf() : std::vector<engine::Rect>{};

  struct Cell {
    Reagent* tile = nullptr;
    bool filled = false;  // a tile or a heading stands there
    double top = 0;       // and reaches this far up (tile space)
    engine::Rect box;  // the label at full size, in the tile's space
  };
  // The labels' boxes of a mode are measured once: they change with the words only.
  std::vector<engine::Rect>& boxes = labelBoxes_[mode];
  if (boxes.size() != tiles.size()) {
    boxes.assign(tiles.size(), engine::Rect{});
    for (size_t i = 0; i < tiles.size(); ++i) {
      // A tile without a substance keeps its empty box, which the passes below skip.
      if (!tiles[i]->chem) continue;
      Reagent::Label l = Reagent::labelFor(*tiles[i]->chem, mode, Loc::LG);
      probe_->setMain(l.main);
      // In mode 2 the second line is measured only for the four languages of cjk().
      probe_->setSecond(mode == 2 && !cjk(Loc::LG) ? std::string() : l.second);
      // A name set a step smaller to fit its lines counts at the full size: the page
      // shows every label at one size.
      const double k = probe_->secondScale();
      engine::Rect b = probe_->contentBounds();
      boxes[i] = {b.x * k, b.y * k, b.w * k, b.h * k};
    }
  }
  for (int page = 0; page < pageNumber; ++page) {
    std::vector<Cell> cells(kCells);
    for (size_t i = 0; i < tiles.size(); ++i) {
      Reagent* t = tiles[i].get();
      if (t->pageOf() != page || t->count < 0 || t->count >= kCells) continue;
      Cell& c = cells[t->count];
      c.tile = t;
      c.filled = true;
      c.top = t->pictureSpan().top;
      c.box = boxes[i];
    }
    for (auto& h : headings) {
      // Headings store no cell, so it is worked back from the position: at 150 % W on page 1, (150
      // - 100) / 25 - 1 = column 1. The test below drops those of other pages and caps the index
      // at 6 * 3 + 2 = 20, so kCells must be at least 21.
      int cell = static_cast<int>(std::lround((h->x - page * W) / (W / 4))) - 1;
      int row = static_cast<int>(std::lround((h->y - cellY(0)) / pitch));
      if (h->x < page * W || h->x >= (page + 1) * W || cell < 0 || cell > 2 || row < 0 || row > 6) continue;
      Cell& c = cells[row * 3 + cell];
      c.filled = true;
      c.top = -h->height() / 2;
    }
    // The largest size at which every label fits its room.
    double s = 1;
    for (int j = 0; j < kCells; ++j) {
      const Cell& c = cells[j];
      if (!c.tile || c.box.empty()) continue;
      const Reagent::Span span = c.tile->pictureSpan();
      const double labelTop = span.bottom + gap;
      // How far down the label may reach, measured from the tile's own origin. With a picture
      // below that rises 4 % H above its origin, it is 11.5 - 4 - 1.4 = 6.1 % H; with nothing
      // below, the room runs down to the dots.
      double limit = floor - cellY(j);
      if (j + 3 < kCells && cells[j + 3].filled) limit = pitch + cells[j + 3].top - clear;
      s = std::min(s, (limit - labelTop) / c.box.h);
      s = std::min(s, Window::getWidth(ReagentName::kCellWidth) / c.box.w);
      // Beside an icon the label has the column's part up to the icon.
      const double x = cellX(j, 0), y = cellY(j) + labelTop;
      for (const engine::Rect& r : icons) {
        // Tested at the label's full height, before the scale is known; shrinking can only take
        // the label out of an icon's rows, never into them.
        if (r.y > y + c.box.h || r.bottom() < y) continue;
        if (r.x > x) s = std::min(s, (r.x - gap - (x - half)) / c.box.w);
        else if (r.right() < x) s = std::min(s, (x + half - r.right() - gap) / c.box.w);
      }
    }
    // Never turned over nor shrunk past reading.
    s = std::clamp(s, 0.35, 1.0);
    // Needs the page's final scale, hence a second pass. An icon to the right pushes the label
    // left: with its right edge at 34, the icon at 33 and a gap of 1, the shift is 33 - 1 - 34 =
    // -2.
    for (int j = 0; j < kCells; ++j) {
      Cell& c = cells[j];
      if (!c.tile) continue;
      c.tile->nextScale = s;
      double shift = 0;
      if (!c.box.empty()) {
        const double x = cellX(j, 0), y = cellY(j) + c.tile->pictureSpan().bottom + gap;
        const double left = x + c.box.x * s, right = x + c.box.right() * s;
        for (const engine::Rect& r : icons) {
          if (r.y > y + c.box.h * s || r.bottom() < y || r.x > right + gap || r.right() < left - gap) continue;
          shift = r.x > x ? std::min(shift, r.x - gap - right) : std::max(shift, r.right() + gap - left);
        }
      }
      c.tile->labelShift = shift;
    }
  }
}

void Library::Open(bool show, bool withoutAnimation) {
  if (!inited_) return;
  if (show) {
    // Refused unless the last fade-out has ended; the closing half below likewise waits for a full
    // fade-in.
    if (ContentMask->alpha != 0) return;
    if (shell.setRunning) shell.setRunning(false);
    SoundBot::play("Au_Reagent_open", 1);
    for (auto& t : tiles) t->Open(page);
    // The pictures have just been set: the labels follow them at once.
    layoutLabels(showingInfo);
    for (auto& t : tiles) t->labelScale = t->nextScale;
    for (auto& h : headings) h->open();
    visible = true;
    fadeNode(ContentMask, 0, 1, 0.37);
    fadeNode(dotBar, 0, 0.5, 0.37);
    isOpen = true;
    return;
  }
  if (ContentMask->alpha != 1) return;
  if (shell.setRunning) shell.setRunning(true);
  SoundBot::play(withoutAnimation ? "Au_Reagent_close_auto" : "Au_Reagent_close", 1);
  // The pressed tile is handed over here, so pressedReagent must still be set when a tap or hold
  // closes the panel.
  for (auto& t : tiles) t->Close(pressedReagent.get(), withoutAnimation);
  for (auto& h : headings) h->close();
  fadeNode(dotBar, 0.5, 0, 0.37);
  // The fade may outlast the library, so its end holds only a weak pointer.
  std::weak_ptr<Node> weak = weak_from_this();
  fadeNode(ContentMask, 1, 0, 0.4, [weak] {
    auto self = std::static_pointer_cast<Library>(weak.lock());
    if (!self) return;
    self->visible = false;
    if (self->shell.distempMass) self->shell.distempMass();
  });
  // Set at once, not at the fade's end: from here on new presses are refused and held portions may
  // flow while the panel still fades.
  isOpen = false;
}

void Library::update() {
  // Held portions keep coming after the panel has gone.
  if (dispensing && !isOpen) {
    if (countdown <= 0 && pressedReagent) {
      dispense(true, false);
      // Lowered in this same call, so an interval of 10 gives the next portion on the tenth update
      // after this one.
      countdown = pressedReagent->chem && pressedReagent->chem->Type == "Liquid" ? kLiquidEvery : kOtherEvery;
    }
    --countdown;
  }
  if (!visible) {
    Delayer::delayedStop("hideLibrary");
    dotBar->alpha = 0.5;
    return;
  }
  for (auto& t : tiles) t->update();
  if (strip->page != page) {
    page = strip->page;
    for (auto& t : tiles)
      if (t->pageOf() == page) t->OpenText();
  }
  if (!strip->moving && !strip->dragging) {
    // Asked for only when no wait is running, so resting frames do not start it afresh; a bar
    // already at 0 needs none.
    if (!Delayer::isDelaying("hideLibrary") && dotBar->alpha != 0) {
      std::weak_ptr<DotBar> bar = dotBar;
      std::weak_ptr<Node> weak = weak_from_this();
      Delayer::delayedFunctionCall("hideLibrary", 1200, [bar, weak](const TimerEvent&) {
        auto b = bar.lock();
        auto self = std::static_pointer_cast<Library>(weak.lock());
        if (!b || !self) return;
        self->dotFade_ = Tween::to(b, &b->alpha, b->alpha, 0, 0.2, Ease::Linear);
      });
    }
  } else {
    Delayer::delayedStop("hideLibrary");
    // A fade left running would go on pulling the dots to 0 against the value set below.
    if (dotFade_) dotFade_->stop();
    dotFade_.reset();
    dotBar->alpha = 0.5;
  }
}

void Library::swapName() {
  // Runs 1 to 5 and round again: 5 % 5 + 1 = 1.
  showingInfo = showingInfo % 5 + 1;
  // Comes before the swap, so the tiles have the new mode's scale and shift when SwapText is
  // called.
  layoutLabels(showingInfo);
  int k = kCells;
  for (auto& t : tiles) {
    // Tiles of the current page get a falling count from kCells; the others get -1.
    if (t->pageOf() == page) t->SwapText(k--);
    else t->SwapText(-1);
  }
}

void Library::pressTile(const std::shared_ptr<Reagent>& tile) {
  // A closing panel's tiles are on their way out.
  if (!isOpen) return;
  engine::Stage* st = stage();
  if (!st) return;
  if (stage_ && upListener_) stage_->off(upListener_);
  stage_ = st;
  pressedReagent = tile;
  moved = false;
  // Heard on the stage rather than the tile, since the finger may have left the tile or the panel
  // may have closed by the time it lifts. An earlier listener was taken off above, so one release
  // is handled once.
  upListener_ = st->on(PointerType::Up, [this](engine::PointerEvent&) { releaseTile(); });
  std::weak_ptr<Node> weak = weak_from_this();
  Delayer::delayedFunctionCall("pickup", 300, [weak](const TimerEvent&) {
    if (auto self = std::static_pointer_cast<Library>(weak.lock())) self->pickup();
  });
}

void Library::feedback(const Reagent& tile) {
  Viber::Vib(1);
  const std::string type = tile.chem ? tile.chem->Type : "";
  const char* sound = type == "Liquid" ? "Au_Pickup_liquid" : type == "Gas" ? "Au_Pickup_gas" : "Au_Pickup_nonmetal";
  SoundBot::play(sound, 0.2);
}

void Library::pickup() {
  if (!pressedReagent) return;
  if (isOpen && ContentMask->alpha != 1) {
    // Still fading in, it cannot close yet: the hold waits for it rather than
    // dispensing behind the open, paused panel.
    std::weak_ptr<Node> weak = weak_from_this();
    Delayer::delayedFunctionCall("pickup", 50, [weak](const TimerEvent&) {
      if (auto self = std::static_pointer_cast<Library>(weak.lock())) self->pickup();
    });
    return;
  }
  feedback(*pressedReagent);
  // Closing comes before dispensing: update() gives out held portions only once isOpen is false.
  // The zero countdown makes the first one due at the next update.
  Open(false, true);
  dispensing = true;
  countdown = 0;
}

// Ends both kinds of press. After a hold the panel is already closed, so the tap branch is passed
// over and only the flow stops.
void Library::releaseTile() {
  if (stage_ && upListener_) stage_->off(upListener_);
  upListener_ = 0;
  if (!pressedReagent) return;
  auto tile = pressedReagent;
  if (!moved && isOpen) {
    Open(false, true);
    // A panel still fading in refuses to close; then the tap takes nothing out either.
    if (!isOpen) {
      tile->visible = false;
      dispense(false, true);
      feedback(*tile);
    }
  }
  dispensing = false;
  releaseHeld();
  // Cleared only now, because both Open and dispense above read it.
  pressedReagent.reset();
  Delayer::delayedStop("pickup");
  moved = false;
}

void Library::releaseHeld() {
  if (!heldLiquid) return;
  auto unit = heldLiquid;
  // Emptied before the drag ends, so a further call finds nothing to release.
  heldLiquid.reset();
  unit->endDrag();
  Tween::to(unit, &unit->scaleX, unit->scaleX, 1, 0.2, Ease::QuadOut);
  Tween::to(unit, &unit->scaleY, unit->scaleY, 1, 0.2, Ease::QuadOut);
}

// Makes one portion of the pressed tile; pressedReagent must be set, as both callers see to. A
// tile without a substance, or of any type other than Liquid or Solid, goes the gas way. onTop
// matters to solids alone.
void Library::dispense(bool atFinger, bool onTop) {
  Reagent& tile = *pressedReagent;
  const std::string type = tile.chem ? tile.chem->Type : "";
  if (type == "Liquid") {
    if (shell.createLiquid) heldLiquid = shell.createLiquid(tile, atFinger);
  } else if (type == "Solid") {
    // Every portion is let go in the step that makes it: the lump falls under physics.
    if (shell.createMass)
      if (auto lump = shell.createMass(tile, onTop, atFinger)) lump->endDrag();
  } else {
    if (shell.createGas) shell.createGas(tile);
    if (shell.addGas) shell.addGas(tile);
  }
  // A liquid portion of a hold is let go at once, before the next one takes its place in
  // heldLiquid; that of a tap is released by releaseTile.
  if (atFinger) releaseHeld();
}

}  // namespace mixora
