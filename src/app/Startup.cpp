// The start-up sequence, in the order the lab needs it: each part is made, put into the
// lab context and handed what it reaches.
#include <memory>

#include "app/Loc.h"
#include "app/Saver.h"
#include "app/Session.h"
#include "app/Window.h"
#include "app/Input.h"
#include "app/main.h"
#include "art/Art.h"
#include "art/help/HelpArt.h"
#include "chem/Database.h"
#include "device/Ameter.h"
#include "device/Viber.h"
#include "link/VivUro.h"
#include "liquid/Liquid.h"
#include "matter/Effect.h"
#include "matter/Gas.h"
#include "matter/GasWisps.h"
#include "chem/Ledger.h"
#include "matter/LumpRegistry.h"
#include "matter/Mass.h"
#include "matter/Reacter.h"
#include "matter/Solid.h"
#include "platform/Platform.h"
#include "sound/SoundBank.h"
#include "tools/Blender.h"
#include "ui/AirTool.h"
#include "ui/InfoBox.h"
#include "ui/Library.h"
#include "ui/MeterBox.h"
#include "ui/NameDisplay.h"
#include "ui/Reagent.h"
#include "ui/Selector.h"
#include "ui/Setting.h"
#include "ui/VideoShow.h"

namespace mixora {

using engine::Clip;
using engine::Node;

void main::startUp() {
  engine::Stage& stage = stage_;
  instance = this;
  startupSteps.clear();
  lab.Running = true;
  isWelcome = 2;
  lab.lumps = std::make_shared<LumpRegistry>(lab);
  lab.ledger = std::make_shared<Ledger>();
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
  lab.ReagentSelector = engine::make<Selector>();
  lab.ReagentSelector->init();
  makeCorner();
  step("MainRoundCorner");
  Viber::init();
  step("Viber");

  // 4. The settings page and the help pages, their texts in the app's language.
  makeHelpScreens();
  step("movTxt");

  // 5. The logo, beneath every layer, once per start.
  makeLogo();
  step("logo");

  // 6. The locator arrow, hidden and deaf to the pointer; the welcome clip ignores the
  // pointer until it has faded in, when a tap on the flask or the name begins the lab.
  makeArrow();
  step("arrow");
  movWelcome = art::makeWelcome();
  movWelcome->mouseEnabled = movWelcome->mouseChildren = false;
  movWelcome->on(engine::PointerType::Click, [this](engine::PointerEvent&) {
    if (isWelcome == 0) tapLibraryIcon();
  });
  step("welcome-clip");

  // 7. The physics world, then the frame loop.
  lab.MainSolid = std::make_shared<Solid>();
  lab.MainSolid->lab = &lab;
  frameHook_ = stage.addFrameHook([this] { update(); });
  soundHook_ = stage.addFrameHook([this] {
    if (soundsToMake_ && ++soundFrames_ > 1) soundsToMake_ = SoundBank::makeSome(3);
  });
  Reacter::init(lab, *lab.MainSolid);
  step("frame-loop");

  // 8. The display layers, then the pointer state.
  makeLayers();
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
  placeInfo();
  VivUro::lab = &lab;
  VivUro::Open(true);
  step("icons");

  // 11. The liquid; the vessel starts empty.
  makeLiquid();
  step("Liquid");

  // 12. The heating gesture.
  heatGesture.watch(stage_);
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

void main::makeCorner() {
  lab.MainRoundCorner = engine::make<Node>("MainRoundCorner");
  double cs = Window::getWidth(8);
  auto left = art::makeRoundCorner(cs, false);
  left->y = Window::getHeight();
  auto right = art::makeRoundCorner(cs, true);
  right->x = Window::getWidth();
  right->y = Window::getHeight();
  lab.MainRoundCorner->addChild(left);
  lab.MainRoundCorner->addChild(right);
  lab.MainRoundCorner->mouseEnabled = lab.MainRoundCorner->mouseChildren = false;
}

void main::makeArrow() {
  MainArrow = art::makeArrowIn();
  MainArrow->visible = false;
  MainArrow->mouseEnabled = MainArrow->mouseChildren = false;
  // By its nominal square: its glow reaches past it.
  MainArrow->scaleX = MainArrow->scaleY = Window::getWidth(10) / art::kArrowSize;
  AirTool::arrow = MainArrow;
  AirTool::closePages = [this] {
    if (MainVideo) MainVideo->DisShow();
    if (MainSetting) MainSetting->Open(false);
  };
  MeterBox::arrowPointsAt = [](const std::string& id) { return AirTool::showingArrow == id; };
  MeterBox::hideArrow = [] { AirTool::hideArrow(); };
}

void main::connectLibrary() {
  auto& lib = *lab.ReagentLibrary;
  lib.shell.setRunning = [this](bool r) { lab.Running = r; };
  lib.shell.createLiquid = [this](Reagent& t, bool atFinger) { return createLiquid(t, atFinger); };
  lib.shell.createGas = [this](Reagent& t) { createGas(t); };
  lib.shell.createMass = [this](Reagent& t, bool isUp, bool laying) {
    return lab.lumps ? lab.lumps->createMass(t, isUp, laying) : nullptr;
  };
  lib.shell.addGas = [this](Reagent& t) {
    if (lab.MainGas) lab.MainGas->addArriving(t.chem, 10);
  };
  lib.shell.distempMass = [this] { distempMass(); };
  // Over the open library: the library icon's close mark and the info icon.
  Library::keepClearOf = [this] {
    std::vector<engine::Rect> r;
    if (LibraryMenuIcon) {
      const double k = art::kCloseMarkRadius * LibraryMenuIcon->scaleX;
      r.push_back({Window::getWidth(88) - k, Window::getHeight(9) - k, 2 * k, 2 * k});
    }
    if (InfoIconIn) {
      const double k = Window::getHeight(5);
      r.push_back({Window::getWidth(88) - k, Window::getHeight(94) - k, 2 * k, 2 * k});
    }
    return r;
  };
  // The pages are built from the chemical table when it arrives.
  Database::onChemicalsInstalled([l = std::weak_ptr<Library>(lab.ReagentLibrary)] {
    if (auto lib = l.lock()) lib->init();
  });
}

// The equations' box and the tool name flash.
void main::placeInfo() {
  lab.MainInfoBox = engine::make<InfoBox>();
  lab.MainInfoBox->lab = &lab;
  lab.MainInfoBox->x = Window::getWidth(50);
  lab.MainInfoBox->y = Window::getHeight(40);
  lab.MainInfoBox->init();
  layers[L_MainInfoBox]->addChild(lab.MainInfoBox);
  Reacter::showReaction = [this](const Reaction& r) {
    if (lab.MainInfoBox) lab.MainInfoBox->showReaction(&r);
  };
  lab.MainNameDisplay = engine::make<NameDisplay>();
  lab.MainNameDisplay->x = Window::getWidth(50);
  lab.MainNameDisplay->y = Window::getHeight(50);
  lab.MainNameDisplay->init();
  lab.MainNameDisplay->clearOf = [this] { return nameKeepsClearOf(); };
  layers[L_MainNameDisplay]->addChild(lab.MainNameDisplay);
}

void main::makeLiquid() {
  lab.MainLiquid = std::make_shared<Liquid>();
  lab.MainLiquid->lab = &lab;
  lab.MainLiquid->init(&stage_, lab.EffectPlace, lab.EffectPlaceUp);
  for (auto& k : layers[L_MainGas]->children())
    if (auto w = std::dynamic_pointer_cast<GasWisps>(k)) w->init(lab.MainGas, lab.MainLiquid);
  layers[L_MainLiquid]->addChild(lab.MainLiquid);
  Ameter::liquidVolume = [this] { return lab.MainLiquid ? lab.MainLiquid->realVolume : 0.0; };
  lab.MainLiquid->hooks.submergedLumpVolume = [this] {
    double v = 0;
    if (lab.lumps)
      for (auto& [key, lump] : lab.lumps->MassLib)
        if (lump && lump->Life && lump->body && lump->isUnderWater) v += lump->getVolume();
    return v;
  };
  heatGesture.overLiquid = [this](double x, double y) {
    return lab.MainLiquid && lab.MainLiquid->hitTestDrop(x, y);
  };
  lab.MainLiquid->hooks.blenderOpen = [this] { return lab.MainBlender && lab.MainBlender->isOpen; };
  if (lab.MainBlender) lab.MainBlender->liquid = lab.MainLiquid;
}

}  // namespace mixora
