// Renders every picture of src/art into PNG contact sheets, at the sizes they take
// on a phone screen, so the artwork can be judged by eye.
//
//   artpreview OUTDIR
//
// For each screen size it writes OUTDIR/<W>x<H>/{logo,icons,welcome,screen,floor}.png.
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/Loc.h"
#include "art/Art.h"
#include "cairo/CairoCanvas.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "engine/Text.h"
#include "platform/Platform.h"

using namespace mixora;
using engine::Clip;
using engine::NodePtr;

namespace {

// Borrowed pointer to the measurer that lives in main. It is null until main sets it and
// writeStage dereferences it unchecked, so no sheet can be written before that.
cairo::PangoMeasure* gMeasure = nullptr;

// The canvas takes its size from the stage, so one stage unit is one pixel of the PNG. A failed
// write is printed and returned rather than thrown, and the remaining sheets are still attempted.
bool writeStage(engine::Stage& st, const std::string& file, uint32_t background = 0x000000) {
  cairo::CairoCanvas canvas(st.stageWidth, st.stageHeight, *gMeasure);
  engine::Renderer(canvas).render(st, background);
  bool ok = canvas.writePng(file);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.c_str());
  return ok;
}

// Scales a node to the given width (or height), keeping its proportions.
void fitWidth(engine::Node& n, double w) {
  n.setWidth(w);
  // This has to follow setWidth, because it copies the horizontal scale that the new width
  // produced.
  n.scaleY = n.scaleX;
}

void caption(engine::Stage& st, const std::string& text, double x, double y, double size) {
  auto t = engine::make<engine::Text>();
  t->setSize(size);
  t->setColor(0x6F7A85);
  t->setAutoSize(engine::Text::AutoSize::Center);
  t->setFieldSize(0, 0);
  t->setText(text);
  t->x = x;
  t->y = y;
  st.addChild(t);
}

// A grid of cells, cell i holding the picture make(i) with caption name(i).
void grid(const std::string& file, int count, int cols, double cellW, double cellH,
          double capSize, const std::function<NodePtr(int)>& make,
          const std::function<std::string(int)>& name) {
  // Rounds up so that a part-filled last row gets its space: 31 icons in 6 columns give 36 / 6 = 6
  // rows.
  int rows = (count + cols - 1) / cols;
  // Each row is a cell plus two caption heights, the strip below the picture where its name goes.
  // The casts drop any fraction of a pixel.
  engine::Stage st(static_cast<int>(cols * cellW), static_cast<int>(rows * (cellH + capSize * 2)));
  for (int i = 0; i < count; ++i) {
    double cx = (i % cols + 0.5) * cellW;
    // The bracketed i / cols is an integer division on purpose, giving the row. With 4 columns,
    // picture 5 lands in column 1, row 1.
    double cy = (i / cols) * (cellH + capSize * 2) + cellH / 2;
    NodePtr n = make(i);
    // Centre the picture's bounds in its cell, wherever its reference point lies.
    engine::Rect b = n->stageBounds();
    // The position is assigned, not shifted, so make must return a node still at 0,0 with its
    // scale already set. Bounds from -10 with width 40 have their middle at 10, so a cell centre
    // of 100 gives x = 90.
    n->x = cx - (b.x + b.w / 2);
    n->y = cy - (b.y + b.h / 2);
    st.addChild(n);
    caption(st, name(i), cx, cy + cellH / 2 + capSize * 0.2, capSize);
  }
  writeStage(st, file);
}

// Returns the same clip it was given, so a frame can be chosen inside a larger expression.
std::shared_ptr<Clip> at(std::shared_ptr<Clip> c, int frame) {
  c->gotoAndStop(frame);
  return c;
}

void sheets(const std::string& dir, int W, int H) {
  // Makes one level only, so the parent must exist already. The result is ignored, which lets a
  // rerun write into the folders of an earlier one.
  mkdir(dir.c_str(), 0755);
  double cap = H * 0.012;

  // Logo: every 10th frame and the last, 30 % W wide.
  {
    std::vector<int> frames;
    for (int f = 1; f <= 107; f += 10) frames.push_back(f);
    // Steps of 10 from 1 stop at 101, so the last frame is added by hand, making 12 pictures in 3
    // rows of 4.
    frames.push_back(107);
    // Built only to be measured: the cell height depends on the logo's proportions once it is 30 %
    // W wide, plus 15 % of room.
    auto probe = art::makeLogo();
    fitWidth(*probe, W * 0.3);
    double cellH = probe->height() * 1.15;
    grid(dir + "/logo.png", static_cast<int>(frames.size()), 4, W * 0.36, cellH, cap,
         [&](int i) {
           // A new clip for every cell, since all of them stay on the stage together until the
           // sheet is written.
           auto c = at(art::makeLogo(), frames[i]);
           fitWidth(*c, W * 0.3);
           return c;
         },
         [&](int i) { return "frame " + std::to_string(frames[i]); });
  }

  // Icons at their screen sizes: library 12 % H, the others 10 % H.
  {
    struct Cell {
      std::function<NodePtr()> make;
      std::string name;
    };
    // Holds recipes rather than clips; they run inside grid, after the loops below have ended.
    // That is why those lambdas capture by value: a reference to f would dangle by then.
    std::vector<Cell> cells;
    double big = H * 0.12, small = H * 0.10;
    // Width and height are set separately, so the icon is forced square whatever its own
    // proportions.
    auto sq = [](std::shared_ptr<Clip> c, double s, double alpha) {
      c->setWidth(s);
      c->setHeight(s);
      c->alpha = alpha;
      return NodePtr(c);
    };
    for (int f = 1; f <= 2; ++f)
      cells.push_back({[=] { return sq(at(art::makeLibraryIcon(), f), big, 1); },
                       "library " + std::to_string(f)});
    cells.push_back({[=] { return sq(art::makeHelpIcon(), small, 0.8); }, "help"});
    cells.push_back({[=] {
                       auto c = art::makeHelpIcon();
                       c->childByName("iconNew")->visible = false;
                       return sq(c, small, 0.8);
                     },
                     "help, seen"});
    for (int f = 1; f <= 5; ++f)
      cells.push_back({[=] { return sq(at(art::makeInfoIcon(), f), small, 0.8); },
                       "info " + std::to_string(f)});
    for (int f = 1; f <= 20; ++f)
      cells.push_back({[=] { return sq(at(art::makeVivuroIcon(), f), small, 1); },
                       "vivuro " + std::to_string(f)});
    for (int f : {11, 1}) {
      cells.push_back({[=] {
                         auto c = at(art::makeVivuroIcon(), f);
                         // The cast is needed to reach gotoAndStop and is unchecked, so the icon
                         // must have a child of this name and it must be a Clip.
                         std::static_pointer_cast<Clip>(c->childByName("mute"))->gotoAndStop(2);
                         return sq(c, small, 1);
                       },
                       "vivuro " + std::to_string(f) + " muted"});
    }
    grid(dir + "/icons.png", static_cast<int>(cells.size()), 6, big * 1.35, big * 1.15, cap,
         [&](int i) { return cells[i].make(); }, [&](int i) { return cells[i].name; });
  }

  // The welcome screen as it stands after its entrance, in every language.
  {
    const char* langs[] = {"en", "zh", "tw", "jp", "ko"};
    for (const char* lg : langs) {
      // The language is global state, so it is set before the pictures of this pass are built.
      Loc::LG = lg;
      engine::Stage st(W, H);
      auto lib = at(art::makeLibraryIcon(), 1);
      lib->setWidth(H * 0.12);
      lib->setHeight(H * 0.12);
      lib->x = W * 0.5;
      lib->y = H * 0.6;
      auto wel = art::makeWelcome();
      fitWidth(*wel, W * 0.75);
      wel->x = W * 0.5;
      wel->y = H * 0.44;
      for (bool right : {false, true}) {
        auto c = art::makeRoundCorner(W * 0.08, right);
        c->x = right ? W : 0;
        c->y = H;
        st.addChild(c);
      }
      // Added after the corners so that the icon and the welcome picture are drawn over them.
      st.addChild(lib);
      st.addChild(wel);
      writeStage(st, dir + "/welcome_" + lg + ".png");
    }
    // The loop leaves the language at ko; this puts English back for the sheets that follow,
    // including those of the next screen size.
    Loc::LG = "en";
    grid(dir + "/welcome_frames.png", 6, 3, W * 0.8, W * 0.55, cap,
         [&](int i) {
           auto c = art::makeWelcome();
           // Six evenly spaced frames from the first, with the step rounded down: 60 frames would
           // give 1, 11, 21, 31, 41 and 51. The caption below repeats this sum and must change
           // with it.
           c->gotoAndStop(1 + i * (c->totalFrames() / 6));
           fitWidth(*c, W * 0.75);
           return c;
         },
         [&](int i) { return "frame " + std::to_string(1 + i * (art::makeWelcome()->totalFrames() / 6)); });
  }

  // The vessel screen: floor, corners and the top icons in their places.
  {
    engine::Stage st(W, H);
    auto floor = art::makeFloor();
    floor->x = W / 2.0;
    floor->y = H;
    floor->setWidth(W * 1.4);
    floor->setHeight(2 * H * 0.12);
    floor->alpha = 0.2;
    st.addChild(floor);
    for (bool right : {false, true}) {
      auto c = art::makeRoundCorner(W * 0.08, right);
      c->x = right ? W : 0;
      c->y = H;
      st.addChild(c);
    }
    auto place = [&](std::shared_ptr<Clip> c, double s, double x, double y, double alpha) {
      c->setWidth(s);
      c->setHeight(s);
      c->x = x;
      c->y = y;
      c->alpha = alpha;
      st.addChild(c);
    };
    place(art::makeLibraryIcon(), H * 0.12, W * 0.88, H * 0.09, 1);
    place(art::makeHelpIcon(), H * 0.10, W * 0.12, H * 0.09, 0.8);
    place(at(art::makeVivuroIcon(), 11), H * 0.10, W * 0.5, H * 0.09, 1);
    place(at(art::makeInfoIcon(), 3), H * 0.10, W * 0.88, H * 0.94, 0.8);
    writeStage(st, dir + "/screen.png", 0x000000);
  }

  // The floor alone, opaque, at three depths (upright, half laid back, flat), and
  // at the opacity the liquid gives it over a dark grey so the corners show.
  {
    // Fractions of H, doubled for the floor's height: at H = 1334 they give about 16, 267 and 534
    // pixels.
    double depths[] = {0.006, 0.1, 0.2};
    engine::Stage st(W, H);
    double y = H * 0.05;
    for (double d : depths) {
      auto floor = art::makeFloor();
      floor->setWidth(W * 1.4);
      floor->setHeight(2 * H * d);
      floor->x = W / 2.0;
      // y is a running position down the sheet. In parts of H, the first pass goes from 0.05 to
      // 0.102 for the opaque floor, puts the dim one at 0.128 and leaves y at 0.148 for the next
      // depth.
      y += 2 * H * d + H * 0.04;
      floor->y = y;
      st.addChild(floor);
      auto dim = art::makeFloor();
      dim->setWidth(W * 0.7);
      dim->setHeight(H * d);
      dim->x = W / 2.0;
      dim->y = y + H * d + H * 0.02;
      dim->alpha = 0.2;
      st.addChild(dim);
      y += H * d + H * 0.04;
    }
    for (bool right : {false, true}) {
      auto c = art::makeRoundCorner(W * 0.08, right);
      c->x = right ? W : 0;
      c->y = H;
      st.addChild(c);
    }
    writeStage(st, dir + "/floor.png", 0x202428);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: artpreview OUTDIR\n");
    return 2;
  }
  std::string out = argv[1];
  // Must come before sheets, which creates only the folder for its size inside this one.
  mkdir(out.c_str(), 0755);
  cairo::PangoMeasure measure;
  gMeasure = &measure;
  platform::Platform p;
  // The same measurer serves the platform's text and the canvas, so both work from the same text
  // sizes. It is installed before any picture is built.
  p.text = &measure;
  platform::install(p);
  sheets(out + "/750x1334", 750, 1334);
  sheets(out + "/1242x2208", 1242, 2208);
  // Uninstalls the platform while the measurer it points to is still alive, as that is a local of
  // this function.
  platform::reset();
  return 0;
}
