// The flame struck with a finger like a match. While lit it burns at the finger,
// heats the one lump under it, the liquid when the finger is over the liquid or
// the gases when it is not, and takes the flame colour of the metal it heats.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <functional>

#include "engine/Clip.h"
#include "engine/SharedPictures.h"
#include "matter/effects/FrameStep.h"

namespace mixora {

struct Lab;

class Chem;

class Heater : public engine::Node {
 public:
  // The lab the tool works on; none for a bare tool.
  Lab* lab = nullptr;
  static constexpr double HEAT = 11;
  static constexpr int kDots = 14, kOuterDots = 7;

  Heater();
  // Frame 1 unlit, frame 2 lit; the flame pieces live in it while lit.
  std::shared_ptr<engine::Clip> movHeater;
  bool isOpen = false;

  // What the flame acts on, provided by the shell; an empty one is skipped.
  struct Shell {
    std::function<void()> light;                        // gas mixtures react
    // The substance of the lump heated under the flame's box on the screen, or none.
    std::function<const Chem*(double heat, const engine::Rect& flame)> heatMass;
    std::function<void(double heat)> heatLiquid, heatGas;
  } shell;

  void Start();
  void end();
  // The flame-test colour of a substance by its formula, if it has one.
  static std::optional<uint32_t> flameColor(const std::string& cname);
  // Where the flame burns now, in stage pixels: about the finger, reaching up the
  // tongue. The dots trailing the finger's earlier path are not part of it.
  engine::Rect flameNow() const;
  // Sets the tint from the substance just heated (none clears it).
  void colorFor(const std::string* cname);

 private:
  void step();
  void light();
  effects::FrameStep step_;
  engine::NodePtr glow_;
  // Every dot of a kind shows the same frames: drawn once, kept for later strikes.
  std::shared_ptr<engine::SharedPictures> dotPictures_, outerPictures_, burstPictures_;
  std::vector<std::shared_ptr<engine::Clip>> outer_;
};

}  // namespace mixora
