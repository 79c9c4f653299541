// The light of a lump burning brightly: a halo round it that lights up everything
// near (the exposure rising round burning magnesium), flickering a little. Asked
// for again at every check of the burning; once the asking stops, it fades out.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/Node.h"
#include "matter/effects/FrameStep.h"

namespace mixora {

class Mass;

class Glow : public engine::Node {
 public:
  // The glow round `lump` in `layer`: made, or kept alive and brought to this look.
  // radius in px; strength 0..1 is the halo's opacity at its heart, which lies `rise`
  // px over the lump (in its flame); `core` adds a white-hot heart.
  static std::shared_ptr<Glow> around(engine::Node& layer, const std::shared_ptr<Mass>& lump, uint32_t color,
                                      double radius, double strength, double rise = 0, bool core = true);
  double strength() const { return shown_; }
  bool ended() const { return ended_; }

 private:
  void step();
  void draw();
  std::weak_ptr<Mass> lump_;
  uint32_t color_ = 0xFFFFFF;
  double radius_ = 0, want_ = 0, shown_ = 0, age_ = 0, quiet_ = 0, rise_ = 0;
  bool core_ = true;
  effects::FrameStep hook_;
  bool ended_ = false;
};

}  // namespace mixora
