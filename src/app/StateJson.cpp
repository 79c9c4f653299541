/*
 * Takes a snapshot of the running lab and returns it as JSON text. The static values of main,
 * Window, Loc, Ameter, Database and VivUro are written on each call, while lab objects held
 * through main's pointers are tested first, so the set of keys depends on what exists at that
 * moment. Sections are opened and closed strictly in pairs on one writer, and a skipped object
 * skips its key as well. The values are read directly from the live objects, so the snapshot
 * belongs between frame steps.
 */
#include "app/StateJson.h"

#include "app/Json.h"
#include "app/Loc.h"
#include "app/Window.h"
#include "app/main.h"
#include "chem/Database.h"
#include "device/Ameter.h"
#include "link/VivUro.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/Mass.h"
#include "chem/Chem.h"
#include "tools/Burner.h"
#include "tools/Cooler.h"
#include "tools/Heater.h"
#include "ui/InfoBox.h"
#include "ui/AirTool.h"
#include "ui/Library.h"
#include "ui/Setting.h"
#include "ui/VideoShow.h"
#include "platform/Platform.h"
#include "ui/Selector.h"
#include "tools/Blender.h"
#include "tools/Cap.h"
#include "tools/Filter.h"
#include "tools/Separator.h"

namespace mixora {

std::string stateJson(long frame) {
  Json j;
  j.beginObject();
  // Frame number, counts and colours are widened to double before they are written; a double holds
  // whole numbers exactly up to 2^53.
  j.field("frame", static_cast<double>(frame));
  j.field("Running", main::Running);
  j.field("isWelcome", main::isWelcome);
  j.field("W", Window::W).field("H", Window::H).field("LG", Loc::LG);
  j.key("Ameter").beginObject();
  j.field("xfact", Ameter::xfact).field("yfact", Ameter::yfact).field("zfact", Ameter::zfact);
  j.field("angle", Ameter::angle).field("shaking", Ameter::shaking).field("shaking2", Ameter::shaking2);
  j.endObject();
  j.key("Database").beginObject();
  j.field("chemicals", static_cast<double>(Database::ChemList().size()));
  j.field("reactions", static_cast<double>(Database::ReactionPool().size()));
  j.endObject();
  if (main::MainGas) {
    j.key("gas").beginArray();
    for (auto& g : main::MainGas->chemList) {
      j.beginObject();
      j.field("CName", g->name()).field("mass", g->mass).field("temp", g->temp);
      j.endObject();
    }
    j.endArray();
    j.key("veil").beginObject();
    j.field("color", static_cast<double>(main::MainGas->color));
    j.field("colorAlpha", main::MainGas->colorAlpha).field("talpha", main::MainGas->talpha);
    j.endObject();
  }
  if (main::MainLiquid) {
    const Liquid& l = *main::MainLiquid;
    j.key("liquid").beginObject();
    j.field("realVolume", l.realVolume).field("color", static_cast<double>(l.color));
    j.field("colorAlpha", l.colorAlpha).field("angle", l.angle).field("depth", l.depth);
    j.field("liquidX", l.liquidX).field("liquidY", l.liquidY);
    j.field("isPouring", l.isPouring).field("PourIning", l.PourIning);
    j.field("isFrozen", l.isFrozen).field("visco", l.visco).field("pH", l.pH());
    j.key("chemList").beginArray();
    // Each entry's chem is dereferenced without a test, so an entry in chemList must have its
    // chemical set.
    for (auto& e : l.chemList) {
      j.beginObject().field("CName", e->chem->CName).field("soluted", e->soluted);
      j.field("mass", e->mass).field("temp", e->temp).endObject();
    }
    j.endArray();
    j.field("bubbleTotal", static_cast<double>(l.bubbleTotal));
    j.field("smokeNumber", static_cast<double>(l.smokeNumber));
    j.endObject();
  }
  // Lists the registry's keys, including one whose lump pointer is null; the "lumps" array below
  // leaves such an entry out. The map sorts keys as text, so M10 comes before M2 in both arrays.
  j.key("MassLib").beginArray();
  for (auto& [key, lump] : main::MassLib) j.value(key);
  j.endArray();
  j.key("lumps").beginArray();
  for (auto& [key, lump] : main::MassLib) {
    if (!lump) continue;
    j.beginObject().field("key", key).field("CName", lump->reagentName);
    j.field("mass", lump->getMass()).field("temp", lump->temp).field("x", lump->x).field("y", lump->y);
    // Life is written rather than used as a filter: a lump that is no longer alive still shows up
    // here while it is registered.
    j.field("Life", lump->Life).field("isUnderWater", lump->isUnderWater).endObject();
  }
  j.endArray();
  // startUp() builds the heater, burner and cooler just before the vessel tools, so these four
  // tests stand for the whole group.
  if (main::MainHeater || main::MainBurner || main::MainCooler || main::MainCap) {
    j.key("tools").beginObject();
    if (main::MainHeater) j.field("Heater", main::MainHeater->isOpen);
    if (main::MainBurner) j.field("Burner", main::MainBurner->isOpen).field("burnerX", main::MainBurner->x);
    if (main::MainCooler) j.field("Cooler", main::MainCooler->isOpen).field("coolerX", main::MainCooler->x);
    if (main::MainCap) j.field("Cap", main::MainCap->isLock);
    if (main::MainFilter) j.field("Filter", main::MainFilter->isLock);
    // The lumps' gravity sign as the separator asks for it.
    if (main::MainSeparator)
      j.field("Separator", main::MainSeparator->isLock).field("antiG", main::MainSeparator->isOpen ? -1 : 1);
    if (main::MainBlender) j.field("Blender", main::MainBlender->isOpen).field("blending", main::MainBlender->blending);
    j.endObject();
  }
  if (main::ReagentLibrary) {
    auto& lib = *main::ReagentLibrary;
    j.key("library").beginObject();
    j.field("isOpen", lib.isOpen).field("page", lib.page).field("pageNumber", lib.pageNumber);
    j.field("showingInfo", lib.showingInfo);
    j.endObject();
  }
  if (main::MainInfoBox) {
    j.key("infoBox").beginArray();
    for (auto& line : main::MainInfoBox->lines()) j.value(line);
    j.endArray();
  }
  if (main::ReagentSelector) {
    auto& sel = *main::ReagentSelector;
    // The selector knows its lump by pointer only, so the registry is searched for the matching
    // key. The key stays empty when nothing registered is selected.
    std::string key;
    for (auto& [k, lump] : main::MassLib)
      if (lump && lump == sel.selected()) key = k;
    j.key("selector").beginObject();
    j.field("selected", key).field("mode", sel.mode()).field("alpha", sel.alpha);
    j.field("text", sel.txt->txtName->text());
    j.endObject();
  }
  // Opened even if no icon exists, so a reader finds this object in each snapshot, possibly empty.
  j.key("icons").beginObject();
  if (main::LibraryMenuIcon) {
    j.key("LibraryMenuIcon").beginObject();
    j.field("frame", main::LibraryMenuIcon->currentFrame()).field("x", main::LibraryMenuIcon->x);
    j.field("y", main::LibraryMenuIcon->y).field("alpha", main::LibraryMenuIcon->alpha);
    j.endObject();
  }
  if (main::HelpIconIn) j.field("HelpIconIn", main::HelpIconIn->visible);
  if (main::HelpIconIn)
    if (auto badge = main::HelpIconIn->childByName("iconNew")) j.field("iconNew", badge->visible);
  if (main::InfoIconIn) j.field("InfoIconIn", main::InfoIconIn->visible);
  if (main::VivUroIcon) j.field("VivUroIcon", main::VivUroIcon->currentFrame());
  if (main::movWelcome) {
    // Being on the stage and being visible are separate: startWelcome() adds the clip at alpha 0
    // and fades it in later.
    j.field("welcomeShown", main::movWelcome->onStage()).field("welcomeAlpha", main::movWelcome->alpha);
  }
  j.endObject();
  j.key("VivUro").beginObject();
  j.field("isOpen", VivUro::isOpen).field("isPaired", VivUro::isPaired);
  j.field("isMute", VivUro::isMute).field("isConnected", VivUro::isConnected());
  j.endObject();
  if (main::MainSetting) j.key("setting").beginObject().field("isOpen", main::MainSetting->isOpen).endObject();
  if (main::MainVideo) {
    j.key("video").beginObject().field("isOpen", main::MainVideo->isOpen);
    j.field("page", main::MainVideo->page).endObject();
  }
  if (main::MainArrow) {
    // The direction is held by the inner "arrow" child, not by MainArrow itself; without that
    // child the rotation is written as 0.
    double turn = 0;
    if (auto a = main::MainArrow->childByName("arrow")) turn = a->rotation;
    j.key("arrow").beginObject().field("visible", main::MainArrow->visible);
    j.field("showingArrow", AirTool::showingArrow).field("x", main::MainArrow->x).field("y", main::MainArrow->y);
    j.field("rotation", turn).endObject();
  }
  // The frame rate control is optional for a platform, so the field is missing where there is
  // none.
  if (auto* rate = platform::current().frameRate) j.field("frameRate", rate->get());
  j.endObject();
  return j.str();
}

}  // namespace mixora
