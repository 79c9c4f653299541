// The root object of the lab: builds every long-lived object at start, stacks the
// display layers, runs the frame loop, keeps the lump registry and drives the
// icons and the welcome screen.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clip.h"
#include "engine/Stage.h"

namespace mixora {

class Mass;
class Liquid;
class Library;
class LiquidReagent;
class Reagent;
class Gas;
class Solid;
class Chem;
class Heater;
class Burner;
class Cooler;
class BottomStrip;
class Cap;
class Filter;
class Separator;
class Blender;
class Effect;
class InfoBox;
class NameDisplay;
class Selector;
class MeterBox;
class Setting;
class VideoShow;

class main : public engine::Node {
 public:
  enum Layer {
    L_MainNameDisplay, L_EffectPlace, L_MainLiquid, L_MassPlace, L_gasEffect, L_EffectPlaceUp,
    L_MainGas, L_MainRoundCorner, L_MainMeter, L_MainSeparator, L_MainCap, L_MainFilter,
    L_MainBlender, L_MainBurner, L_MainCooler, L_MainInfoBox, L_ReagentSelector, L_MainHeater,
    L_MainArrow, L_VivUroIcon, L_ReagentLibrary, L_ReagentPlace, L_HelpIconIn, L_InfoIconIn,
    L_LibraryMenuIcon, L_TempMassPlace, L_MainSetting, L_MainVideo, LayerCount
  };
  static const std::array<const char*, LayerCount> LayerNames;

  // Builds the lab on the stage (the start-up sequence); the stage must outlive it.
  static std::shared_ptr<main> start(engine::Stage& stage);
  explicit main(engine::Stage& stage);
  ~main() override;
  // Takes the lab off the stage and clears the statics; call before the stage goes.
  void shutdown();
  static main* instance;

  // One tick of the frame loop.
  void update();

  // --- statics other parts reach through main ---
  static bool Running;
  static int isWelcome;  // 0 while the welcome screen is up, 2 afterwards
  static std::array<engine::NodePtr, LayerCount> layers;
  static engine::NodePtr EffectPlace, MassPlace, EffectPlaceUp, ReagentPlace, TempMassPlace;
  static engine::NodePtr MainRoundCorner;
  static std::shared_ptr<engine::Clip> movWelcome, logo;
  static std::shared_ptr<engine::Clip> LibraryMenuIcon, HelpIconIn, InfoIconIn, VivUroIcon;
  static std::shared_ptr<Liquid> MainLiquid;  // the liquid in the vessel
  static std::shared_ptr<Gas> MainGas;  // the gases above the liquid and their veil
  static std::shared_ptr<Solid> MainSolid;  // the physics world of the lumps
  static std::shared_ptr<Heater> MainHeater;  // the flame of the heating gesture
  static std::shared_ptr<Burner> MainBurner;
  static std::shared_ptr<Cooler> MainCooler;
  // The lid, the filter, the separator plate and the blender blade.
  static std::shared_ptr<Cap> MainCap;
  static std::shared_ptr<Filter> MainFilter;
  static std::shared_ptr<Separator> MainSeparator;
  static std::shared_ptr<Blender> MainBlender;
  static std::shared_ptr<MeterBox> MainMeter;  // the measuring panel at the right edge
  // The settings page, the help screen over it and the tool locator arrow.
  static std::shared_ptr<Setting> MainSetting;
  static std::shared_ptr<VideoShow> MainVideo;
  static std::shared_ptr<engine::Clip> MainArrow;
  static void ShowVideo(const std::string& page);
  // The lowest stage y of the reaction equations on screen, 0 while none are.
  static double infoBoxBottom();
  // A settings-page tool button's tool: Burner, Condensor, Lid, Filter, Separator, Blender.
  static void openTool(const std::string& page);
  // The full-screen gas explosion, over the lumps.
  static std::shared_ptr<Effect> gasEffect;
  // The flame's heat: the liquid when the finger is over it, else the gases.
  static void heatLiquid(double t);
  static void heatGas(double t);
  static void bottomHeat(BottomStrip& tool, double heat);

  static std::shared_ptr<Library> ReagentLibrary;
  // The reaction equations, the tool name flash and the readout of a tapped lump.
  static std::shared_ptr<InfoBox> MainInfoBox;
  static std::shared_ptr<NameDisplay> MainNameDisplay;
  static std::shared_ptr<Selector> ReagentSelector;
  // Portions taken from the library: a liquid unit that follows the finger, a gas puff,
  // and the lump dropped over the open library joining the others.
  static std::shared_ptr<LiquidReagent> createLiquid(Reagent& tile, bool laying = false);
  static void createGas(Reagent& tile);
  static void distempMass();
  void tapInfoIcon();
  // Mute toggles while paired.
  static void tapVivuroIcon();

  // Lump registry: keys are "M" and the increased MassId; a removed lump's entry goes.
  static std::map<std::string, std::shared_ptr<Mass>> MassLib;
  static int MassId;
  static std::string nextMassKey();
  static void removeMass(const Mass* m);
  // Lumps in the registry that have not begun to go; at most Macro::MAX_LUMPS.
  static int livingLumps();
  // A lump of `amount` g at (x, y); shown and returned only above MIN_MASS × getDev() and
  // while fewer than MAX_LUMPS live.
  // temp 0 keeps the lump's own 25 °C; prep fades it in as a fresh precipitate.
  static std::shared_ptr<Mass> produceMass(const Chem* chem, double x, double y, double amount,
                                           double temp = 0, bool prep = false);
  // A lump from a library tile, being dragged; over the library when isUp.
  static std::shared_ptr<Mass> createMass(Reagent& tile, bool isUp, bool laying = false);
  // n pieces sharing p / n of the lump's size each; the lump fades away. Returns the last.
  static std::shared_ptr<Mass> breakMass(Mass& lump, int n, double p);
  // A lump arriving from the paired device, just above the top edge at the middle.
  static void transferMass(const std::string& key, double size, double temp);
  // Heats the first living lump that overlaps the heater (the MainHeater slot unless given).
  static std::shared_ptr<Mass> heatMass(double t, const engine::Node* heater = nullptr);

  // Named steps of the start-up in the order they ran, and the loop's steps of the last frame.
  static std::vector<std::string> startupSteps;
  static std::vector<std::string> frameSteps;

  // Heating gesture: set by the heater when it exists; asked to start and to end.
  struct HeatGesture {
    std::function<bool()> canStart;  // false while something else holds the finger
    std::function<void()> start;
    std::function<void()> end;
    std::function<bool(double, double)> overLiquid;
  };
  static HeatGesture heatGesture;
  static bool heatWatching() { return watching_; }
  static bool heatLit() { return lit_; }

  // The icons follow whether the liquid pours out.
  static void followPouring(bool pouring);

  void tapLibraryIcon();
  void startWelcome();
  static void removeAllMass();

 private:
  void startUp();
  void step(const char* name) { startupSteps.emplace_back(name); }
  void placeIcons();
  void makeHelpScreens();
  void layoutHelpScreens();
  void placeTools();
  void placeVesselTools();
  void updateIcons();
  static void updateVivuroIcon();
  void watchHeatGesture();
  static bool watching_, lit_;
  static double pressX_, pressY_;
  engine::Stage& stage_;
  int frameHook_ = 0;
  int soundHook_ = 0;
  int soundFrames_ = 0;
  bool soundsToMake_ = true;
  bool down_ = false;
};

}  // namespace mixora
