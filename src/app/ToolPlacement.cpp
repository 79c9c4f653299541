// The tools in their layers, each handed the lab: the burner and cooler at the bottom,
// the struck flame and its gesture, the lid, filter and separator at the top, the
// blender and the meter. The lid's lock (also set by the separator) closes the vessel
// for the gases and the smoke.
#include "app/Window.h"
#include "app/main.h"
#include "chem/Chem.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/LumpRegistry.h"
#include "matter/Mass.h"
#include "matter/Material.h"
#include "matter/Reacter.h"
#include "matter/Smoke.h"
#include "matter/Solid.h"
#include "tools/Blender.h"
#include "tools/Burner.h"
#include "tools/Cap.h"
#include "tools/Cooler.h"
#include "tools/Filter.h"
#include "tools/Heater.h"
#include "tools/Separator.h"
#include "ui/Library.h"
#include "ui/MeterBox.h"

namespace mixora {

// Needs the layers, so it runs after makeLayers. The callbacks set here look the parts up in the
// lab when they are called, which lets them cover tools and a liquid that are made later in the
// start-up.
void main::placeTools() {
  const double W = Window::getWidth(), H = Window::getHeight();
  // A reference to the lab's own pointer, not a second copy, so burner and lab.MainBurner stay the
  // same handle. The other tools are made the same way.
  auto& burner = lab.MainBurner = engine::make<Burner>();
  burner->lab = &lab;
  burner->x = 0;
  burner->y = H - 1;
  // The arguments are height, then width. Burner and cooler are both two screens wide but start a
  // screen apart: with W = 320 the burner's x is 0 and the cooler's is -320, matched by pages 0
  // and 1 in setPage.
  burner->setDiv(Window::getHeight(10), 2 * W);
  burner->draw();
  burner->setPage(2, 0);
  layers[L_MainBurner]->addChild(burner);

  auto& cooler = lab.MainCooler = engine::make<Cooler>();
  cooler->lab = &lab;
  cooler->x = -W;
  cooler->y = H - 1;
  cooler->setDiv(Window::getHeight(10), 2 * W);
  cooler->draw();
  cooler->setPage(2, 1);
  layers[L_MainCooler]->addChild(cooler);
  // Linked both ways only now, because each side needs the other to exist already.
  burner->partner = cooler;
  cooler->partner = burner;

  auto& heater = lab.MainHeater = engine::make<Heater>();
  heater->lab = &lab;
  layers[L_MainHeater]->addChild(heater);
  heater->shell.heatLiquid = [this](double t) { heatLiquid(t); };
  heater->shell.light = [] { Reacter::DetectGasGasReaction(); };
  heater->shell.heatGas = [this](double t) { heatGas(t); };
  // The return type is written out because the two branches differ, a chemical and a nullptr. The
  // heater gets null when no lump was heated.
  heater->shell.heatMass = [this](double t, const engine::Rect& flame) -> const Chem* {
    auto lump = lab.lumps ? lab.lumps->heatMass(t, flame) : nullptr;
    return lump ? lump->chem : nullptr;
  };
  // Asked when a gesture is about to begin. The flame may not start while it already burns, while
  // the library is open, or while a lump or a tool is being dragged, since the same pointer would
  // then do two things.
  heatGesture.canStart = [this] {
    const Lab& l = lab;
    if (!l.MainHeater || l.MainHeater->isOpen) return false;
    if (l.ReagentLibrary && l.ReagentLibrary->isOpen) return false;
    if (l.MainSolid && l.MainSolid->isDragging) return false;
    // Generic because the tools have different types. A tool that is not there counts as not held,
    // so it does not block the flame.
    auto held = [](const auto& tool) { return tool && tool->dragging; };
    return !held(l.MainBurner) && !held(l.MainCooler) && !held(l.MainCap) && !held(l.MainFilter) &&
           !held(l.MainSeparator) && !held(l.MainBlender) && !held(l.MainMeter);
  };
  heatGesture.start = [this] {
    if (lab.MainHeater) lab.MainHeater->Start();
  };
  // The heater may already be closed when the gesture ends, so it is ended only while open.
  heatGesture.end = [this] {
    if (lab.MainHeater && lab.MainHeater->isOpen) lab.MainHeater->end();
  };
}

// Runs before makeLiquid, which hands the liquid to the blender only if the blender is already
// there. In each tool setDiv comes before draw and init, so its size is set by then.
void main::placeVesselTools() {
  const double W = Window::getWidth(), H = Window::getHeight(), band = Window::getHeight(10);
  // A lump lying under a tool's grab strip is still tapped, not the tool pulled.
  SlideInContainer::yieldsTo = [this](double x, double y) {
    // A lump counts only if it is alive, visible, in the display tree and has a que0 to test
    // against. The first hit settles it. The hook is static, so this one assignment serves all
    // sliding containers.
    if (lab.lumps)
      for (auto& [key, lump] : lab.lumps->MassLib)
        if (lump && lump->Life && lump->visible && lump->parent() && lump->que0 && lump->que0->hitTestPoint(x, y))
          return true;
    return false;
  };
  auto& cap = lab.MainCap = engine::make<Cap>();
  cap->lab = &lab;
  cap->setDiv(band, 2 * W);
  cap->init();
  cap->setPage(2);
  cap->draw();
  layers[L_MainCap]->addChild(cap);

  auto& separator = lab.MainSeparator = engine::make<Separator>();
  separator->lab = &lab;
  separator->setDiv(band, W);
  separator->draw();
  separator->init(SlideInContainer::UP);
  layers[L_MainSeparator]->addChild(separator);

  auto& filter = lab.MainFilter = engine::make<Filter>();
  filter->lab = &lab;
  filter->setDiv(band, 2 * W);
  filter->init();
  filter->draw();
  filter->setPage(2, 1);
  layers[L_MainFilter]->addChild(filter);

  auto& blender = lab.MainBlender = engine::make<Blender>();
  blender->lab = &lab;
  blender->y = H - 1;
  blender->setDiv(band, W);
  blender->draw(&stage_);
  blender->init(SlideInContainer::DOWN);
  blender->libraryOpen = [this] { return lab.ReagentLibrary && lab.ReagentLibrary->isOpen; };
  layers[L_MainBlender]->addChild(blender);

  auto& meter = lab.MainMeter = engine::make<MeterBox>();
  meter->lab = &lab;
  // This one slides in from the side, so it takes the full height and a narrow width, where the
  // other tools are a low band across the screen.
  meter->setDiv(H, Window::getWidth(20));
  meter->draw();
  meter->init(SlideInContainer::RIGHT);
  layers[L_MainMeter]->addChild(meter);

  // Cap, filter and separator each reach the other two. The links come after all three are made,
  // as an earlier one would copy a null pointer.
  cap->filter = filter;
  cap->separator = separator;
  filter->cap = cap;
  filter->separator = separator;
  separator->cap = cap;
  separator->filter = filter;
  // Gas and smoke ask the same lock at the time of need, so they agree on whether the vessel is
  // closed. Without a cap it counts as open.
  Gas::lidLock = [this] { return lab.MainCap && lab.MainCap->isLock; };
  Smoke::lidClosed = [this] { return lab.MainCap && lab.MainCap->isLock; };
  VesselWorld::burnerOffset = [this] { return lab.MainBurner ? lab.MainBurner->x : 0.0; };
  // This and the next three hooks pass calls on to the physics world, and do nothing if it is
  // gone.
  VesselWorld::OpenUp = [this](bool open) {
    if (lab.MainSolid) lab.MainSolid->OpenUp(open);
  };
  VesselWorld::MoveUp = [this](double y) {
    if (lab.MainSolid) lab.MainSolid->MoveUp(y);
  };
  VesselWorld::SetAntiG = [this](bool on) {
    if (lab.MainSolid) lab.MainSolid->SetAntiG(on);
  };
  VesselWorld::Blend = [this](double x, double y) {
    if (lab.MainSolid) lab.MainSolid->Blend(x, y);
  };
}

// A bottom tool that is in heats (or cools) the liquid and the lumps lying on it.
void main::bottomHeat(BottomStrip& tool, double heat) {
  // The heat is not shared out: with heat 5 and two lumps on the tool, the liquid gets 5 and so
  // does each lump. The liquid is heated wherever it lies, a lump only where its que0 overlaps the
  // tool.
  if (lab.MainLiquid) lab.MainLiquid->addThermal(heat);
  if (lab.lumps)
    for (auto& [key, lump] : lab.lumps->MassLib)
      if (lump && lump->Life && lump->que0 && lump->que0->overlaps(tool)) lump->addThermal(heat);
}

// Acts only while the pointer is over the liquid, using its position at the time of the call.
void main::heatLiquid(double t) {
  if (!lab.MainLiquid || !Window::stage) return;
  if (lab.MainLiquid->hitTestDrop(Window::stage->pointerX(), Window::stage->pointerY()))
    lab.MainLiquid->addThermal(t);
}

// The counterpart of heatLiquid: over the liquid it returns, so one spot of the flame never heats
// both. With no liquid in the lab, the gas is heated wherever the pointer is.
void main::heatGas(double t) {
  if (!lab.MainGas || !Window::stage) return;
  if (lab.MainLiquid && lab.MainLiquid->hitTestDrop(Window::stage->pointerX(), Window::stage->pointerY())) return;
  lab.MainGas->addThermal(t);
}

}  // namespace mixora
