/*
 * Starts the lab's root object, advances it frame by frame and takes it apart again. start()
 * creates the root and runs its start-up sequence, update() does one frame's work, and shutdown()
 * undoes the wiring in a deliberate order. They meet in the lab context, whose pointers update()
 * tests before using them and shutdown() sets to null. Because stage_ is a plain reference,
 * shutdown() has to run while the stage still exists.
 */
#include "app/main.h"

#include "app/Delayer.h"
#include "app/Session.h"
#include "device/Ameter.h"
#include "device/Geometer.h"
#include "engine/Profiler.h"
#include "link/VivUro.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/LumpRegistry.h"
#include "matter/Reacter.h"
#include "matter/Smoke.h"
#include "matter/Solid.h"
#include "matter/Soluter.h"
#include "app/Input.h"
#include "sound/SoundBank.h"
#include "tools/Blender.h"
#include "tools/Burner.h"
#include "tools/Cap.h"
#include "tools/Cooler.h"
#include "tools/Filter.h"
#include "tools/Heater.h"
#include "tools/Separator.h"
#include "ui/AirTool.h"
#include "ui/InfoBox.h"
#include "ui/Library.h"
#include "ui/MeterBox.h"
#include "ui/NameDisplay.h"
#include "ui/Selector.h"
#include "ui/Setting.h"
#include "ui/VideoShow.h"

namespace mixora {

main* main::instance = nullptr;

main::main(engine::Stage& stage) : Node("main"), stage_(stage) {}

// The constructor only stores the stage; the building waits for startUp(), when a shared_ptr
// already owns the object.
std::shared_ptr<main> main::start(engine::Stage& stage) {
  auto m = std::make_shared<main>(stage);
  m->startUp();
  return m;
}

void main::shutdown() {
  // A second call returns here, so the teardown steps run at most once per root.
  if (down_) return;
  down_ = true;
  // The hooks go first, before the objects they could reach are released.
  stage_.removeFrameHook(frameHook_);
  stage_.removeFrameHook(soundHook_);
  SoundBank::attach(nullptr);
  stage_.clearListeners();
  // Their callbacks reach this root, which may go before the timers do.
  for (const char* tag : {"heat", "start", "start1"}) Delayer::delayedStop(tag);
  if (lab.MainLiquid) lab.MainLiquid->teardown();
  lab.MainLiquid = nullptr;
  VivUro::reset();
  Geometer::reset();
  // Static members outlive this root, so destroying it would not empty them; they are cleared by
  // hand here and further down.
  Ameter::liquidVolume = nullptr;
  SlideInContainer::yieldsTo = nullptr;
  if (logo) logo->removeFromParent();
  if (movWelcome) movWelcome->removeFromParent();
  // The lines below still use members, so the caller's own reference must keep the root alive
  // through this call.
  removeFromParent();
  if (lab.ReagentLibrary) lab.ReagentLibrary->detach();
  lab.ReagentLibrary = nullptr;
  if (lab.ReagentSelector) lab.ReagentSelector->Select(false);
  if (lab.MainInfoBox) lab.MainInfoBox->Clear();
  lab.ReagentSelector = nullptr;
  lab.MainInfoBox = nullptr;
  lab.MainNameDisplay = nullptr;
  // Resetting drops only this root's share of a layer; a node lives on while something else owns
  // it.
  for (auto& l : layers) l.reset();
  lab.EffectPlace = lab.MassPlace = lab.EffectPlaceUp = lab.ReagentPlace = lab.TempMassPlace = nullptr;
  lab.MainRoundCorner = lab.HeaterPlace = nullptr;
  movWelcome = logo = LibraryMenuIcon = HelpIconIn = InfoIconIn = VivUroIcon = nullptr;
  lab.MainGas = nullptr;
  // The lumps let go of their bodies before the world goes.
  if (lab.lumps) lab.lumps->clear();
  lab.MainSolid = nullptr;
  Reacter::reset();
  lab.gasEffect = nullptr;
  if (lab.MainHeater && lab.MainHeater->isOpen) lab.MainHeater->end();
  if (lab.MainBurner) lab.MainBurner->detach();
  if (lab.MainCooler) lab.MainCooler->detach();
  lab.MainHeater = nullptr;
  lab.MainBurner = nullptr;
  lab.MainCooler = nullptr;
  // The four teardowns run while lab still holds all four tools; the pointers are dropped further
  // down.
  if (lab.MainCap) lab.MainCap->teardown();
  if (lab.MainFilter) lab.MainFilter->teardown();
  if (lab.MainSeparator) lab.MainSeparator->teardown();
  if (lab.MainBlender) lab.MainBlender->teardown();
  if (lab.MainMeter) lab.MainMeter->detach();
  lab.MainMeter = nullptr;
  // The shell is emptied before the pointer goes, since another owner could keep the page alive
  // with its shell still filled.
  if (MainSetting) MainSetting->shell = {};
  if (MainVideo) MainVideo->shell = {};
  MainSetting = nullptr;
  MainVideo = nullptr;
  MainArrow = nullptr;
  AirTool::reset();
  MeterBox::arrowPointsAt = nullptr;
  MeterBox::hideArrow = nullptr;
  Library::keepClearOf = nullptr;
  lab.MainCap = nullptr;
  lab.MainFilter = nullptr;
  lab.MainSeparator = nullptr;
  lab.MainBlender = nullptr;
  Gas::lidLock = nullptr;
  Smoke::lidClosed = nullptr;
  VesselWorld::reset();
  if (lab.lumps) lab.lumps->clear();
  lab.lumps = nullptr;
  lab.Running = true;
  isWelcome = 2;
  heatGesture = {};
  // The test keeps a newer root registered if one has already taken the place of this one.
  if (instance == this) instance = nullptr;
  Session::detach();
}

// The stage may already be gone here: only shutdown() touches it.
main::~main() {
  // Covers a root that is dropped without shutdown().
  if (instance == this) instance = nullptr;
}

void main::update() {
  Session::tick();
  // The list describes one frame only. With Running false and no library or info box, it ends up
  // holding just "icons".
  frameSteps.clear();
  // Pausing stops everything from physics to cooler, input included, while the library, info box
  // and icons below keep updating.
  if (lab.Running) {
    if (lab.MainSolid) {
      engine::Profiler::Phase p("physics");
      lab.MainSolid->Update();
      frameSteps.emplace_back("physics");
    }
    if (lab.MainGas) {
      engine::Profiler::Phase p("gas");
      lab.MainGas->update();
      frameSteps.emplace_back("gas");
    }
    if (lab.MainMeter) {
      engine::Profiler::Phase p("meter");
      lab.MainMeter->update();
      frameSteps.emplace_back("meter");
    }
    {
      engine::Profiler::Phase p("input");
      Input::update();
      frameSteps.emplace_back("Input");
    }
    {
      engine::Profiler::Phase p("dissolving");
      // Without a liquid nothing dissolves, yet the step is still listed, unlike physics, gas and
      // meter, which are left out when their object is null.
      if (lab.MainLiquid) Soluter::update(*lab.MainLiquid);
      frameSteps.emplace_back("dissolving");
    }
    {
      engine::Profiler::Phase p("reactions");
      Reacter::update();
      frameSteps.emplace_back("reactions");
    }
    if (lab.MainBurner) {
      engine::Profiler::Phase p("burner");
      // Heat flows only while isOpen is exactly 1; the step is listed whenever the burner exists.
      // The cooler takes the same path with its own constant.
      if (lab.MainBurner->isOpen == 1) bottomHeat(*lab.MainBurner, Burner::HEAT);
      frameSteps.emplace_back("burner");
    }
    if (lab.MainCooler) {
      engine::Profiler::Phase p("cooler");
      if (lab.MainCooler->isOpen == 1) bottomHeat(*lab.MainCooler, Cooler::COOL);
      frameSteps.emplace_back("cooler");
    }
  }
  if (lab.ReagentLibrary) {
    engine::Profiler::Phase p("library");
    lab.ReagentLibrary->update();
    frameSteps.emplace_back("library");
  }
  if (lab.MainInfoBox) {
    engine::Profiler::Phase p("infobox");
    // Runs before the name is placed, so the name avoids the box as it stands in this frame.
    lab.MainInfoBox->update();
    frameSteps.emplace_back("infobox");
    // A name flashing while equations come and go keeps out of their box.
    if (lab.MainNameDisplay && lab.MainNameDisplay->alpha > 0) lab.MainNameDisplay->place(nameKeepsClearOf());
  }
  {
    engine::Profiler::Phase p("icons");
    updateIcons();
    updateLogo();
    frameSteps.emplace_back("icons");
  }
}

}  // namespace mixora
