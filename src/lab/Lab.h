// The lab's shared objects, as the parts reach them: filled by the app at start and
// handed to each part when it is made. Forward-declared only, so any room may hold it
// without depending on what it points to.
#pragma once
#include <memory>

namespace mixora {

namespace engine {
class Node;
}

class Liquid;
class Gas;
class Solid;
class LumpRegistry;
class Ledger;
class Heater;
class Burner;
class Cooler;
class Cap;
class Filter;
class Separator;
class Blender;
class MeterBox;
class Effect;
class Library;
class InfoBox;
class NameDisplay;
class Selector;

struct Lab {
  // False while the library or a help page holds the lab still.
  bool Running = true;

  // Effect and lump layers; the flame's slot is what a heated lump must overlap.
  std::shared_ptr<engine::Node> EffectPlace, MassPlace, EffectPlaceUp, ReagentPlace, TempMassPlace;
  std::shared_ptr<engine::Node> MainRoundCorner, HeaterPlace;

  std::shared_ptr<Liquid> MainLiquid;  // the liquid in the vessel
  std::shared_ptr<Gas> MainGas;        // the gases above the liquid and their veil
  std::shared_ptr<Solid> MainSolid;    // the physics world of the lumps
  std::shared_ptr<LumpRegistry> lumps;  // every lump, keyed "M2", "M3", ...
  std::shared_ptr<Ledger> ledger;       // what came in, left and was taken from the air

  std::shared_ptr<Heater> MainHeater;  // the flame of the heating gesture
  std::shared_ptr<Burner> MainBurner;
  std::shared_ptr<Cooler> MainCooler;
  std::shared_ptr<Cap> MainCap;
  std::shared_ptr<Filter> MainFilter;
  std::shared_ptr<Separator> MainSeparator;
  std::shared_ptr<Blender> MainBlender;
  std::shared_ptr<MeterBox> MainMeter;  // the measuring panel at the right edge

  std::shared_ptr<Effect> gasEffect;  // the full-screen gas explosion, over the lumps
  std::shared_ptr<Library> ReagentLibrary;
  // The reaction equations, the tool name flash and the readout of a tapped lump.
  std::shared_ptr<InfoBox> MainInfoBox;
  std::shared_ptr<NameDisplay> MainNameDisplay;
  std::shared_ptr<Selector> ReagentSelector;
};

}  // namespace mixora
