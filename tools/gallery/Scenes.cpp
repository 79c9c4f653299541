/*
 * Drives a headless copy of the app through fixed scripts and hands each state they reach to a
 * Camera. A Director holds at most one HeadlessApp at a time, together with the storage file that
 * app runs on. Every scene begins with lab() or firstStart(), which replaces the app, and then
 * mixes lab commands, finger gestures and waits before it calls shoot(). References taken from
 * root() are used only until the next such call, because they lead into the app that was running
 * then. The table at the end ties scene names to these functions and fixes the order in which they
 * are listed.
 */
#include "gallery/Scenes.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include "app/main.h"
#include "art/help/HelpArt.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "liquid/Liquid.h"
#include "matter/LumpRegistry.h"
#include "matter/Mass.h"
#include "ui/InfoBox.h"
#include "ui/Library.h"
#include "ui/MeterBox.h"
#include "ui/Reagent.h"
#include "ui/Setting.h"
#include "ui/VideoShow.h"

namespace mixora::gallery {

using headless::HeadlessApp;

namespace {
main& root() {
  // Fails with a message instead of following a null pointer when no app has been started.
  if (!main::instance) throw std::runtime_error("no lab running");
  return *main::instance;
}
}  // namespace

// ---- the director ------------------------------------------------------------

Director::Director(Setup setup, Camera& camera) : setup_(std::move(setup)), camera_(camera) {
  // The process id, language and width go into the default name, so galleries running side by side
  // in processes of their own never share a saved flag.
  if (setup_.storage.empty()) {
    setup_.storage = (std::filesystem::temp_directory_path() /
                      ("mixora-gallery-" + std::to_string(::getpid()) + "-" + setup_.lang + "-" +
                       std::to_string(setup_.width) + ".txt"))
                         .string();
  }
}

// The app goes first, so nothing it does with its storage while it is torn down can come after the
// file is removed. A path given by the caller is deleted as well.
Director::~Director() {
  app_.reset();
  std::filesystem::remove(setup_.storage);
}

std::unique_ptr<HeadlessApp> Director::make(bool fresh) {
  app_.reset();  // one app at a time: the lab's statics are shared
  // Without the file the next app starts as if for the first time; with it, the welcome screen has
  // already been left.
  if (fresh) std::filesystem::remove(setup_.storage);
  headless::Options o;
  o.width = setup_.width;
  o.height = setup_.height;
  o.lang = setup_.lang;
  o.storage = setup_.storage;
  o.render = false;  // pictures are drawn at each shot
  o.storeURL = "https://example.org/retorva";
  auto app = std::make_unique<HeadlessApp>(o);
  app->frames(1);  // the tables arrive
  return app;
}

HeadlessApp& Director::firstStart() {
  app_ = make(true);
  return *app_;
}

// The storage file itself is the test for whether the welcome screen has been passed. The first
// call on a new Director therefore runs two apps, one to leave the welcome and one to use, while
// later calls start one as long as the file stays. firstStart() removes the file, so the welcome
// may have to be passed again after it.
HeadlessApp& Director::lab(bool pastLogo) {
  if (!std::filesystem::exists(setup_.storage)) {
    // The first start once, leaving the welcome screen, so the flag is saved.
    app_ = make(true);
    app_->waitMs(2400);
    tapNode(*root().LibraryMenuIcon);
    app_->waitMs(200);
  }
  app_ = make(false);
  // Without this wait the app is a single frame old, which is what startUp() needs to time its
  // shots from the launch.
  if (pastLogo) app_->waitMs(2600);
  return *app_;
}

// The driver's reply goes to a local stream and is dropped, so a scene does not learn here whether
// a command was accepted. An app must be running.
void Director::run(const std::string& line) {
  std::ostringstream sink;
  app_->command(line, sink);
}

void Director::shoot(const std::string& group, const std::string& state) { camera_.shoot(*app_, group, state); }

// The condition is tested before each frame, so one that already holds plays nothing and shows the
// camera nothing. The test after the loop lets the last frame count: a limit of 3 means up to 3
// frames and 4 tests.
bool Director::playUntil(const std::string& group, const std::function<bool()>& done, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    app_->frames(1);
    camera_.frame(*app_, group);
  }
  return done();
}

// The frame between press and release lets the app see the finger down; the one after the release
// lets it act on the tap.
void Director::tap(double x, double y) {
  app_->press(x, y);
  app_->frames(1);
  app_->release(x, y);
  app_->frames(1);
}

// Aims at the node's own origin, local (0, 0), wherever its ancestors have put it on the stage. A
// node drawn away from its origin would need tap() with explicit coordinates.
void Director::tapNode(const engine::Node& n) {
  engine::Point p = n.localToGlobal({0, 0});
  tap(p.x, p.y);
}

// Moves in equal steps, counted from 1 so that the last one lands exactly on the end point: from x
// 600 to 150 in 6 frames the finger passes 525, 450, 375, 300, 225 and 150. No frame runs after
// the release, so callers wait for the result themselves.
void Director::drag(double x1, double y1, double x2, double y2, int frames) {
  app_->press(x1, y1);
  app_->frames(1);
  for (int i = 1; i <= frames; ++i) {
    app_->move(x1 + (x2 - x1) * i / frames, y1 + (y2 - y1) * i / frames);
    app_->frames(1);
  }
  app_->release(x2, y2);
}

// ---- the scenes --------------------------------------------------------------

const std::vector<double>& helpMoments() {
  // The hand arriving, at work, and lifting away.
  static const std::vector<double> m = {0.14, 0.35, 0.55};
  return m;
}

// Spreads t from 0 to 1 over frames 2 to kHelpFrames; frame 1 is never the answer. With 102
// frames, t = 0.35 would give 2 + 35 = 37.
int helpFrameAt(double t) { return 2 + static_cast<int>(std::lround(t * (art::kHelpFrames - 2))); }

namespace {

// The leading zero keeps names in numeric order when they are sorted as text.
std::string two(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// What a library page holds, for its sheet's name.
std::string pageKind(const Library& lib, int page) {
  // Counts the page's tiles by the Type of their chemical, and the commonest type names the page.
  // On a tie the type first in the alphabet wins, since the map is sorted and max_element keeps
  // the first of equals: 3 Liquid and 3 Solid give "liquids". Any type but these two reads as
  // "gases".
  std::map<std::string, int> n;
  for (auto& t : lib.tiles)
    if (t->pageOf() == page && t->chem) ++n[t->chem->Type];
  if (n.empty()) return "empty";
  auto most = std::max_element(n.begin(), n.end(), [](auto& a, auto& b) { return a.second < b.second; });
  return most->first == "Liquid" ? "liquids" : most->first == "Solid" ? "solids" : "gases";
}

// Rounds to a whole number, as std::to_string on a double would write six decimals into the
// command.
std::string at(double v) { return std::to_string(static_cast<int>(std::lround(v))); }

void openLibrary(Director& d) {
  d.tapNode(*root().LibraryMenuIcon);
  d.app().waitMs(1000);
}

void library(Director& d) {
  d.lab();
  openLibrary(d);
  Library& lib = *root().lab.ReagentLibrary;
  for (int page = 0; page < lib.pageNumber; ++page) {
    const std::string group = "library-p" + two(page) + "-" + pageKind(lib, page);
    static const char* const modes[] = {"formulas", "names", "densities", "molar masses", "solubilities"};
    for (int m = 0; m < 5; ++m) {
      d.shoot(group, modes[m]);
      // The tap follows the fifth shot too. It brings the labels round to the first mode again, so
      // the next page's pictures match their names from the start.
      d.tapNode(*root().InfoIconIn);
      d.app().waitMs(900);  // the swap ripples over the page
    }
    if (page + 1 < lib.pageNumber) {
      // A swipe to the left turns to the next page; after the last page there is none to turn to.
      d.drag(d.W() * 0.8, d.H() * 0.555, d.W() * 0.2, d.H() * 0.555, 6);
      d.app().waitMs(900);
    }
  }
}

void settings(Director& d) {
  d.lab();
  d.tapNode(*root().HelpIconIn);
  d.app().waitMs(400);
  d.shoot("settings", "open");
}

void helpPages(Director& d) {
  d.lab();
  for (const std::string& page : art::helpPageNames()) {
    d.run("help " + page);
    const std::string group = "help-" + page;
    // Throws if the help page has no clip under its name, rather than photographing the wrong
    // thing.
    auto& clip = *root().MainVideo->pages.at(page);
    d.app().waitMs(300);  // faded in over the settings page
    // The rest of this loop and the next one up to each moment: every frame is seen.
    d.playUntil(group, [&] { return clip.currentFrame() == art::kHelpFrames; }, art::kHelpFrames + 2);
    for (double t : helpMoments()) {
      const int f = helpFrameAt(t);
      // The moments ascend, so each one lies further on in the same loop. A whole loop plus two
      // frames is enough to meet any frame from any starting point, and the limit keeps the scene
      // from hanging if the frame never comes.
      d.playUntil(group, [&] { return clip.currentFrame() == f; }, art::kHelpFrames + 2);
      char state[32];
      std::snprintf(state, sizeof state, "t %.2f", t);
      d.shoot(group, state);
    }
    // Plays the loop out before closing, so the camera has also seen the frames after the last
    // moment.
    d.playUntil(group, [&] { return clip.currentFrame() == art::kHelpFrames; }, art::kHelpFrames + 2);
    root().MainVideo->DisShow();
    d.app().waitMs(300);
  }
}

// Grabs just inside the right edge and pulls to 45% of the width; the wait lets the panel settle
// before a shot.
void pullMeter(Director& d) {
  d.drag(d.W() - 4, d.H() * 0.5, d.W() * 0.45, d.H() * 0.5, 12);
  d.app().waitMs(400);
}

// Twelve lines: four gases, two liquids, one dissolved salt and five kinds of lump.
void fillForMeter(Director& d, double waterTemp = 25) {
  // A new entry starts at room temperature; what is poured on it mixes in at its own.
  d.run("pour H2O 1");
  d.run("pour H2O 79 " + at(waterTemp));
  d.run("pour C2H5OH 20");
  d.run("gas Ar");
  d.run("gas He");
  d.run("lump KNO3 1 " + std::to_string(d.W() * 0.5) + " " + std::to_string(d.H() * 0.6));
  const char* const lumps[] = {"SiO2", "Cu", "Fe", "Zn", "C"};
  // The lumps start at 15, 32, 49, 66 and 83% of the width, apart from one another.
  for (int i = 0; i < 5; ++i)
    d.run(std::string("lump ") + lumps[i] + " 4 " + std::to_string(d.W() * (0.15 + 0.17 * i)) + " " +
          std::to_string(d.H() * 0.5));
}

void meter(Director& d) {
  d.lab();
  // Starting at 85 instead of 25 leaves only a short climb, so the wait below reaches the plateau.
  fillForMeter(d, 85);
  d.app().waitMs(3000);
  // Heated to the boil on the burner: the curve climbs, then holds at the plateau.
  d.run("open burner");
  d.app().waitMs(45000);
  pullMeter(d);
  d.shoot("meter", "12 rows, boiling");
}

void infoBox(Director& d) {
  d.lab();
  d.run("pour H2O 60");
  d.app().waitMs(300);
  // Eighteen different equations a quarter of a second apart.
  std::vector<const Reaction*> all;
  for (auto& [key, r] : Database::ReactionPool()) all.push_back(r);
  // Longest printed text first. Equal lengths are ordered by Key, so the cut to 40 picks the same
  // reactions on every run whatever order the pool gives them in.
  std::sort(all.begin(), all.end(), [](const Reaction* a, const Reaction* b) {
    auto la = InfoBox::plain(InfoBox::equation(*a)).size(), lb = InfoBox::plain(InfoBox::equation(*b)).size();
    return la != lb ? la > lb : a->Key < b->Key;
  });
  // The longest make the hardest box; they come in the table's order, long and longer mixed.
  all.resize(std::min<size_t>(all.size(), 40));
  std::sort(all.begin(), all.end(), [](const Reaction* a, const Reaction* b) { return a->Key < b->Key; });
  InfoBox& box = *root().lab.MainInfoBox;
  size_t shown = 0;
  // Up to 40 candidates stand ready for 18 places, because some may add no line to the box.
  for (size_t i = 0; i < all.size() && shown < 18; ++i) {
    const size_t before = box.lines().size();
    box.showReaction(all[i]);
    // An unchanged line count means the box took nothing new, so the reaction is neither counted
    // nor given time.
    if (box.lines().size() == before) continue;
    ++shown;
    d.app().waitMs(250);
    if (shown == 4) d.shoot("infobox", "4 lines");
  }
  d.app().waitMs(500);
  d.shoot("infobox", "18 lines");
  d.app().waitMs(4000);
  d.shoot("infobox", "18 lines, 4 s later");
}

void startUp(Director& d) {
  d.lab(false);
  // A lab brought back at launch (a restored experiment, a replay) writes its
  // equations while the logo still plays.
  d.run("pour H2O 120");
  d.run("lump Na 1 " + at(d.W() * 0.5) + " " + at(d.H() * 0.7));
  for (double ms : {400.0, 1200.0, 2200.0, 3200.0}) {
    // Waits until a moment on the app's clock, not for a fixed span, so time already spent is not
    // added again. At 60 ms the first wait is 400 - 60 + 20 = 360; the extra 20 puts the shot just
    // past the moment.
    d.app().waitMs(ms - d.app().now() + 20);
    char state[32];
    std::snprintf(state, sizeof state, "%.1f s", ms / 1000);
    d.shoot("startup", state);
  }
}

// A tool's name flashed as it comes out, over the welcome screen and over the lab.
void toolNames(Director& d) {
  // A tool's name shows once the tool is fully in, a second after the press.
  d.firstStart();
  d.app().waitMs(2600);
  d.run("open cooler");
  // The name is due after about 1000 ms, so this catches it a quarter of a second into its
  // showing.
  d.app().waitMs(1250);
  d.shoot("names", "Cooler over the welcome");
  d.lab();
  d.run("open cooler");
  d.app().waitMs(1250);
  d.shoot("names", "Cooler, empty vessel");
  d.lab();
  d.run("pour H2O 80");
  d.run("lump Na 1 " + at(d.W() * 0.5) + " " + at(d.H() * 0.6));
  d.app().waitMs(1500);
  d.run("open burner");
  d.app().waitMs(1250);
  d.shoot("names", "Burner under the equations");
}

// A flame struck above (x, y) and drawn down on to it; left burning.
void strike(Director& d, double x, double y) {
  // Each position gets a frame of its own, so the app sees a stroke and not a jump. The finger
  // stays down on return: callers take their picture first and then release at the same (x, y).
  HeadlessApp& a = d.app();
  a.press(x, y - d.H() * 0.25);
  a.frames(1);
  a.move(x, y - d.H() * 0.12);
  a.frames(1);
  a.move(x, y);
  a.frames(1);
}

// %g writes 4 grams as "4" and the pixels are rounded: 1 g of Na at (375, 533.6) becomes "lump Na
// 1 375 534".
std::string lumpAt(const char* chem, double grams, double x, double y) {
  char b[96];
  std::snprintf(b, sizeof b, "lump %s %g %.0f %.0f", chem, grams, x, y);
  return b;
}

void labScenes(Director& d) {
  const double W = d.W(), H = d.H();
  int n = 0;
  // The counter runs on across the lab() calls, giving "01 water" and so on. A scene put in the
  // middle renumbers all that follow.
  auto shoot = [&](const std::string& what) { d.shoot("lab", two(++n) + " " + what); };

  d.lab();
  d.run("pour H2O 150");
  d.app().waitMs(1500);
  shoot("water");

  // Goes into the water of the shot before; there is no lab() in between, so the two belong
  // together.
  d.run(lumpAt("Na", 1, W * 0.5, H * 0.4));
  d.app().waitMs(1800);
  shoot("sodium in water");

  d.lab();
  d.run("pour CuCl2 80");
  d.run("pour NaOH 60");
  d.app().waitMs(2500);
  shoot("copper hydroxide falls out");

  d.lab();
  d.run("pour H2O 100");
  d.run("pour Litmus 20");
  d.run("pour HCl 30");
  d.app().waitMs(2500);
  shoot("litmus turns red");

  d.lab();
  d.run("pour H2O 150");
  d.run(lumpAt("C25H52", 4, W * 0.3, H * 0.5));
  d.run(lumpAt("Fe", 4, W * 0.6, H * 0.5));
  d.run(lumpAt("SiO2", 4, W * 0.75, H * 0.5));
  d.app().waitMs(3000);
  shoot("wax floats, iron sinks");

  d.lab();
  d.run("pour H2O 120");
  d.run("open burner");
  d.app().waitMs(20000);
  shoot("burner boils the water");

  d.lab();
  // Down to 0 °C, then the heat of fusion: half of 40 g is ice within a minute.
  d.run("pour H2O 40");
  d.run("open cooler");
  d.app().waitMs(60000);
  shoot("cooler freezes the water");

  d.lab();
  d.run("pour HCl 80");
  d.run(lumpAt("Zn", 3, W * 0.5, H * 0.6));
  d.run("open lid");
  d.app().waitMs(3000);
  shoot("lid holds the hydrogen");

  d.lab();
  d.run("pour H2O 100");
  for (int i = 0; i < 4; ++i) d.run(lumpAt("CaCO3", 2, W * (0.2 + 0.2 * i), H * 0.7));
  d.app().waitMs(2000);
  // The filter needs time to come in before the tilt, or the lumps would leave with the water.
  d.run("open filter");
  d.app().waitMs(1200);
  d.run("tilt 150");
  d.app().waitMs(1500);
  shoot("filter holds the lumps back");

  d.lab();
  d.run("pour H2O 100");
  for (int i = 0; i < 3; ++i) d.run(lumpAt("Cu", 3, W * (0.3 + 0.2 * i), H * 0.7));
  d.app().waitMs(2000);
  d.run("open separator");
  d.app().waitMs(2500);
  shoot("separator lifts the lumps");

  d.lab();
  d.run("pour H2O 120");
  for (int i = 0; i < 4; ++i) d.run(lumpAt("SiO2", 2, W * (0.2 + 0.2 * i), H * 0.7));
  d.app().waitMs(1500);
  d.run("open blender");
  d.app().waitMs(3000);
  shoot("blender whirls");

  d.lab();
  fillForMeter(d);
  d.app().waitMs(2500);
  pullMeter(d);
  shoot("meter lists the vessel");

  d.lab();
  d.run(lumpAt("NaCl", 4, W * 0.5, H * 0.85));
  d.app().waitMs(2000);
  strike(d, W * 0.5, H * 0.96);
  d.app().waitMs(800);
  shoot("sodium flame");
  d.app().release(W * 0.5, H * 0.96);

  d.lab();
  d.run("gas H2");
  d.run("gas H2");
  d.app().waitMs(500);
  strike(d, W * 0.5, H * 0.5);
  d.app().waitMs(300);
  shoot("hydrogen pops");
  d.app().release(W * 0.5, H * 0.5);

  d.lab();
  d.run(lumpAt("CuSO4", 4, W * 0.5, H * 0.6));
  d.app().waitMs(2500);
  // The lump's key is not known here, so the whole registry is walked; null entries and lumps
  // without Life are passed over.
  for (auto& [key, lump] : root().lab.lumps->MassLib)
    if (lump && lump->Life) d.tapNode(*lump);
  d.app().waitMs(500);
  shoot("a tapped lump's readout");

  d.lab();
  d.run("pour FeCl3 150");
  d.app().waitMs(800);
  d.run("tilt 70");
  d.app().waitMs(1500);
  shoot("tilted, pouring out");

  d.lab();
  d.run("pour CoCl2 120");
  d.run("accel 0 0.2 1");
  d.app().waitMs(2000);
  shoot("laid flat");

  d.lab();
  d.run("gas Cl2");
  d.run("gas NO2");
  d.app().waitMs(2500);
  shoot("coloured gases");

  d.lab();
  for (int i = 0; i < 3; ++i) d.run(lumpAt("CaCO3", 6, W * (0.3 + 0.2 * i), H * 0.7));
  d.app().waitMs(1500);
  d.run("shake 12");
  d.app().waitMs(800);
  shoot("shaken lumps break");

  d.lab();
  d.run("help Meter");
  d.app().waitMs(600);
  // Run while the Meter help page is up, since that page decides what the locator points at.
  d.run("locate");
  d.app().waitMs(600);
  shoot("the locator points at the meter");
}

}  // namespace

// Built once, on the first call. The gallery plays the scenes in this order and compares its
// --only entries with these names.
const std::vector<Scene>& scenes() {
  static const std::vector<Scene> all = {
      {"library", library}, {"settings", settings}, {"help", helpPages}, {"meter", meter},
      {"infobox", infoBox}, {"startup", startUp},   {"names", toolNames}, {"lab", labScenes},
  };
  return all;
}

}  // namespace mixora::gallery
