// The reaction engine: finds which reactions of the table take place among the
// lumps, the liquid's entries and the gases, and carries them out a step at a
// time (reactants shrink, products land where their form belongs, heat flows,
// the equation shows and the reaction's effect plays). Chance events: a check
// steps when a uniform number falls below its rate sp, which also scales the step.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

namespace mixora {

class Chem;
class GasMass;
class Mass;
class Reaction;
class Solid;
class Liquid;
class Gas;
struct Lab;

class Reacter {
 public:
  static constexpr double POWER_MAX = 100;
  static constexpr double kTimedDevice = 0.8;  // the device factor the speed column was timed at
  static Solid* World;

  // Stores the lab and its world and puts the lump–lump detection into the contact seam.
  static void init(Lab& lab, Solid& world);
  // One frame: reactions among the liquid's entries.
  static void update();

  static void DetectMassReaction(Mass& a, Mass& b);
  static void DetectSingleMassReaction(Mass& a);
  static void DetectMassLiquidReaction(Mass& a);
  static void DetectMassGasReaction(Mass& a);
  static void DetectLiquidLiquidReaction();
  static void DetectGasGasReaction();

  // Effects.
  static void DoEffect(Mass* lump, const Reaction& r);
  static void DoLiquidEffect(const Reaction& r);
  // extent: the mol of reaction that went off, which sizes the blast (0: a whiff).
  static void DoGasEffect(const Reaction& r, double extent = 0);
  static int getStartFrame(const Mass& lump);
  static void explosionSound();
  static void makeSmoke(double x, double y, const Reaction& r);
  static void makeSpark(double x, double y, const Reaction& r);

  // Seams: where the equation goes (the info box), and the random source (tests).
  static std::function<void(const Reaction&)> showReaction;
  static std::function<double()> random;
  static void reset();

  // The rate factors at this moment: shaking, blending, device factor.
  static double shaking();
  static double blending();
  static double dev();
  // The lab's liquid and gases, or none before init.
  static Liquid* labLiquid();
  static Gas* labGas();

  // Product made by a reaction but not yet enough to show (a new gas, entry or lump
  // needs its least amount): it gathers here, step by step, until it does.
  static double heldOf(const Reaction& r, size_t product);
  // Every product gathering now, by CName (it shows, or joins the contents, within 10 s).
  static std::map<std::string, double> heldByName();
  // Heat (J) one check gives: chance × a step's extent × the heat of reaction in kJ/mol.
  static double checkHeat(const Reaction& r, double chance, double extent);

 private:
  enum class Meet { MassMass, Single, MassLiquid, MassGas, LiquidLiquid, GasGas };
  struct LumpOut { const Chem* chem; double x, y, grams; };
  static void place(const Reaction& r, double extent, Meet m, const Mass* lump);
  static bool deliver(const Chem* p, double& held, Meet m, double lx, double ly);
  static void produceLump(const Chem* c, double x, double y, double grams, bool prep);
  static void flushDeferred();
  static std::map<std::pair<const Reaction*, size_t>, double> held_;
  static std::map<std::pair<const Reaction*, size_t>, int> heldAge_;  // ticks since it last grew
  static constexpr int kHeldTicks = 450;  // 10 s: a slow reaction still gathers where it runs
  static void flushHeld();
  static std::vector<LumpOut> deferred_;
  static double rnd();
  // Takes a reactant gas; the air gives without running out, counted as taken from it.
  static void takeGas(GasMass& g, double grams);
  static Lab* lab_;
  static void show(const Reaction& r);
  static void push(Mass& lump, b2Vec2 at, double radius, double force);
};

}  // namespace mixora
