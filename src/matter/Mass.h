// One lump of a solid substance in the vessel: a body in the physics world, its
// pictures (the lump, its part above the surface, its shadow on the floor), a
// substance and a temperature. It sinks or floats, trades heat with the liquid and
// the air, melts, breaks when shaken dry and leaves through the open top.
#pragma once
#include <memory>
#include <string>

#include "matter/effects/FrameStep.h"
#include "matter/physics/SolidBody.h"
#include "ui/Div.h"

namespace mixora {

class Chem;
class Liquid;
struct Lab;
class Effect;
class Material;
class Reaction;
class Reagent;
class Solid;

class Mass : public Div {
 public:
  Mass();
  ~Mass() override;

  std::shared_ptr<Effect> movEffect;  // the reaction effect drawn on the lump; frame 1 idle
  std::shared_ptr<engine::Node> qMask;  // its child "Mask" limits que1 to the part above the surface
  std::shared_ptr<Material> que0, que1, ques;
  bool Life = false;
  bool isHook = false;
  std::string reagentName;
  SolidBodyPtr body;
  bool isUnderWater = false;
  bool isDragging = false;
  double speed = 0;  // world units per second, at the last update
  const Chem* chem = nullptr;
  double uw = 0;     // size in pixels
  double temp = 25;
  double deep = 0;   // depth offset in [-0.1, 0.1)
  const Reaction* Reacting = nullptr;  // the last reaction whose effect was applied

  // The lab the lump lives in (set by the registry that makes it); a bare lump has none.
  Lab* lab = nullptr;
  // The world the lump's body lives in; the lab's unless a test gives its own.
  Solid* world = nullptr;
  // The lab's liquid, or none.
  Liquid* liquid() const;

  double getMass() const;
  double getVolume() const;
  double getTemp() const { return temp; }
  void setTemp(double t) { temp = t; }
  bool isDrawn() const { return isUnderWater; }

  // The size in pixels of a lump of `amount` g; 0 for no amount.
  static double sizeFor(const Chem* c, double amount);

  // Set-ups, each ending in init().
  void produceForm(const Chem* c, double amount);
  void copyForm(const Reagent& tile, bool morph = false);
  void breakFormMass(const Mass& parent, double p);
  void transferMass(const std::string& name, double size, double t);
  void init(bool spin = true);

  void beginDrag();
  void endDrag();
  void hook() { isHook = true; }
  void dishook() { isHook = false; }
  // Heat in; one step changes the temperature by at most MAX_TEMP_CHANGE, or `most` °C.
  void addThermal(double n);
  void addThermal(double n, double most);
  // A struck flame on a small piece: far hotter than the vessel's slow heat sources, it
  // may warm the piece by this much a step (a magnesium turning lights within seconds).
  static constexpr double kFlameStep = 6;
  // count pieces of size fraction / count each (fraction is a mass when !isFraction);
  // a fraction of 0 or less destroys the lump and returns it.
  std::shared_ptr<Mass> Split(int count, double fraction, bool isFraction = true);
  void Prep();
  void Remove();
  // Dissolving: fades out over mass / blending seconds giving off bubbles and clouds.
  void SlowRemove();
  void Destroy();

  // One frame of the lump (its own frame step runs it).
  void update();

  static constexpr double kSplashSpeed = 30, kHissSpeed = 20;

 private:
  void tintPictures();
  void shrinkTo(double k);
  void updateMask();
  void updatePosition();
  void liquidContact();
  void enterLiquid();
  void stayInLiquid();
  void outsideLiquid();
  void updateTemp();
  void updateShadow();
  void leaveTop();
  // Gone out of the vessel: counted as left, then destroyed.
  void leaveLab();
  void dropBody();
  effects::FrameStep step_;
  std::shared_ptr<engine::Node> maskShape_;  // qMask's "Mask"
  bool alive() const { return Life; }
};

}  // namespace mixora
