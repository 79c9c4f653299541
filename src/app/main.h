// The composition root of the lab: makes every long-lived object at start, fills the
// lab context with them and hands each part what it needs, stacks the display layers
// and runs the frame loop. Its concerns are split over files of src/app: start-up,
// layers, icons, welcome, help screens, tool placement, library portions.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/HeatGesture.h"
#include "engine/Clip.h"
#include "engine/Stage.h"
#include "lab/Lab.h"

namespace mixora {

class Liquid;
class LiquidReagent;
class Reagent;
class BottomStrip;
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
  // Takes the lab off the stage and lets go of every object; call before the stage goes.
  void shutdown();
  // The running root, for the backends and the tests (never for the lab's parts).
  static main* instance;

  // One tick of the frame loop.
  void update();

  // What the lab's parts share, handed to each when it is made.
  Lab lab;

  int isWelcome = 2;  // 0 while the welcome screen is up, 2 afterwards
  std::array<engine::NodePtr, LayerCount> layers;
  std::shared_ptr<engine::Clip> movWelcome, logo;
  std::shared_ptr<engine::Clip> LibraryMenuIcon, HelpIconIn, InfoIconIn, VivUroIcon;
  // The settings page, the help screen over it and the tool locator arrow.
  std::shared_ptr<Setting> MainSetting;
  std::shared_ptr<VideoShow> MainVideo;
  std::shared_ptr<engine::Clip> MainArrow;
  HeatGesture heatGesture;

  void ShowVideo(const std::string& page);
  // What a tool's name flash keeps clear of: the equations' plate while it shows, the
  // welcome screen's pictures and words and its library icon while it is up.
  std::vector<engine::Rect> nameKeepsClearOf() const;
  // A settings-page tool button's tool: Burner, Condensor, Lid, Filter, Separator, Blender.
  void openTool(const std::string& page);
  // The flame's heat: the liquid when the finger is over it, else the gases.
  void heatLiquid(double t);
  void heatGas(double t);
  void bottomHeat(BottomStrip& tool, double heat);

  // Portions taken from the library: a liquid unit that follows the finger, a gas puff,
  // and the lump dropped over the open library joining the others.
  std::shared_ptr<LiquidReagent> createLiquid(Reagent& tile, bool laying = false);
  void createGas(Reagent& tile);
  void distempMass();
  void tapInfoIcon();
  // Mute toggles while paired.
  void tapVivuroIcon();
  // How long a connected link waits alone before the icon says nobody is near.
  static constexpr double kNobodyNearMs = 20000;
  // The icons follow whether the liquid pours out.
  void followPouring(bool pouring);
  void tapLibraryIcon();
  void startWelcome();

  // Named steps of the start-up in the order they ran, and the loop's steps of the last frame.
  std::vector<std::string> startupSteps;
  std::vector<std::string> frameSteps;

 private:
  void startUp();
  void step(const char* name) { startupSteps.emplace_back(name); }
  void makeCorner();
  void makeLogo();
  // The logo gives way as soon as the lab has something of its own to show.
  void updateLogo();
  void makeArrow();
  void makeLayers();
  void connectLibrary();
  void placeIcons();
  void makeHelpScreens();
  void layoutHelpScreens();
  void placeTools();
  void placeVesselTools();
  void placeInfo();
  void makeLiquid();
  void updateIcons();
  void updateVivuroIcon();
  engine::Stage& stage_;
  int frameHook_ = 0;
  int soundHook_ = 0;
  int soundFrames_ = 0;
  bool soundsToMake_ = true;
  bool down_ = false;
  // Since when the link has been connected without a partner (app ms), or -1.
  double vivuroAloneSince_ = -1;
};

}  // namespace mixora
