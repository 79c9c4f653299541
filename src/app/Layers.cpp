// The display layers: one named slot each, in their fixed order; each lab object goes
// into its slot when its part exists.
#include "app/main.h"
#include "art/Art.h"
#include "chem/Database.h"
#include "matter/Effect.h"
#include "matter/Gas.h"
#include "matter/GasWisps.h"
#include "ui/Library.h"
#include "ui/Selector.h"
#include "ui/Setting.h"
#include "ui/VideoShow.h"

namespace mixora {

using engine::Node;

const std::array<const char*, main::LayerCount> main::LayerNames = {
    "MainNameDisplay", "EffectPlace",   "MainLiquid",      "MassPlace",       "gasEffect",
    "EffectPlaceUp",   "MainGas",       "MainRoundCorner", "MainMeter",       "MainSeparator",
    "MainCap",         "MainFilter",    "MainBlender",     "MainBurner",      "MainCooler",
    "MainInfoBox",     "ReagentSelector", "MainHeater",    "MainArrow",       "VivUroIcon",
    "ReagentLibrary",  "ReagentPlace",  "HelpIconIn",      "InfoIconIn",      "LibraryMenuIcon",
    "TempMassPlace",   "MainSetting",   "MainVideo"};

void main::makeLayers() {
  lab.EffectPlace = engine::make<Node>("EffectPlace");
  lab.MassPlace = engine::make<Node>("MassPlace");
  lab.EffectPlaceUp = engine::make<Node>("EffectPlaceUp");
  lab.ReagentPlace = engine::make<Node>("ReagentPlace");
  lab.TempMassPlace = engine::make<Node>("TempMassPlace");
  LibraryMenuIcon = art::makeLibraryIcon();
  HelpIconIn = art::makeHelpIcon();
  InfoIconIn = art::makeInfoIcon();
  VivUroIcon = art::makeVivuroIcon();
  // The icons stand still nearly always: drawn once, copied back each frame.
  for (auto* icon : {&LibraryMenuIcon, &HelpIconIn, &InfoIconIn, &VivUroIcon})
    if (*icon) (*icon)->cacheWhenStill = true;
  lab.MainGas = std::make_shared<Gas>();
  lab.MainGas->lab = &lab;
  // The air arrives with the chemical table.
  Database::onChemicalsInstalled([g = std::weak_ptr<Gas>(lab.MainGas)] {
    if (auto gas = g.lock()) gas->init();
  });
  lab.ReagentLibrary = engine::make<Library>();
  connectLibrary();
  for (int i = 0; i < LayerCount; ++i) {
    layers[i] = engine::make<Node>(LayerNames[i]);
    addChild(layers[i]);
  }
  lab.HeaterPlace = layers[L_MainHeater];
  layers[L_EffectPlace]->addChild(lab.EffectPlace);
  layers[L_MassPlace]->addChild(lab.MassPlace);
  lab.gasEffect = engine::make<Effect>();
  lab.gasEffect->name = "gasEffect";
  layers[L_gasEffect]->addChild(lab.gasEffect);
  layers[L_EffectPlaceUp]->addChild(lab.EffectPlaceUp);
  layers[L_MainGas]->addChild(lab.MainGas);
  // Coloured gases drift as wisps over the veil; the liquid is set up later, so the
  // wisps look it up each frame.
  auto wisps = engine::make<GasWisps>();
  layers[L_MainGas]->addChild(wisps);
  layers[L_MainRoundCorner]->addChild(lab.MainRoundCorner);
  layers[L_VivUroIcon]->addChild(VivUroIcon);
  layers[L_ReagentLibrary]->addChild(lab.ReagentLibrary);
  layers[L_ReagentPlace]->addChild(lab.ReagentPlace);
  layers[L_HelpIconIn]->addChild(HelpIconIn);
  layers[L_InfoIconIn]->addChild(InfoIconIn);
  layers[L_LibraryMenuIcon]->addChild(LibraryMenuIcon);
  layers[L_TempMassPlace]->addChild(lab.TempMassPlace);
  layers[L_ReagentSelector]->addChild(lab.ReagentSelector);
  layers[L_MainArrow]->addChild(MainArrow);
  layers[L_MainSetting]->addChild(MainSetting);
  layers[L_MainVideo]->addChild(MainVideo);
  stage_.addChild(shared_from_this());
}

}  // namespace mixora
