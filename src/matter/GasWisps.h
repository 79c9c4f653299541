// Coloured gases over the liquid (nitrogen dioxide, chlorine, bromine and iodine vapour)
// show as slow wisps in their colour drifting in the air, so a student sees the gas
// where a flat veil alone would pass unnoticed; the vessel stays visible through them.
#pragma once
#include <memory>

#include "engine/Node.h"
#include "matter/effects/FrameStep.h"

namespace mixora {

class Gas;
class Liquid;

class GasWisps : public engine::Node {
 public:
  GasWisps();
  ~GasWisps() override;
  // Starts watching the gas layer; the liquid tells where the air ends.
  void init(std::weak_ptr<Gas> gas, std::weak_ptr<Liquid> liquid);
  static constexpr int kMax = 12;

 private:
  void step();
  void showVeil(const Gas& gas);
  // The gas's veil, drawn beneath the wisps in their layer: one pass over the screen
  // for both. The gas's own veil stays hidden meanwhile.
  engine::NodePtr veil_;
  uint32_t veilColor_ = 0;
  bool veilTaken_ = false;
  std::weak_ptr<Gas> gas_;
  std::weak_ptr<Liquid> liquid_;
  effects::FrameStep hook_;
};

}  // namespace mixora
