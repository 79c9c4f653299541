/*
 * Builds the whole lab on one stage, runs it frame by frame and takes it down again. start()
 * creates the main node and startUp() fills the static pointers in a fixed order that later steps
 * depend on. From then on the stage's frame hook calls update(), which steps physics, gas,
 * dissolving and reactions, then the screen parts. The parts are joined by callbacks set here,
 * many of which look up the static pointers when called. Lumps of solid matter are kept in
 * MassLib, which creation, heating, breaking and removal share.
 */
#include "app/main.h"

#include <algorithm>
#include <cmath>

#include "app/ButtonMaker.h"
#include "app/Delayer.h"
#include "app/Input.h"
#include "app/Loc.h"
#include "app/Macro.h"
#include "app/Saver.h"
#include "app/Session.h"
#include "app/Window.h"
#include "art/Art.h"
#include "art/help/HelpArt.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "device/Ameter.h"
#include "device/Geometer.h"
#include "device/Viber.h"
#include "engine/Profiler.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "link/VivUro.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/GasWisps.h"
#include "matter/Soluter.h"
#include "matter/Effect.h"
#include "matter/Mass.h"
#include "matter/Reacter.h"
#include "matter/Material.h"
#include "matter/Solid.h"
#include "ui/AirTool.h"
#include "ui/InfoBox.h"
#include "ui/Setting.h"
#include "ui/VideoShow.h"
#include "ui/NameDisplay.h"
#include "ui/Selector.h"
#include "platform/Audio.h"
#include "ui/Library.h"
#include "ui/LibraryArt.h"
#include "ui/LiquidReagent.h"
#include "ui/MeterBox.h"
#include "ui/Reagent.h"
#include "platform/Platform.h"
#include "sound/SoundBank.h"
#include "sound/SoundBot.h"
#include "tools/Burner.h"
#include "tools/Cooler.h"
#include "tools/Heater.h"
#include "tools/Blender.h"
#include "tools/Cap.h"
#include "tools/Filter.h"
#include "tools/Separator.h"
#include "matter/Smoke.h"

namespace mixora {

using engine::Clip;
using engine::Ease;
using engine::Node;
using engine::NodePtr;
using engine::PointerEvent;
using engine::PointerType;
using engine::Tween;

// startUp() adds the layers in this order, so the list is also the stacking order: VivUroIcon
// stands before ReagentLibrary and therefore lies under it. The names are matched to the layers by
// index, so an entry moves only together with its L_ constant.
const std::array<const char*, main::LayerCount> main::LayerNames = {
    "MainNameDisplay", "EffectPlace",   "MainLiquid",      "MassPlace",       "gasEffect",
    "EffectPlaceUp",   "MainGas",       "MainRoundCorner", "MainMeter",       "MainSeparator",
    "MainCap",         "MainFilter",    "MainBlender",     "MainBurner",      "MainCooler",
    "MainInfoBox",     "ReagentSelector", "MainHeater",    "MainArrow",       "VivUroIcon",
    "ReagentLibrary",  "ReagentPlace",  "HelpIconIn",      "InfoIconIn",      "LibraryMenuIcon",
    "TempMassPlace",   "MainSetting",   "MainVideo"};

main* main::instance = nullptr;
bool main::Running = true;
// 0 while the welcome is on screen, 2 when it is over or was not needed. updateIcons() and
// tapLibraryIcon() behave differently at 0.
int main::isWelcome = 2;
std::array<NodePtr, main::LayerCount> main::layers;
NodePtr main::EffectPlace, main::MassPlace, main::EffectPlaceUp, main::ReagentPlace,
    main::TempMassPlace, main::MainRoundCorner;
std::shared_ptr<Clip> main::movWelcome, main::logo, main::LibraryMenuIcon, main::HelpIconIn,
    main::InfoIconIn, main::VivUroIcon;
// An entry can hold a lump whose Life has ended, so loops that count, weigh or heat lumps test
// Life as well as the pointer.
std::map<std::string, std::shared_ptr<Mass>> main::MassLib;
int main::MassId = 1;
// frameSteps is rebuilt by each update() and names the phases that ran, in order. While Running is
// false it lists just the library, info box and icon phases.
std::vector<std::string> main::startupSteps, main::frameSteps;
std::shared_ptr<Liquid> main::MainLiquid;
std::shared_ptr<Gas> main::MainGas;
std::shared_ptr<Solid> main::MainSolid;
std::shared_ptr<Heater> main::MainHeater;
std::shared_ptr<Burner> main::MainBurner;
std::shared_ptr<Cooler> main::MainCooler;
std::shared_ptr<Cap> main::MainCap;
std::shared_ptr<Filter> main::MainFilter;
std::shared_ptr<Separator> main::MainSeparator;
std::shared_ptr<MeterBox> main::MainMeter;
std::shared_ptr<Setting> main::MainSetting;
std::shared_ptr<VideoShow> main::MainVideo;
std::shared_ptr<Clip> main::MainArrow;
std::shared_ptr<Blender> main::MainBlender;
std::shared_ptr<Effect> main::gasEffect;
std::shared_ptr<Library> main::ReagentLibrary;
std::shared_ptr<InfoBox> main::MainInfoBox;
std::shared_ptr<NameDisplay> main::MainNameDisplay;
std::shared_ptr<Selector> main::ReagentSelector;
// Set up by startUp() and placeTools(), and used by the stage listeners in watchHeatGesture(),
// which know nothing of the heater or the liquid themselves.
main::HeatGesture main::heatGesture;
// watching_ says that the present touch may still become, or already is, a match stroke; lit_ says
// that it has started the heater.
bool main::watching_ = false, main::lit_ = false;
double main::pressX_ = 0, main::pressY_ = 0;

namespace {
// Square icon of side s, centred on (x, y).
void placeSquare(Node& n, double s, double x, double y) {
  n.setWidth(s);
  n.setHeight(s);
  n.x = x;
  n.y = y;
}

void fade(const NodePtr& n, double to, double seconds) {
  Tween::to(n, &n->alpha, n->alpha, to, seconds, Ease::Linear);
}
}  // namespace

// Counts up before use: MassId starts at 1, so the first lump is M2 and the next M3. A number is
// not given out again until the lab is started or shut down, so a key kept from a removed lump
// can't find a newer one.
std::string main::nextMassKey() {
  std::string key = std::to_string(++MassId);
  return key.insert(0, 1, 'M');
}

// Searches by pointer because the caller has the lump, not its key. Erasing makes the current
// iterator invalid, so the walk goes on from the one erase() returns.
void main::removeMass(const Mass* m) {
  // A removed lump leaves no entry: a long session would otherwise keep every key.
  for (auto it = MassLib.begin(); it != MassLib.end();)
    it = it->second.get() == m ? MassLib.erase(it) : std::next(it);
}

main::main(engine::Stage& stage) : Node("main"), stage_(stage) {}

// startUp() can't be part of the constructor: it adds this node to the stage with
// shared_from_this(), which works only once a shared_ptr owns the object.
std::shared_ptr<main> main::start(engine::Stage& stage) {
  auto m = std::make_shared<main>(stage);
  m->startUp();
  return m;
}

void main::startUp() {
  engine::Stage& stage = stage_;
  instance = this;
  // These statics outlive a single main, so a second start in the same process has to set them
  // back before anything is built.
  startupSteps.clear();
  Running = true;
  isWelcome = 2;
  MassLib.clear();
  MassId = 1;
  // Before anything reads the device: the session records (or replays) its inputs.
  Session::attach(stage);
  auto& pf = platform::current();

  // 1. Touch input, ambient sound, unscaled top-left display: the backend's part;
  // the sounds are made here so every backend plays the same ones. Making them all
  // takes longer than the first frame may: each is made when first played, and the
  // rest a few milliseconds' worth per frame from the second frame on.
  SoundBank::attach(pf.audio);
  if (pf.frameRate) pf.frameRate->set(45);
  step("input-sound-display");

  // 2. Language, screen metrics, tilt.
  Loc::init();
  step("Loc");
  Window::init(&stage);
  step("Window");
  Ameter::init();
  step("Ameter");

  // 3. The selection readout, the corner overlay, haptics.
  ReagentSelector = engine::make<Selector>();
  ReagentSelector->init();
  MainRoundCorner = engine::make<Node>("MainRoundCorner");
  double cs = Window::getWidth(8);
  auto left = art::makeRoundCorner(cs, false);
  left->y = Window::getHeight();
  auto right = art::makeRoundCorner(cs, true);
  right->x = Window::getWidth();
  right->y = Window::getHeight();
  MainRoundCorner->addChild(left);
  MainRoundCorner->addChild(right);
  MainRoundCorner->mouseEnabled = MainRoundCorner->mouseChildren = false;
  step("MainRoundCorner");
  Viber::init();
  step("Viber");

  // 4. The settings page and the help pages, their texts in the app's language.
  makeHelpScreens();
  step("movTxt");

  // 5. The logo, beneath every layer, once per start.
  logo = art::makeLogo();
  logo->setWidth(Window::getWidth(30));
  logo->scaleY = logo->scaleX;
  logo->x = Window::getWidth(50);
  // Where the welcome picture comes in, which it hands over to without a black spell.
  logo->y = Window::getHeight(42);
  logo->alpha = 1;
  logo->mouseEnabled = logo->mouseChildren = false;
  // At frame 107 the logo stops and hides itself instead of playing on. It remains a child of the
  // stage until shutdown() removes it.
  logo->setScript(107, [](Clip& c) {
    c.stop();
    c.visible = false;
  });
  stage.addChild(logo);
  logo->gotoAndPlay(1);
  step("logo");

  // 6. The locator arrow, hidden and deaf to the pointer; the welcome clip ignores the pointer.
  MainArrow = art::makeArrowIn();
  MainArrow->visible = false;
  MainArrow->mouseEnabled = MainArrow->mouseChildren = false;
  // By its nominal square: its glow reaches past it.
  MainArrow->scaleX = MainArrow->scaleY = Window::getWidth(10) / art::kArrowSize;
  AirTool::arrow = MainArrow;
  AirTool::closePages = [] {
    if (MainVideo) MainVideo->DisShow();
    if (MainSetting) MainSetting->Open(false);
  };
  MeterBox::arrowPointsAt = [](const std::string& id) { return AirTool::showingArrow == id; };
  MeterBox::hideArrow = [] { AirTool::hideArrow(); };
  step("arrow");
  movWelcome = art::makeWelcome();
  movWelcome->mouseEnabled = movWelcome->mouseChildren = false;
  step("welcome-clip");

  // 7. The physics world, then the frame loop.
  MainSolid = std::make_shared<Solid>();
  // Both hooks capture this as a plain pointer, so their handles are kept and shutdown() must
  // remove them before the object is destroyed.
  frameHook_ = stage.addFrameHook([this] { update(); });
  soundHook_ = stage.addFrameHook([this] {
    // The first call only raises the counter to 1; from the second on, makeSome(3) runs once a
    // frame until it returns false. After that the first test fails and the hook does nothing
    // more.
    if (soundsToMake_ && ++soundFrames_ > 1) soundsToMake_ = SoundBank::makeSome(3);
  });
  // Dereferences MainSolid, so the physics world has to be created before this line.
  Reacter::init(*MainSolid);
  step("frame-loop");

  // 8. The display layers, then the pointer state.
  EffectPlace = engine::make<Node>("EffectPlace");
  MassPlace = engine::make<Node>("MassPlace");
  EffectPlaceUp = engine::make<Node>("EffectPlaceUp");
  ReagentPlace = engine::make<Node>("ReagentPlace");
  TempMassPlace = engine::make<Node>("TempMassPlace");
  LibraryMenuIcon = art::makeLibraryIcon();
  HelpIconIn = art::makeHelpIcon();
  InfoIconIn = art::makeInfoIcon();
  VivUroIcon = art::makeVivuroIcon();
  // The icons stand still nearly always: drawn once, copied back each frame.
  for (auto* icon : {&LibraryMenuIcon, &HelpIconIn, &InfoIconIn, &VivUroIcon})
    if (*icon) (*icon)->cacheWhenStill = true;
  MainGas = std::make_shared<Gas>();
  // The air arrives with the chemical table.
  Database::onChemicalsInstalled([g = std::weak_ptr<Gas>(MainGas)] {
    // The callback waits inside Database, so it holds the gas weakly: it does not keep the gas
    // alive after shutdown(), and does nothing if the gas is gone. It has to be registered before
    // Database::init() runs in step 14. The library's callback further down works the same way.
    if (auto gas = g.lock()) gas->init();
  });
  ReagentLibrary = engine::make<Library>();
  ReagentLibrary->shell.setRunning = [](bool r) { Running = r; };
  ReagentLibrary->shell.createLiquid = [](Reagent& t, bool atFinger) { return createLiquid(t, atFinger); };
  ReagentLibrary->shell.createGas = [](Reagent& t) { createGas(t); };
  ReagentLibrary->shell.addGas = [](Reagent& t) {
    if (MainGas) MainGas->addGas(t.chem, 10);
  };
  ReagentLibrary->shell.distempMass = [] { distempMass(); };
  Library::closeMarkLeft = [] {
    // Left edge of the round mark on the icon: its centre minus the radius at the icon's scale.
    // Without an icon, 1e9 lies far beyond the right edge of a screen and so sets no practical
    // limit.
    return LibraryMenuIcon ? LibraryMenuIcon->x - LibraryMenuIcon->scaleX * art::kCloseMarkRadius : 1e9;
  };
  // The pages are built from the chemical table when it arrives.
  Database::onChemicalsInstalled([l = std::weak_ptr<Library>(ReagentLibrary)] {
    if (auto lib = l.lock()) lib->init();
  });
  for (int i = 0; i < LayerCount; ++i) {
    // Each layer is a slot; the object of that layer goes into it when it exists.
    layers[i] = engine::make<Node>(LayerNames[i]);
    // A slot's place in the stack is settled here, so it can be filled late: the liquid joins only
    // in step 11 and still lies beneath the gas.
    addChild(layers[i]);
  }
  layers[L_EffectPlace]->addChild(EffectPlace);
  layers[L_MassPlace]->addChild(MassPlace);
  gasEffect = engine::make<Effect>();
  gasEffect->name = "gasEffect";
  layers[L_gasEffect]->addChild(gasEffect);
  layers[L_EffectPlaceUp]->addChild(EffectPlaceUp);
  layers[L_MainGas]->addChild(MainGas);
  // Coloured gases drift as wisps over the veil; the liquid is set up later, so the
  // wisps look it up each frame.
  auto wisps = engine::make<GasWisps>();
  layers[L_MainGas]->addChild(wisps);
  layers[L_MainRoundCorner]->addChild(MainRoundCorner);
  layers[L_VivUroIcon]->addChild(VivUroIcon);
  layers[L_ReagentLibrary]->addChild(ReagentLibrary);
  layers[L_ReagentPlace]->addChild(ReagentPlace);
  layers[L_HelpIconIn]->addChild(HelpIconIn);
  layers[L_InfoIconIn]->addChild(InfoIconIn);
  layers[L_LibraryMenuIcon]->addChild(LibraryMenuIcon);
  layers[L_TempMassPlace]->addChild(TempMassPlace);
  layers[L_ReagentSelector]->addChild(ReagentSelector);
  layers[L_MainArrow]->addChild(MainArrow);
  layers[L_MainSetting]->addChild(MainSetting);
  layers[L_MainVideo]->addChild(MainVideo);
  stage.addChild(shared_from_this());
  step("layers");
  Input::init(&stage);
  step("Input");

  // 9. The help pages laid out and hidden; the settings page hidden and set up.
  layoutHelpScreens();
  step("help-screens");

  // 10. Icons and tools.
  placeIcons();
  placeTools();
  placeVesselTools();
  MainInfoBox = engine::make<InfoBox>();
  MainInfoBox->x = Window::getWidth(50);
  MainInfoBox->y = Window::getHeight(40);
  MainInfoBox->init();
  layers[L_MainInfoBox]->addChild(MainInfoBox);
  Reacter::showReaction = [](const Reaction& r) {
    if (MainInfoBox) MainInfoBox->showReaction(&r);
  };
  MainNameDisplay = engine::make<NameDisplay>();
  MainNameDisplay->x = Window::getWidth(50);
  MainNameDisplay->y = Window::getHeight(50);
  MainNameDisplay->init();
  MainNameDisplay->clearOf = [] { return infoBoxBottom(); };
  layers[L_MainNameDisplay]->addChild(MainNameDisplay);
  VivUro::Open(true);
  step("icons");

  // 11. The liquid; the vessel starts empty.
  MainLiquid = std::make_shared<Liquid>();
  MainLiquid->init(&stage, EffectPlace, EffectPlaceUp);
  // The wisps were put into the gas layer in step 8 without a pointer being kept, so they are
  // found again by type, now that there is a liquid to give them.
  for (auto& k : layers[L_MainGas]->children())
    if (auto w = std::dynamic_pointer_cast<GasWisps>(k)) w->init(MainGas, MainLiquid);
  layers[L_MainLiquid]->addChild(MainLiquid);
  Ameter::liquidVolume = [] { return MainLiquid ? MainLiquid->realVolume : 0.0; };
  // Adds up only lumps that are alive, have a physics body and are under water. With lumps of
  // volume 30 and 20, of which just the first is submerged, the answer is 30; with no lumps it is
  // 0.
  MainLiquid->hooks.submergedLumpVolume = [] {
    double v = 0;
    for (auto& [key, lump] : MassLib)
      if (lump && lump->Life && lump->body && lump->isUnderWater) v += lump->getVolume();
    return v;
  };
  heatGesture.overLiquid = [](double x, double y) {
    return MainLiquid && MainLiquid->hitTestDrop(x, y);
  };
  MainLiquid->hooks.blenderOpen = [] { return MainBlender && MainBlender->isOpen; };
  // The blender was built in step 10, before there was a liquid, so this link can only be made
  // now.
  if (MainBlender) MainBlender->liquid = MainLiquid;
  step("Liquid");

  // 12. The heating gesture.
  watchHeatGesture();
  step("heat-gesture");

  // 13. Welcome on first start.
  if (!Saver::LoadBegin()) startWelcome();
  else isWelcome = 2;
  step("welcome");

  // 14. The tables.
  Database::init();
  step("Database");

  // 15. The icon update of the first frame shows the right ones.
  HelpIconIn->visible = false;
  InfoIconIn->visible = false;
  step("icons-hidden");
}

// down_ makes a second call return at once. The frame hooks go first so that no update() runs on a
// half-dismantled lab; objects are then told to let go of their resources while their pointers are
// still set, and only afterwards are the pointers dropped.
void main::shutdown() {
  if (down_) return;
  down_ = true;
  stage_.removeFrameHook(frameHook_);
  stage_.removeFrameHook(soundHook_);
  SoundBank::attach(nullptr);
  stage_.clearListeners();
  if (MainLiquid) MainLiquid->teardown();
  MainLiquid = nullptr;
  VivUro::reset();
  Geometer::reset();
  Ameter::liquidVolume = nullptr;
  SlideInContainer::yieldsTo = nullptr;
  if (logo) logo->removeFromParent();
  if (movWelcome) movWelcome->removeFromParent();
  removeFromParent();
  if (ReagentLibrary) ReagentLibrary->detach();
  ReagentLibrary = nullptr;
  if (ReagentSelector) ReagentSelector->Select(false);
  if (MainInfoBox) MainInfoBox->Clear();
  ReagentSelector = nullptr;
  MainInfoBox = nullptr;
  MainNameDisplay = nullptr;
  for (auto& l : layers) l.reset();
  EffectPlace = MassPlace = EffectPlaceUp = ReagentPlace = TempMassPlace = MainRoundCorner = nullptr;
  movWelcome = logo = LibraryMenuIcon = HelpIconIn = InfoIconIn = VivUroIcon = nullptr;
  MainGas = nullptr;
  // The lumps let go of their bodies before the world goes.
  auto all = MassLib;  // Destroy takes each out of the registry
  for (auto& [key, lump] : all)
    if (lump) lump->Destroy();
  MassLib.clear();
  MainSolid = nullptr;
  Reacter::reset();
  gasEffect = nullptr;
  // A match stroke may still be burning. The stage's listeners are already cleared, so the release
  // that would have ended it no longer arrives.
  if (MainHeater && MainHeater->isOpen) MainHeater->end();
  if (MainBurner) MainBurner->detach();
  if (MainCooler) MainCooler->detach();
  MainHeater = nullptr;
  MainBurner = nullptr;
  MainCooler = nullptr;
  // placeVesselTools() links the cap, filter and separator to one another, so the teardown calls
  // run while all of these pointers are still set; they are dropped further down.
  if (MainCap) MainCap->teardown();
  if (MainFilter) MainFilter->teardown();
  if (MainSeparator) MainSeparator->teardown();
  if (MainBlender) MainBlender->teardown();
  if (MainMeter) MainMeter->detach();
  MainMeter = nullptr;
  // Empties the callbacks before the pages are released, so a page that something else still holds
  // no longer calls into the lab.
  if (MainSetting) MainSetting->shell = {};
  if (MainVideo) MainVideo->shell = {};
  MainSetting = nullptr;
  MainVideo = nullptr;
  MainArrow = nullptr;
  AirTool::reset();
  // These callbacks are statics of other classes and would outlive the lab, so they are cleared by
  // hand. The next startUp() sets them again.
  MeterBox::arrowPointsAt = nullptr;
  MeterBox::hideArrow = nullptr;
  Library::closeMarkLeft = nullptr;
  MainCap = nullptr;
  MainFilter = nullptr;
  MainSeparator = nullptr;
  MainBlender = nullptr;
  Gas::lidLock = nullptr;
  Smoke::lidClosed = nullptr;
  VesselWorld::reset();
  MassLib.clear();
  MassId = 1;
  Running = true;
  isWelcome = 2;
  watching_ = lit_ = false;
  heatGesture = {};
  // Cleared only if it still points here, so that a newer main which has registered itself keeps
  // its place.
  if (instance == this) instance = nullptr;
  Session::detach();
}

// The stage may already be gone here: only shutdown() touches it.
main::~main() {
  if (instance == this) instance = nullptr;
}

}  // namespace mixora

namespace mixora {

// Sides are taken from the height and used for both directions, which keeps the icons square on
// any screen shape; positions are percentages. At 1000 by 1000 the library icon is 120 wide and
// centred on (880, 90). The welcome moves that icon away, and tapLibraryIcon() brings it back to
// this same spot, so the two must be changed together.
void main::placeIcons() {
  placeSquare(*LibraryMenuIcon, Window::getHeight(12), Window::getWidth(88), Window::getHeight(9));
  placeSquare(*HelpIconIn, Window::getHeight(10), Window::getWidth(12), Window::getHeight(9));
  HelpIconIn->gotoAndStop(1);
  HelpIconIn->alpha = 0.8;
  // The badge stays until the settings page has been opened once, in this run or before.
  if (auto badge = HelpIconIn->childByName("iconNew")) badge->visible = !Saver::LoadHelp();
  placeSquare(*InfoIconIn, Window::getHeight(10), Window::getWidth(88), Window::getHeight(94));
  InfoIconIn->gotoAndStop(1);
  InfoIconIn->alpha = 0.8;
  placeSquare(*VivUroIcon, Window::getHeight(10), Window::getWidth(50), Window::getHeight(9));
  // Deaf to the pointer until updateVivuroIcon() sees a partner and switches mouseEnabled on.
  VivUroIcon->mouseEnabled = VivUroIcon->mouseChildren = false;
  VivUroIcon->gotoAndStop(1);
  // The settings page's close mark stands where the help icon is.
  if (MainSetting) {
    const double s = Window::getHeight(10);
    MainSetting->btnClose->setWidth(s);
    MainSetting->btnClose->setHeight(s);
    // Offsets from the middle of the screen: the help icon stands at 12 % and 9 %, so 12 - 50 =
    // -38 and 9 - 50 = -41. Moving that icon means changing these two as well.
    MainSetting->btnClose->x = -Window::getWidth(38);
    MainSetting->btnClose->y = -Window::getHeight(41);
  }

  ButtonMaker::MakeButton(LibraryMenuIcon);
  ButtonMaker::MakeButton(HelpIconIn);
  ButtonMaker::MakeButton(InfoIconIn);
  // With the children deaf, a tap on a part of the icon counts as a tap on the icon itself.
  LibraryMenuIcon->mouseChildren = HelpIconIn->mouseChildren = InfoIconIn->mouseChildren = false;
  LibraryMenuIcon->on(PointerType::Click, [this](PointerEvent&) { tapLibraryIcon(); });
  InfoIconIn->on(PointerType::Click, [this](PointerEvent&) { tapInfoIcon(); });
  HelpIconIn->on(PointerType::Click, [](PointerEvent&) {
    if (MainSetting) MainSetting->Open(true);
  });
  VivUroIcon->on(PointerType::Click, [](PointerEvent&) { tapVivuroIcon(); });
}

void main::makeHelpScreens() {
  MainSetting = engine::make<Setting>();
  MainVideo = engine::make<VideoShow>();
  // Every localized text of both screens shows the app's language.
  std::function<void(Node&)> turn = [&turn](Node& n) {
    // Walks the whole tree, calling itself through the captured reference, which is valid because
    // turn is used only inside this function. A movTxt clip has one frame per language, chosen by
    // Loc::LG, so Loc::init() must have run before.
    if (n.name == "movTxt")
      if (auto* c = dynamic_cast<Clip*>(&n)) c->gotoAndStop(Loc::LG);
    for (auto& k : n.children()) turn(*k);
  };
  turn(*MainSetting);
  turn(*MainVideo);
}

// Second half of the work begun in makeHelpScreens(): the pages already exist and sit in their
// layers, and here they get their layout, their callbacks into the lab and their hidden starting
// state.
void main::layoutHelpScreens() {
  MainVideo->layout();
  MainVideo->visible = false;
  // Setting Running to false halts the lab phases of update(), while the library, the info box and
  // the icons carry on.
  MainVideo->shell.setRunning = [](bool r) { Running = r; };
  MainVideo->shell.setFrameRate = [](int fps) {
    if (auto* rate = platform::current().frameRate) rate->set(fps);
  };
  MainVideo->shell.showArrow = [](const std::string& id) { AirTool::showArrow(id); };
  MainVideo->shell.openURL = [](const std::string& url) {
    if (platform::current().openURL) platform::current().openURL(url);
  };
  MainSetting->visible = false;
  MainSetting->init();
  MainSetting->shell.closeLibrary = [] {
    if (ReagentLibrary && ReagentLibrary->isOpen) ReagentLibrary->Open(false, true);
  };
  MainSetting->shell.openTool = [](const std::string& page) { openTool(page); };
  MainSetting->shell.showVideo = [](const std::string& page) { ShowVideo(page); };
  MainSetting->shell.hideBadge = [] {
    auto badge = HelpIconIn ? HelpIconIn->childByName("iconNew") : nullptr;
    // Saved only while the badge is still showing, so opening the page again does not write again.
    // placeIcons() reads the saved mark at the next start and leaves the badge hidden.
    if (badge && badge->visible) Saver::SaveHelp();
    if (badge) badge->visible = false;
  };
}

// Lower edge of the equation box in stage coordinates, or 0 when there is nothing to keep clear
// of: no box, a hidden or fully faded one, or one without lines. Both clearOf and update() use it
// to place the flashing name.
double main::infoBoxBottom() {
  if (!MainInfoBox || !MainInfoBox->visible || MainInfoBox->alpha <= 0 || MainInfoBox->lines().empty()) return 0;
  return MainInfoBox->stageBounds().bottom();
}

void main::ShowVideo(const std::string& page) {
  if (MainVideo) MainVideo->Show(page);
}

// The page name and the tool's pointer are tested together, so an unknown page or a tool that does
// not exist opens nothing. Some names differ from the class they open: "Condensor" is the cooler
// and "Lid" the cap.
void main::openTool(const std::string& page) {
  if (page == "Burner" && MainBurner) MainBurner->Open();
  else if (page == "Condensor" && MainCooler) MainCooler->Open();
  else if (page == "Lid" && MainCap) MainCap->Open();
  else if (page == "Filter" && MainFilter) MainFilter->Open();
  else if (page == "Separator" && MainSeparator) MainSeparator->Open();
  else if (page == "Blender" && MainBlender) MainBlender->Open();
}

// Burner and cooler are strips two screens wide, with their origin one pixel above the bottom
// edge. At a width of 1000 each is 2000 wide; the burner starts at x = 0 on page 0, the cooler at
// x = -1000 on page 1. The layers must exist already, since each tool is added to its own.
void main::placeTools() {
  const double W = Window::getWidth(), H = Window::getHeight();
  MainBurner = engine::make<Burner>();
  MainBurner->x = 0;
  MainBurner->y = H - 1;
  MainBurner->setDiv(Window::getHeight(10), 2 * W);
  MainBurner->draw();
  MainBurner->setPage(2, 0);
  layers[L_MainBurner]->addChild(MainBurner);

  MainCooler = engine::make<Cooler>();
  MainCooler->x = -W;
  MainCooler->y = H - 1;
  MainCooler->setDiv(Window::getHeight(10), 2 * W);
  MainCooler->draw();
  MainCooler->setPage(2, 1);
  layers[L_MainCooler]->addChild(MainCooler);
  // Each needs the other, so the links are made once both exist.
  MainBurner->partner = MainCooler;
  MainCooler->partner = MainBurner;

  MainHeater = engine::make<Heater>();
  layers[L_MainHeater]->addChild(MainHeater);
  MainHeater->shell.heatLiquid = [](double t) { heatLiquid(t); };
  MainHeater->shell.light = [] { Reacter::DetectGasGasReaction(); };
  MainHeater->shell.heatGas = [](double t) { heatGas(t); };
  // Tells the heater which chemical it has just warmed, or null when the flame touches no lump.
  MainHeater->shell.heatMass = [](double t) -> const Chem* {
    auto lump = heatMass(t);
    return lump ? lump->chem : nullptr;
  };
  // A stroke is refused while the heater already burns, the library is open, or the finger is
  // dragging a lump or a tool. Otherwise a quick drag would also strike a match.
  heatGesture.canStart = [] {
    if (!MainHeater || MainHeater->isOpen) return false;
    if (ReagentLibrary && ReagentLibrary->isOpen) return false;
    if (MainSolid && MainSolid->isDragging) return false;
    // A generic lambda, because the tools are of different types and share only the dragging
    // member used here. A tool that does not exist counts as not held.
    auto held = [](const auto& tool) { return tool && tool->dragging; };
    return !held(MainBurner) && !held(MainCooler) && !held(MainCap) && !held(MainFilter) &&
           !held(MainSeparator) && !held(MainBlender) && !held(MainMeter);
  };
  heatGesture.start = [] {
    if (MainHeater) MainHeater->Start();
  };
  heatGesture.end = [] {
    if (MainHeater && MainHeater->isOpen) MainHeater->end();
  };
}

// The top tools and the blender, in their layers. The lid's lock (also set by the
// separator) closes the vessel for the gases and the smoke.
void main::placeVesselTools() {
  const double W = Window::getWidth(), H = Window::getHeight(), band = Window::getHeight(10);
  // A lump lying under a tool's grab strip is still tapped, not the tool pulled.
  SlideInContainer::yieldsTo = [](double x, double y) {
    for (auto& [key, lump] : MassLib)
      if (lump && lump->Life && lump->visible && lump->parent() && lump->que0 && lump->que0->hitTestPoint(x, y))
        return true;
    return false;
  };
  MainCap = engine::make<Cap>();
  MainCap->setDiv(band, 2 * W);
  MainCap->init();
  MainCap->setPage(2);
  MainCap->draw();
  layers[L_MainCap]->addChild(MainCap);

  MainSeparator = engine::make<Separator>();
  MainSeparator->setDiv(band, W);
  MainSeparator->draw();
  MainSeparator->init(SlideInContainer::UP);
  layers[L_MainSeparator]->addChild(MainSeparator);

  MainFilter = engine::make<Filter>();
  MainFilter->setDiv(band, 2 * W);
  MainFilter->init();
  MainFilter->draw();
  MainFilter->setPage(2, 1);
  layers[L_MainFilter]->addChild(MainFilter);

  MainBlender = engine::make<Blender>();
  MainBlender->y = H - 1;
  MainBlender->setDiv(band, W);
  MainBlender->draw(&stage_);
  MainBlender->init(SlideInContainer::DOWN);
  MainBlender->libraryOpen = [] { return ReagentLibrary && ReagentLibrary->isOpen; };
  layers[L_MainBlender]->addChild(MainBlender);

  MainMeter = engine::make<MeterBox>();
  MainMeter->setDiv(H, Window::getWidth(20));
  MainMeter->draw();
  MainMeter->init(SlideInContainer::RIGHT);
  layers[L_MainMeter]->addChild(MainMeter);

  // The cap, filter and separator refer to one another, so the links wait until all three have
  // been made.
  MainCap->filter = MainFilter;
  MainCap->separator = MainSeparator;
  MainFilter->cap = MainCap;
  MainFilter->separator = MainSeparator;
  MainSeparator->cap = MainCap;
  MainSeparator->filter = MainFilter;
  Gas::lidLock = [] { return MainCap && MainCap->isLock; };
  Smoke::lidClosed = [] { return MainCap && MainCap->isLock; };
  VesselWorld::burnerOffset = [] { return MainBurner ? MainBurner->x : 0.0; };
  // The tools reach the physics world only through these callbacks. Each one looks up MainSolid
  // when it is called, so a call made while there is no world does nothing.
  VesselWorld::OpenUp = [](bool open) {
    if (MainSolid) MainSolid->OpenUp(open);
  };
  VesselWorld::MoveUp = [](double y) {
    if (MainSolid) MainSolid->MoveUp(y);
  };
  VesselWorld::SetAntiG = [](bool on) {
    if (MainSolid) MainSolid->SetAntiG(on);
  };
  VesselWorld::Blend = [](double x, double y) {
    if (MainSolid) MainSolid->Blend(x, y);
  };
}

// A bottom tool that is in heats (or cools) the liquid and the lumps lying on it.
void main::bottomHeat(BottomStrip& tool, double heat) {
  // The liquid takes the heat wherever the strip stands, but a lump takes it only if its picture
  // overlaps the strip. update() calls this once per frame for each tool that is in.
  if (MainLiquid) MainLiquid->addThermal(heat);
  for (auto& [key, lump] : MassLib)
    if (lump && lump->Life && lump->que0 && lump->que0->overlaps(tool)) lump->addThermal(heat);
}

// Heats the liquid only when the pointer is on it. The stage pointer is set by Window::init(), and
// without it there is no position to test.
void main::heatLiquid(double t) {
  if (!MainLiquid || !Window::stage) return;
  if (MainLiquid->hitTestDrop(Window::stage->pointerX(), Window::stage->pointerY())) MainLiquid->addThermal(t);
}

// Makes the same hit test as heatLiquid() with the opposite outcome, so one flame warms either the
// liquid or the gas, not both. Without a liquid the gas takes the heat.
void main::heatGas(double t) {
  if (!MainGas || !Window::stage) return;
  if (MainLiquid && MainLiquid->hitTestDrop(Window::stage->pointerX(), Window::stage->pointerY())) return;
  MainGas->addThermal(t);
}

// Starts from an empty vessel and plays in two timed steps. The library icon waits below the
// screen at 120 % of the height, after 1000 ms rises to 60 % in 0.7 s, and 1200 ms after that step
// began the welcome picture fades in, about 2.2 s from the start. The first tap on the icon ends
// the welcome in tapLibraryIcon().
void main::startWelcome() {
  stage_.addChild(movWelcome);
  isWelcome = 0;
  movWelcome->alpha = 0;
  movWelcome->setWidth(Window::getWidth(75));
  movWelcome->scaleY = movWelcome->scaleX;
  movWelcome->x = Window::getWidth(50);
  movWelcome->y = Window::getHeight(44);
  movWelcome->gotoAndPlay(1);
  if (MainLiquid) MainLiquid->removeAllChem();
  removeAllMass();
  if (MainInfoBox) MainInfoBox->Clear();

  LibraryMenuIcon->x = Window::getWidth(50);
  LibraryMenuIcon->y = Window::getHeight(120);
  LibraryMenuIcon->alpha = 1;
  LibraryMenuIcon->gotoAndStop(1);
  Delayer::delayedFunctionCall("start", 1000, [](const TimerEvent&) {
    // The timer may fire after shutdown() has dropped the icon, so the pointer is fetched and
    // tested now rather than captured earlier. The inner timer tests movWelcome for the same
    // reason.
    auto icon = LibraryMenuIcon;
    if (!icon) return;
    Tween::to(icon, &icon->y, icon->y, Window::getHeight(60), 0.7, Ease::QuadOut);
    Delayer::delayedFunctionCall("start1", 1200, [](const TimerEvent&) {
      if (!movWelcome) return;
      Tween::to(movWelcome, &movWelcome->alpha, 0, 1, 0.1, Ease::Linear);
      SoundBot::play("Au_Begin", 1);
    });
  });
}

void main::removeAllMass() {
  // Removal takes the lump's entry out, so walk a copy.
  auto all = MassLib;
  for (auto& [key, lump] : all)
    if (lump) lump->Remove();
}

// Adds 1 for each living lump and 0 for a null or dead entry, so three entries with one dead give
// 2. MAX_LUMPS is checked against this number, not against the size of the registry.
int main::livingLumps() {
  int n = 0;
  for (auto& [key, lump] : MassLib) n += lump && lump->Life;
  return n;
}

// Makes a lump if the amount is large enough and there is room, and otherwise returns null, which
// callers must expect. The smallest amount scales with the device: MIN_MASS itself at a height of
// 2208, 0.8 of it at 1334 and 0.4 at an unlisted height. With prep set, an amount that gets no
// lump clouds the liquid instead.
std::shared_ptr<Mass> main::produceMass(const Chem* chem, double x, double y, double amount, double temp,
                                        bool prep) {
  if (chem && amount > Macro::MIN_MASS * Window::getDev() && livingLumps() < Macro::MAX_LUMPS) {
    const std::string key = nextMassKey();
    auto lump = engine::make<Mass>();
    MassLib[key] = lump;
    lump->x = x;
    lump->y = y;
    // A temperature of 0 means none was given, so the lump keeps the one it was made with.
    if (temp != 0) lump->setTemp(temp);
    lump->produceForm(chem, amount);
    if (MassPlace) MassPlace->addChild(lump);
    if (prep) lump->Prep();
    return lump;
  }
  // Too small for a lump (or no room for one): a fresh precipitate shows as clouds of the
  // picture's size.
  if (prep && MainLiquid && chem && amount > 0 && std::isfinite(x) && std::isfinite(y)) {
    // Never put on the stage: it is set up only so that its image height can give the clouds their
    // size.
    auto picture = engine::make<Material>();
    picture->Set(chem, Mass::sizeFor(chem, amount), 0);
    // A random count, rounded to a whole number and raised by 2: a draw of 0.1 gives 0 + 2 = 2,
    // 0.5 gives 2 + 2 = 4 and 0.9 gives 4 + 2 = 6.
    const double n = std::floor(engine::Random::next() * 4 + 0.5) + 2;
    MainLiquid->addSolution(x, y, chem, picture->imageHeight(), 1, n, true);
    MainLiquid->addTurbidity(x, y, chem);
  }
  return nullptr;
}

// Turns a library tile into a lump that is already being dragged. With laying set it appears under
// the pointer, otherwise at the tile's own origin. With isUp set it goes into TempMassPlace, which
// lies above the library, until distempMass() moves it down. Returns null when the lab is full.
std::shared_ptr<Mass> main::createMass(Reagent& tile, bool isUp, bool laying) {
  if (livingLumps() >= Macro::MAX_LUMPS) return nullptr;
  const std::string key = nextMassKey();
  auto lump = engine::make<Mass>();
  MassLib[key] = lump;
  engine::Point at = laying && Window::stage ? engine::Point{Window::stage->pointerX(), Window::stage->pointerY()}
                                             : tile.localToGlobal({0, 0});
  lump->x = at.x;
  lump->y = at.y;
  lump->copyForm(tile, laying);
  lump->beginDrag();
  NodePtr place = isUp ? TempMassPlace : MassPlace;
  if (place) place->addChild(lump);
  return lump;
}

// Replaces a lump with n smaller pieces and returns the last one. keep holds the original alive to
// the end of the function, because Remove() takes it out of the registry and that may have been
// its last owner.
std::shared_ptr<Mass> main::breakMass(Mass& lump, int n, double p) {
  auto keep = std::static_pointer_cast<Mass>(lump.shared_from_this());
  // The broken lump goes away, so n pieces add only n - 1. When that is too many, the size factor
  // is adjusted so that weight, which goes with its square, is kept: for n = 4 and p = 0.8 the
  // pieces would have 0.2 each, together 4 * 0.04 = 0.16, and the single one gets 0.8 / 2 = 0.4,
  // whose square is also 0.16.
  if (n > 1 && livingLumps() + n - 1 > Macro::MAX_LUMPS) {
    // No room for more lumps: one piece weighing what the n would have.
    p /= std::sqrt(static_cast<double>(n));
    n = 1;
  }
  p /= n;
  std::shared_ptr<Mass> last;
  for (int i = 0; i < n; ++i) {
    const std::string key = nextMassKey();
    auto piece = engine::make<Mass>();
    MassLib[key] = piece;
    // Each piece is set 5 further right and 5 higher than the one before, so they do not start on
    // the same spot.
    piece->x = lump.x + 5 * i;
    piece->y = lump.y - 5 * i;
    piece->world = lump.world;
    piece->breakFormMass(lump, p);
    if (MassPlace) MassPlace->addChild(piece);
    last = piece;
  }
  lump.Remove();
  return last;
}

// Drops a lump in from above the screen: at a width of 1000 it starts at (500, -10). When the lab
// is full the request is ignored and the caller is not told.
void main::transferMass(const std::string& key, double size, double temp) {
  if (livingLumps() >= Macro::MAX_LUMPS) return;
  const std::string k = nextMassKey();
  auto lump = engine::make<Mass>();
  MassLib[k] = lump;
  lump->x = Window::getWidth(50);
  lump->y = -Window::getWidth(1);
  lump->transferMass(key, size, temp);
  if (MassPlace) MassPlace->addChild(lump);
}

// Warms at most one lump per call, the first living one in key order that the flame touches, and
// returns it. Without a heater argument the bounds of the whole heater layer serve as the flame.
std::shared_ptr<Mass> main::heatMass(double t, const engine::Node* heater) {
  if (!heater && layers[L_MainHeater]) heater = layers[L_MainHeater].get();
  if (!heater) return nullptr;
  // The flame's bounds once, not once per lump.
  const engine::Rect flame = heater->stageBounds();
  for (auto& [key, lump] : MassLib) {
    if (!lump || !lump->Life || !lump->que0->stageBounds().overlaps(flame)) continue;
    lump->addThermal(t);
    return lump;
  }
  return nullptr;
}

// During the welcome a tap ends it: the icon glides to its regular place, SaveBegin() records that
// the welcome has been seen so that the next start leaves it out, and the library opens. At other
// times a tap opens or closes the library.
void main::tapLibraryIcon() {
  if (isWelcome == 0) {
    SoundBot::play("Au_Reagent_close_auto", 1);
    auto icon = LibraryMenuIcon;
    Tween::to(icon, &icon->x, icon->x, Window::getWidth(88), 0.6, Ease::QuadInOut);
    Tween::to(icon, &icon->y, icon->y, Window::getHeight(9), 0.6, Ease::QuadInOut);
    Saver::SaveBegin();
    movWelcome->removeFromParent();
    isWelcome = 2;
    if (ReagentLibrary) ReagentLibrary->Open(true);
    return;
  }
  if (ReagentLibrary) ReagentLibrary->Open(!ReagentLibrary->isOpen);
}

void main::tapInfoIcon() {
  if (!ReagentLibrary) return;
  ReagentLibrary->swapName();
  // Read after swapName(), because showingInfo doubles as the number of the icon's frame.
  InfoIconIn->gotoAndStop(ReagentLibrary->showingInfo);
}

// Makes a draggable portion of liquid in the same way createMass() makes a lump. It goes into
// ReagentPlace and not into MassLib, so it does not count towards MAX_LUMPS.
std::shared_ptr<LiquidReagent> main::createLiquid(Reagent& tile, bool laying) {
  auto unit = engine::make<LiquidReagent>(tile.chem);
  unit->vessel = MainLiquid;
  unit->copyForm(tile);
  unit->beginDrag();
  engine::Point at = laying && Window::stage ? engine::Point{Window::stage->pointerX(), Window::stage->pointerY()}
                                             : tile.localToGlobal({0, 0});
  unit->x = at.x;
  unit->y = at.y;
  if (ReagentPlace) ReagentPlace->addChild(unit);
  return unit;
}

void main::createGas(Reagent& tile) {
  const Chem* c = tile.chem;
  // The opacity is held to at least 0.3 so that a faint gas can still be seen: 0.1 becomes 0.3,
  // while 0.6 stays. A tile without a chemical gives a white puff at 0.3.
  auto puff = makeGasReagent(c ? c->getColor(25) : 0xFFFFFF, c ? std::max(c->Alpha3, 0.3) : 0.3);
  engine::Point at = tile.localToGlobal({0, 0});
  puff->x = at.x;
  puff->y = at.y;
  if (ReagentPlace) ReagentPlace->addChild(puff);
  puff->gotoAndPlay(1);
}

// Brings a lump made above the library down among the others. It moves one lump per call, the
// first in TempMassPlace, and does nothing if there is none.
void main::distempMass() {
  if (TempMassPlace && MassPlace && TempMassPlace->numChildren() > 0)
    MassPlace->addChild(TempMassPlace->childAt(0));
}

// Runs every frame, so it starts a fade only when the library icon is exactly at 1 or at 0, that
// is, when no fade is under way. If pouring stops halfway through the fade-out, nothing happens
// until alpha has reached 0, and then the icons come back. The library icon's alpha stands for
// both icons.
void main::followPouring(bool pouring) {
  auto lib = LibraryMenuIcon, viv = VivUroIcon;
  if (!lib || !viv) return;
  if (pouring && lib->alpha == 1) {
    fade(lib, 0, 0.15);
    fade(viv, 0, 0.15);
  } else if (!pouring && lib->alpha == 0) {
    fade(lib, 1, 0.15);
    fade(viv, 1, 0.15);
  }
}

// Ignored without a partner. The sound is played only on muting, and the badge shows frame 2 when
// muted and frame 1 when not.
void main::tapVivuroIcon() {
  if (!VivUro::isPaired) return;
  VivUro::isMute = !VivUro::isMute;
  if (VivUro::isMute) SoundBot::play("Au_Discovery", 0.5);
  if (auto badge = std::dynamic_pointer_cast<engine::Clip>(VivUroIcon->childByName("mute")))
    badge->gotoAndStop(VivUro::isMute ? 2 : 1);
}

// The clip's own frame serves as the state: it rests at 1 without a partner and at 11 with one,
// and the frames between are transitions. A change of isPaired during a transition is therefore
// picked up only when the clip has come to rest.
void main::updateVivuroIcon() {
  if (!VivUro::isOpen || !VivUroIcon) return;
  engine::Clip& viv = *VivUroIcon;
  if (VivUro::isPaired && viv.currentFrame() == 1) {
    viv.play();  // runs to 11 and holds there
    viv.mouseEnabled = true;
    SoundBot::play("Au_Vivuro_paired", 0.5);
  } else if (!VivUro::isPaired && viv.currentFrame() == 11) {
    // Losing the partner clears the mute.
    VivUro::isMute = false;
    if (auto badge = std::dynamic_pointer_cast<engine::Clip>(viv.childByName("mute")))
      badge->gotoAndStop(1);
    viv.mouseEnabled = false;
    viv.play();  // on through the parting back to 1
    SoundBot::play("Au_Vivuro_unpaired", 0.5);
  }
}

// During the welcome this returns before touching the library icon, whose place and look
// startWelcome() controls. Afterwards the library's state decides: open shows the info icon,
// closed shows the help and VivUro icons.
void main::updateIcons() {
  updateVivuroIcon();
  if (isWelcome == 0) {
    HelpIconIn->visible = false;
    InfoIconIn->visible = false;
    return;
  }
  if (MainLiquid) followPouring(MainLiquid->isPouring);
  const bool libraryOpen = ReagentLibrary && ReagentLibrary->isOpen;
  LibraryMenuIcon->gotoAndStop(libraryOpen ? 2 : 1);
  HelpIconIn->visible = !libraryOpen;
  InfoIconIn->visible = libraryOpen;
  // Under the library's layer: while the library fades in it would show through.
  VivUroIcon->visible = !libraryOpen;
}

// Recognises a match stroke: a press followed within 200 ms by a move of more than a tenth of the
// screen height, ending off the liquid. At a height of 1000, a move of 60 across and 80 down is
// exactly 100 and not yet enough. A move over the liquid lights nothing but leaves the touch
// watched until the time is up.
void main::watchHeatGesture() {
  stage_.on(PointerType::Down, [](PointerEvent& e) {
    watching_ = true;
    lit_ = false;
    pressX_ = e.stageX;
    pressY_ = e.stageY;
    Delayer::delayedFunctionCall("heat", 200, [](const TimerEvent&) { watching_ = false; });
  });
  stage_.on(PointerType::Move, [](PointerEvent& e) {
    if (!watching_ || lit_) return;
    double dx = e.stageX - pressX_, dy = e.stageY - pressY_;
    if (std::sqrt(dx * dx + dy * dy) <= Window::getHeight(10)) return;
    if (heatGesture.overLiquid && heatGesture.overLiquid(e.stageX, e.stageY)) return;
    // Stops the 200 ms timer, which would otherwise clear watching_ while the flame burns; the
    // release handler would then ignore the touch and the heater would not be ended.
    Delayer::delayedStop("heat");
    if (lit_ || !heatGesture.start) return;  // once lit, further moves change nothing
    // Refused (a tile or a tool holds the finger): this touch is not a match stroke,
    // even once whatever held it lets go.
    if (heatGesture.canStart && !heatGesture.canStart()) {
      watching_ = false;
      return;
    }
    lit_ = true;
    heatGesture.start();
  });
  stage_.on(PointerType::Up, [](PointerEvent&) {
    // False when the time ran out or the stroke was refused, so such a release leaves the heater
    // alone.
    if (!watching_) return;
    Delayer::delayedStop("heat");
    if (lit_ && heatGesture.end) heatGesture.end();
    watching_ = lit_ = false;
  });
}

// One frame of the lab. Session::tick() comes first, ahead of the phases that use input, and runs
// even while the lab is paused. The order then matters: bodies and gases move before dissolving
// and reactions look at them, and the bottom tools add their heat last, so it takes effect in the
// next frame's reactions.
void main::update() {
  Session::tick();
  frameSteps.clear();
  if (Running) {
    if (MainSolid) {
      // p lives to the end of the enclosing block, so the braces mark what is timed as one phase.
      // This is why phases without a condition have a block of their own.
      engine::Profiler::Phase p("physics");
      MainSolid->Update();
      frameSteps.emplace_back("physics");
    }
    if (MainGas) {
      engine::Profiler::Phase p("gas");
      MainGas->update();
      frameSteps.emplace_back("gas");
    }
    if (MainMeter) {
      engine::Profiler::Phase p("meter");
      MainMeter->update();
      frameSteps.emplace_back("meter");
    }
    {
      engine::Profiler::Phase p("input");
      Input::update();
      frameSteps.emplace_back("Input");
    }
    {
      engine::Profiler::Phase p("dissolving");
      Soluter::update();
      frameSteps.emplace_back("dissolving");
    }
    {
      engine::Profiler::Phase p("reactions");
      Reacter::update();
      frameSteps.emplace_back("reactions");
    }
    if (MainBurner) {
      engine::Profiler::Phase p("burner");
      // Only the value 1 heats, not just any nonzero one. The step is recorded whenever the burner
      // exists, even if it gave no heat; the cooler below follows the same pattern.
      if (MainBurner->isOpen == 1) bottomHeat(*MainBurner, Burner::HEAT);
      frameSteps.emplace_back("burner");
    }
    if (MainCooler) {
      engine::Profiler::Phase p("cooler");
      if (MainCooler->isOpen == 1) bottomHeat(*MainCooler, Cooler::COOL);
      frameSteps.emplace_back("cooler");
    }
  }
  // From here on the steps run even while Running is false, so a page that has paused the lab
  // still gets its library, info box and icons updated.
  if (ReagentLibrary) {
    engine::Profiler::Phase p("library");
    ReagentLibrary->update();
    frameSteps.emplace_back("library");
  }
  if (MainInfoBox) {
    engine::Profiler::Phase p("infobox");
    MainInfoBox->update();
    frameSteps.emplace_back("infobox");
    // A name flashing while equations come and go keeps out of their box.
    if (MainNameDisplay && MainNameDisplay->alpha > 0) MainNameDisplay->place(infoBoxBottom());
  }
  {
    engine::Profiler::Phase p("icons");
    updateIcons();
    frameSteps.emplace_back("icons");
  }
}

}  // namespace mixora
