/*
 * Walks the running lab once and writes what it finds into a Json writer, nesting objects and
 * arrays through paired begin and end calls. Everything is reached from main::instance or from
 * static members such as those of Window, Ameter and VivUro, and no lab field is assigned on the
 * way. Most parts are pointers tested before their section opens, so a part that is absent leaves
 * its key out instead of writing a null. The lump registry is read without such a test, so it must
 * exist whenever main::instance is set and a state is asked for.
 */
#include "app/StateJson.h"

#include "app/Json.h"
#include "app/Loc.h"
#include "app/Window.h"
#include "app/main.h"
#include "matter/LumpRegistry.h"
#include "chem/Ledger.h"
#include "matter/Inventory.h"
#include "chem/Database.h"
#include "device/Ameter.h"
#include "link/VivUro.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/Mass.h"
#include "chem/Chem.h"
#include "matter/Effect.h"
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
  // Whole numbers such as this one, the list sizes and the colours are cast to double before they
  // are written. A double holds integers exactly up to 2^53, so a frame count stays exact far
  // beyond any real run.
  j.field("frame", static_cast<double>(frame));
  const main* root = main::instance;
  // The object is closed before returning, so the caller still gets a complete object, with the
  // frame as its one field.
  if (!root) return j.endObject().str();  // no lab yet, or gone
  j.field("Running", root->lab.Running);
  j.field("isWelcome", root->isWelcome);
  j.field("W", Window::W).field("H", Window::H).field("LG", Loc::LG);
  j.key("Ameter").beginObject();
  j.field("xfact", Ameter::xfact).field("yfact", Ameter::yfact).field("zfact", Ameter::zfact);
  j.field("angle", Ameter::angle).field("shaking", Ameter::shaking).field("shaking2", Ameter::shaking2);
  j.endObject();
  j.key("Database").beginObject();
  j.field("chemicals", static_cast<double>(Database::ChemList().size()));
  j.field("reactions", static_cast<double>(Database::ReactionPool().size()));
  j.endObject();
  // One pointer decides both the gas and veil keys, so they appear together or not at all. A gas
  // that holds no chemicals still writes an empty array, which tells it apart from a lab without a
  // gas.
  if (root->lab.MainGas) {
    j.key("gas").beginArray();
    for (auto& g : root->lab.MainGas->chemList) {
      j.beginObject();
      j.field("CName", g->name()).field("mass", g->mass).field("temp", g->temp);
      j.endObject();
    }
    j.endArray();
    j.key("veil").beginObject();
    j.field("color", static_cast<double>(root->lab.MainGas->color));
    j.field("colorAlpha", root->lab.MainGas->colorAlpha).field("talpha", root->lab.MainGas->talpha);
    j.endObject();
  }
  if (root->lab.MainLiquid) {
    const Liquid& l = *root->lab.MainLiquid;
    j.key("liquid").beginObject();
    j.field("realVolume", l.realVolume).field("color", static_cast<double>(l.color));
    j.field("colorAlpha", l.colorAlpha).field("angle", l.angle).field("depth", l.depth);
    j.field("liquidX", l.liquidX).field("liquidY", l.liquidY);
    j.field("isPouring", l.isPouring).field("PourIning", l.PourIning);
    j.field("isFrozen", l.isFrozen).field("visco", l.visco).field("pH", l.pH());
    j.key("chemList").beginArray();
    // Each entry is read through its chem pointer, so an entry in the liquid's list must have its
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
  // Lists every key in the registry, even one whose lump is null, while the lumps array below
  // passes over null ones. With keys a and b where b is null, MassLib has two entries and lumps
  // has one. A lump that is no longer alive is still in both, marked by its Life field.
  j.key("MassLib").beginArray();
  for (auto& [key, lump] : root->lab.lumps->MassLib) j.value(key);
  j.endArray();
  j.key("lumps").beginArray();
  for (auto& [key, lump] : root->lab.lumps->MassLib) {
    if (!lump) continue;
    j.beginObject().field("key", key).field("CName", lump->reagentName);
    j.field("mass", lump->getMass()).field("temp", lump->temp).field("x", lump->x).field("y", lump->y);
    j.field("Life", lump->Life).field("isUnderWater", lump->isUnderWater);
    // The effect sequence playing on it: a small or large flame, or a blast.
    const int f = lump->movEffect ? lump->movEffect->currentFrame() : 1;
    // The highest start is tested first, because a frame inside the blast is also past the starts
    // of both flames. This relies on the constants rising from kSmallBurn through kLargeBurn to
    // kBigExplosion. A lump without an effect clip counts as frame 1, and a frame below kSmallBurn
    // gives an empty string.
    const char* effect = f >= Effect::kBigExplosion ? "BigExplosion"
                         : f >= Effect::kLargeBurn  ? "LargeBurn"
                         : f >= Effect::kSmallBurn  ? "SmallBurn"
                                                    : "";
    // The string is built explicitly because, where field has no const char* overload, C++ prefers
    // turning a bare pointer into a bool over making a std::string from it.
    j.field("effect", std::string(effect)).endObject();
  }
  j.endArray();
  if (const Ledger* ledger = root->lab.ledger.get()) {
    // Writes one map as an object with a field per entry, so an empty map gives an empty object.
    // It captures the writer by reference and adds at the current depth, so it may be called only
    // while the outer object is open.
    auto grams = [&j](const char* name, const Ledger::Grams& g) {
      j.key(name).beginObject();
      for (auto& [k, v] : g) j.field(k, v);
      j.endObject();
    };
    // Grams by chemical that arrived, left the vessel and were taken from the air; and by
    // element, what the vessel would hold beyond what came in (0 when nothing is made or
    // lost) beside what flowed in.
    grams("arrived", ledger->arrived);
    grams("left", ledger->left);
    grams("air", ledger->air);
    // The inventory is taken from the lab at this moment, so the balance belongs to this very
    // state. The inflow after it gives the size to judge it by: 0.02 g off against 200 g of inflow
    // is one part in ten thousand.
    grams("balance", ledger->balance(inventory(root->lab)));
    grams("inflow", ledger->scale());
  }
  // Filter, separator and blender are absent from this test though they are written inside.
  // placeVesselTools makes them in the same run as the cap, so the cap stands for them here.
  if (root->lab.MainHeater || root->lab.MainBurner || root->lab.MainCooler || root->lab.MainCap) {
    j.key("tools").beginObject();
    if (root->lab.MainHeater) j.field("Heater", root->lab.MainHeater->isOpen);
    if (root->lab.MainBurner) j.field("Burner", root->lab.MainBurner->isOpen).field("burnerX", root->lab.MainBurner->x);
    if (root->lab.MainCooler) j.field("Cooler", root->lab.MainCooler->isOpen).field("coolerX", root->lab.MainCooler->x);
    // The cap, filter and separator report their lock, whereas the other tools report isOpen. The
    // separator's isOpen appears as antiG instead: open gives -1, closed gives 1.
    if (root->lab.MainCap) j.field("Cap", root->lab.MainCap->isLock);
    if (root->lab.MainFilter) j.field("Filter", root->lab.MainFilter->isLock);
    // The lumps' gravity sign as the separator asks for it.
    if (root->lab.MainSeparator)
      j.field("Separator", root->lab.MainSeparator->isLock).field("antiG", root->lab.MainSeparator->isOpen ? -1 : 1);
    if (root->lab.MainBlender) j.field("Blender", root->lab.MainBlender->isOpen).field("blending", root->lab.MainBlender->blending);
    j.endObject();
  }
  if (root->lab.ReagentLibrary) {
    auto& lib = *root->lab.ReagentLibrary;
    j.key("library").beginObject();
    j.field("isOpen", lib.isOpen).field("page", lib.page).field("pageNumber", lib.pageNumber);
    j.field("showingInfo", lib.showingInfo);
    j.endObject();
  }
  if (root->lab.MainInfoBox) {
    j.key("infoBox").beginArray();
    for (auto& line : root->lab.MainInfoBox->lines()) j.value(line);
    j.endArray();
  }
  if (root->lab.ReagentSelector) {
    auto& sel = *root->lab.ReagentSelector;
    // The selector hands out a lump, not its key, so the key is searched for in the registry. It
    // stays empty when nothing is selected or the lump has left the registry. Testing lump first
    // keeps a null entry from matching an empty selection.
    std::string key;
    for (auto& [k, lump] : root->lab.lumps->MassLib)
      if (lump && lump == sel.selected()) key = k;
    j.key("selector").beginObject();
    j.field("selected", key).field("mode", sel.mode()).field("alpha", sel.alpha);
    j.field("text", sel.txt->txtName->text());
    j.endObject();
  }
  j.key("icons").beginObject();
  if (root->LibraryMenuIcon) {
    j.key("LibraryMenuIcon").beginObject();
    j.field("frame", root->LibraryMenuIcon->currentFrame()).field("x", root->LibraryMenuIcon->x);
    j.field("y", root->LibraryMenuIcon->y).field("alpha", root->LibraryMenuIcon->alpha);
    j.endObject();
  }
  if (root->HelpIconIn) j.field("HelpIconIn", root->HelpIconIn->visible);
  // The badge is a named child of the icon, and iconNew is left out when the icon has no such
  // child.
  if (root->HelpIconIn)
    if (auto badge = root->HelpIconIn->childByName("iconNew")) j.field("iconNew", badge->visible);
  if (root->InfoIconIn) j.field("InfoIconIn", root->InfoIconIn->visible);
  // This is the icon's frame number, unlike the help and info icons, which give their visibility.
  if (root->VivUroIcon) j.field("VivUroIcon", root->VivUroIcon->currentFrame());
  if (root->movWelcome) {
    j.field("welcomeShown", root->movWelcome->onStage()).field("welcomeAlpha", root->movWelcome->alpha);
  }
  j.endObject();
  // These are static members, so this section is written even where no icon exists. Only
  // nobodyNear comes from the picture: it tells whether the icon's child is visible.
  j.key("VivUro").beginObject();
  j.field("isOpen", VivUro::isOpen).field("isPaired", VivUro::isPaired);
  j.field("isMute", VivUro::isMute).field("isConnected", VivUro::isConnected());
  if (root->VivUroIcon)
    if (auto nobody = root->VivUroIcon->childByName("nobody")) j.field("nobodyNear", nobody->visible);
  j.endObject();
  if (root->MainSetting) j.key("setting").beginObject().field("isOpen", root->MainSetting->isOpen).endObject();
  if (root->MainVideo) {
    j.key("video").beginObject().field("isOpen", root->MainVideo->isOpen);
    j.field("page", root->MainVideo->page).endObject();
  }
  if (root->MainArrow) {
    // The turn is on the child named arrow, not on MainArrow itself, whose position is written
    // beside it. Without that child the rotation reads 0.
    double turn = 0;
    if (auto a = root->MainArrow->childByName("arrow")) turn = a->rotation;
    j.key("arrow").beginObject().field("visible", root->MainArrow->visible);
    j.field("showingArrow", AirTool::showingArrow).field("x", root->MainArrow->x).field("y", root->MainArrow->y);
    j.field("rotation", turn).endObject();
  }
  // The frame rate service is optional, as in startUp, which asks it for 45 when it is there. A
  // platform without it leaves the field out.
  if (auto* rate = platform::current().frameRate) j.field("frameRate", rate->get());
  j.endObject();
  return j.str();
}

}  // namespace mixora
