// The one liquid in the vessel: its entries, volume, temperature, viscosity, freezing,
// colour and pH. It is a display node so the surface and body can be drawn into it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Clip.h"
#include "engine/Node.h"
#include "liquid/LiquidMass.h"

namespace mixora {

struct Lab;
class Froth;
namespace engine {
class Stage;
}

using ChemList = std::vector<LiquidMassPtr>;

class Liquid : public engine::Node {
 public:
  // The lab the liquid belongs to (its tools and lumps); none for a bare liquid.
  Lab* lab = nullptr;
  Liquid();
  ~Liquid() override;

  // --- contents ---
  ChemList chemList;         // in order of arrival
  double realVolume = 0;     // mL, at most 80 % of the capacity
  double liquidVolume = 0;   // px², the drawn area of realVolume
  double visco = 0.7;        // 0 frozen .. 0.7
  bool isFrozen = false;
  unsigned smokeNumber = 0;  // live smoke puffs, at most 80
  unsigned bubbleTotal = 0;  // live bubbles, at most 200
  unsigned fizzTotal = 0;  // the fizz's small bubbles, counted apart: at most kMaxFizz
  static constexpr unsigned kMaxFizz = 160;
  unsigned turbidNumber = 0; // live precipitate hazes, at most kMaxTurbid
  static constexpr unsigned kMaxTurbid = 24;
  double solutionHeat_ = 0;  // heat of solution still to give, J
  double dilutionGiven_ = 0;  // heat of dilution of shelf solutions given so far, J

  // --- colour ---
  uint32_t color = 0;
  double colorAlpha = 0;
  std::array<uint32_t, 2> colorArray{0, 0};
  std::array<double, 2> alphaArray{0, 0};
  std::array<uint32_t, 2> colorArraySurface{0xFFFFFF, 0xFFFFFF};
  std::array<double, 2> alphaArraySurface{0.02, 0.05};

  // Seams for what other parts provide, and for tests. A hook that is set replaces the
  // liquid's own behaviour for that call; one that is empty leaves the liquid's own.
  struct Hooks {
    std::function<void(double strength, double x, double y)> createSmoke;
    std::function<void(double x, double amount)> startSpread;
    // Boiling bubbles: count bubbles at random places between the surface and the floor.
    std::function<void(int count)> boilBubbles;
    // The freeze picture at the surface centre, 5 % of H below the surface line.
    std::function<void()> startFreeze;
    std::function<void()> pourStop;
    std::function<void()> StopPourIn;
    // Called every volume step while the vessel is empty (surface centre back home).
    std::function<void()> resetSurface;
    // Sum of body mass / Density1 over living lumps with a body under the surface.
    std::function<double()> submergedLumpVolume;
    std::function<bool()> blenderOpen;
    // The link's pour messages; empty sends them through VivUro.
    std::function<void()> PourStart, PourStop;
    std::function<void(const std::string& report)> Pour;
  } hooks;

  // Adding. amount is mL (a new entry takes it as grams); temp in °C.
  void addVolume(double amount, const Chem* chem = nullptr, double temp = 25);
  void addToVolume(double amount, const Chem* chem, double temp = 25, double seconds = 0);
  void addMeltVolume(double amount, const Chem* chem, double temp);
  // Grams of a solid carried in the liquid as fine grains, at temp.
  void addSuspended(double grams, const Chem* chem, double temp);
  void addSoloVolume(double amount, const Chem* chem, double temp = 25);
  void addToSoloVolume(double amount, const Chem* chem, double temp = 25, double seconds = 0);
  void addThermal(double heat);
  // Heat of dissolving `grams` of a chemical (negative grams: coming out of solution).
  // It is released over the next frames, a step the cap on a temperature change allows.
  void heatOfSolution(const Chem* chem, double grams);
  double pendingSolutionHeat() const { return solutionHeat_; }
  // Heat the shelf acids and bases would have given, diluted from their shelf strength to
  // what the vessel holds now, J; what is not given yet joins the heat still to give.
  double dilutionHeat() const;
  void takeDilutionHeat();
  // Heat (J) too large for one change, given over the next frames the same way.
  void addHeatLater(double joules) { solutionHeat_ += joules; }

  void removeChem(const LiquidMass* entry);
  void removeAllChem();

  // Queries.
  double getTotalVolume();  // also decides viscosity and freezing
  double getCapVolume() const;
  double getMassVolume() const;
  double getDensity() const;
  double getTotalMass() const;
  double getAvgTemp() const;  // NaN when empty
  double getVisco() const { return visco; }
  double pH() const;
  // Sum of the entries' volumes, without touching viscosity or freezing.
  double sumVolume() const;

  LiquidMass* getWater() const;
  LiquidMass* getTinter() const;
  LiquidMass* getSolo(const Chem* chem) const;
  LiquidMass* getNoSolo(const Chem* chem) const;
  bool isAquaRegia() const { return aquaRegiaIn(chemList); }
  // The same rules over any list of entries.
  static LiquidMass* waterOf(const ChemList& entries);
  static bool aquaRegiaIn(const ChemList& entries);
  bool holds(const LiquidMass* entry) const;

  // Per-frame steps.
  void calcColor();
  void calcVolume();
  void calcTemp();
  void releaseSolutionHeat();

  uint32_t getColor() const { return color; }
  double getBelowAlpha() const { return alphaArray[0]; }

  // --- surface (screen pixels, y down; liquidY is the height above the floor) ---
  double liquidHeight = 0;
  double liquidX = 0, liquidY = 0;
  double liquidWidth = 0;
  double depth = 1, targetDepth = 0;
  static constexpr double depthRatio = 0.2;
  double ct = 0;  // churn
  double wave = 0, waveSpeed = 0;
  double waveAngle = 0, waveAngleSpeed = 0;
  double angle = 0;  // drawn tilt, radians
  static constexpr double spreadThreshold = 50;
  double startX = 0, startY = 0;

  // Layers inside the liquid, back to front.
  engine::NodePtr BubblePlace, Below, Ice, base, Surface, DropPlace, SmokePlace;
  std::shared_ptr<engine::Clip> LiquidPourIn;
  // Layers of the shell the particles go into (behind the liquid, over the lumps).
  engine::NodePtr EffectPlace, EffectPlaceUp;
  // The hazes and clouds, at the bottom of EffectPlace: soft enough to be drawn at a
  // reduced resolution, one enlargement for all of them.
  engine::NodePtr SoftPlace;
  // The bubbles' pictures, drawn once for every bubble of a size and turn alike.
  std::shared_ptr<engine::SharedPictures> BubblePictures;

  // --- pouring ---
  bool isPouring = false;
  bool PourIning = false;
  double netAngle = 0, previousAngle = 0, targetAngle = 0;
  static constexpr double rotationThreshold = 0.8726646259971648;
  static constexpr double waveThreshold = 0.2617993877991494;
  static constexpr double waveForceThreshold = 50;
  static constexpr double bubbleThreshold = 0.2617993877991494;
  static constexpr double bubbleRate = 0.5;
  static constexpr double pourSpeedRatio = 0.01;
  static constexpr double tooMuchAngle = 1.5629814196964147;
  int pourTrafficLight = 0;
  static constexpr int pourTrafficGreen = 10;
  bool pourTrafficRunning = false;
  // What left each entry over the rim since the last report (the entry may be gone).
  struct Poured {
    std::weak_ptr<LiquidMass> entry;
    const Chem* chem;
    double grams, temp;
  };
  std::vector<Poured> pourTrafficList;
  // Set while a caller counts what leaves itself (crumbs included).
  bool crumbsCounted = false;
  double freezeShift_ = 0, boilShift_ = 0;
  void notePoured(const LiquidMassPtr& e, double grams);

  // Sets up the layers and the per-frame hook on the stage (may be null in tests).
  void init(engine::Stage* stage, engine::NodePtr effectPlace = {},
            engine::NodePtr effectPlaceUp = {});
  void teardown();
  // One frame of the liquid, in its fixed order.
  void redraw();

  // Where the surface lies for a drawn area V at a tilt, for an open or a closed vessel.
  enum class Lie { Span, Corner, AirCorner, Wall };
  struct Placement {
    Lie lie = Lie::Span;
    double liquidX = 0, liquidY = 0, liquidWidth = 0;
  };
  static Placement place(double V, double angle, bool closed, double W, double H);
  static double triTan(double v, double W) { return 2 * v / (W * W); }
  static double pourTan(double v, double H) { return H * H / (2 * v); }

  // A portion from outside the vessel (the library, the driver), counted as arrived.
  void addArriving(double amount, const Chem* chem, double temp = 25);
  // Grams of each chemical in the liquid, by CName.
  std::map<std::string, double> massByName() const;

  // How far the dissolved particles lower the water's freezing point and raise its
  // boiling point (K), from their molality: worked out once a frame.
  double freezingDepression() const { return freezeShift_; }
  double boilingElevation() const { return boilShift_; }
  void updateColligative();

  // The lid (or the separator) and the filter; open until the tools exist.
  static bool capLocked(const Lab* lab);
  static bool filterLocked(const Lab* lab);
  static double filterSpeed(const Lab* lab);
  bool capLocked() const { return capLocked(lab); }
  bool filterLocked() const { return filterLocked(lab); }
  double filterSpeed() const { return filterSpeed(lab); }

  double getLiquidX() const { return liquidX; }
  double getLiquidY() const { return liquidY; }
  double getDepthScale() const;
  double getSubmerged(double x, double y) const;
  bool hitTestDrop(double x, double y) const;
  void addDropLiquid(double x, double y, double force, double amount, const Chem* chem = nullptr);
  void startBlendWave(double x, double y, double speed);
  void startWave(double force);

  void calcDepth();
  void calcWave();
  void reposition();
  void setPlaces();
  void drawSurface();
  void drawBelowLiquid();
  void drawBase();
  // The frozen block over the body; redrawn only when its shape changes.
  void drawIce();
  // Appends one half of the surface ellipse (four quadratic curves) to g; returns p0.
  platform::Point halfEllipse(engine::Graphics& g, double x, double y, double w0, double h,
                              bool upper, bool moveFirst) const;
  // The nine points of that half, turned and churned: p0, then control and end pairs.
  std::array<platform::Point, 9> halfPoints(double x, double y, double w0, double h, bool upper) const;
  bool drawGlowInParts(engine::Graphics& g, const platform::Fill& glow, double band) const;

  // --- pouring ---
  void calcAngle();
  void pourOut(double v);
  void clearLiquid();
  void StartPourIn();
  void drawPourin();
  // Amounts that left since the snapshot, keys and temperatures, then the clock.
  std::string pourReport(double clockMs) const;
  void takePourSnapshot();
  // Steps the report counter; sends a report when it runs over.
  void pourTraffic();

  // --- particles ---
  void createDrop(double x, double y, double size, uint32_t colour = 0, bool silent = false);
  void createBubble(double x = 0, double y = 0, double amount = 1);
  void addBubble(double x, double y, double amount, bool lazy = false);
  // Clouds of a lump's substance; lumpWidth and lumpAlpha are its picture's width and opacity.
  void addSolution(double x, double y, const Chem* chem, double lumpWidth, double lumpAlpha,
                   double amount = 1, bool sinking = false);
  void addLeak(double x, double y, const Chem* chem);
  // Makes SoftPlace at the bottom of EffectPlace (from init).
  void makeSoftPlace();
  // A fresh precipitate clouds the liquid around (x, y) in its colour before it settles.
  void addTurbidity(double x, double y, const Chem* chem);
  // Froth on the surface over screen x, `spread` px either side: `amount` new bubbles
  // of foam (a fizzing lump's collar, the wake of a metal skating on the water).
  void addFroth(double x, double spread, double amount, double life = 1);
  // Gas streaming off a surface: `amount` small bubbles (0.3 to 0.75 % of H) from around screen
  // (x, y), `spread` px either side, rising in a plume.
  void addFizz(double x, double y, double spread, double amount);
  void drawVolatilize();
  // How hard the liquid boils, 0..1: 0 well below the boiling point of every liquid in
  // it, 1 at it. The boil's bubbles, its rolling surface and its sound follow it.
  double boilVigour() const;
  // The boil's sound: heard only while something boils, as loud as it boils.
  void boilSound();
  // The colour and opacity a drop or a stream takes.
  uint32_t dropColor() const;
  double dropAlpha() const;

  // Effects of other parts, reached through the hooks.
  void createSmoke(double strength, double x = 0, double y = 0);
  void startSpread(double x, double amount);
  void pourStop();
  void StopPourIn();

 private:
  std::array<double, 5> iceKey_{};
  std::weak_ptr<Froth> froth_;
  double floorHeight_ = -1;  // height the floor picture was last drawn at
  void boil(int count);
  void startFreeze();
  void sendPour();
  int frameHook_ = 0;
  engine::Stage* stage_ = nullptr;
  LiquidMass* find(const Chem* chem, bool dissolved) const;
  LiquidMass* append(const Chem* chem, double mass, double temp, bool dissolved);
  void updateVisco(double total);
};

}  // namespace mixora
