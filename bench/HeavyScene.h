// The benchmarks' heavy scenes, played in the motions a phone goes through.
// Bench: 150 mL of a tinted liquid, bubbles and smoke puffs kept topped up, inert
// lumps on the floor, equations in the info box, a coloured gas veil, the struck flame
// held above the liquid, and solids dissolving and precipitating (rising and sinking
// clouds, the hazes of fresh precipitates) kept at their busiest.
// Play: a scene of real play: hot water near its boiling point with nitric acid on
// copper, 80 assorted lumps (soluble ones dissolving, barium chloride and sodium
// sulfate precipitating), the flame held, the equations the reactions write.
#pragma once
#include <memory>
#include <string>

#include "headless/HeadlessApp.h"

namespace mixora::bench {

enum class Motion { Still, Tilted, Swept, Shaken };
const char* motionName(Motion m);

struct HeavyScene {
  enum class Kind { Bench, Play };
  Kind kind = Kind::Bench;
  int width = 1170, height = 2532;
  int lumps = 100;
  unsigned bubbles = 200, puffs = 80;
  int equations = 6;
  bool veil = true, flame = true;
  bool solids = true;  // dissolving and precipitating: clouds and hazes
  Motion motion = Motion::Still;
};

class HeavyApp {
 public:
  explicit HeavyApp(const HeavyScene& s);
  ~HeavyApp();
  // Brings bubbles, puffs, clouds and hazes back to the scene's counts (they rise, pop
  // and fade), and drops fresh soluble lumps into the play scene now and then.
  void topUp();
  // Sets the accelerometer for the next frame as the scene's motion holds the phone.
  void move();
  // Runs one frame (update and render) after topping up.
  void frame();
  int livingLumps() const;
  headless::HeadlessApp& app() { return *app_; }

 private:
  void buildBench();
  void buildPlay();
  void accel(double x, double y);
  HeavyScene s_;
  std::string storage_;
  std::unique_ptr<headless::HeadlessApp> app_;
  int frame_ = 0;
};

}  // namespace mixora::bench
