// The readout of a tapped lump: a faint box on the lump with one line (formula, mass
// or temperature) that follows it. Tapping the box cycles the line; a press
// elsewhere, or the lump's end, removes it.
#pragma once
#include <memory>
#include <string>

#include "engine/Clip.h"
#include "ui/ReagentName.h"

namespace mixora {

class Mass;

class Selector : public engine::Clip {
 public:
  Selector();
  ~Selector() override;
  void init();
  // on: selects the lump, only when fully transparent or for a moved selection.
  // Off: removes the selection.
  void Select(bool on, const std::shared_ptr<Mass>& lump = nullptr, bool moved = false);
  // The piece a selected lump passes the selection on to when it splits.
  std::shared_ptr<Mass> setObj(const std::shared_ptr<Mass>& lump);

  const std::shared_ptr<Mass>& selected() const { return lump_; }
  int mode() const { return mode_; }
  // The text of the readout for a lump in a mode: formula, " g" or " °C".
  static std::string readout(const Mass& lump, int mode);

  std::shared_ptr<engine::Clip> movBox;
  std::shared_ptr<ReagentName> txt;

  // Per frame while a lump is selected.
  void step();

 private:
  void watch(bool on);
  void drawBox(engine::Clip& box, int frame);
  std::shared_ptr<Mass> lump_;
  int mode_ = 0;
  double boxSide_ = 0;
  int hook_ = 0;
  int downId_ = 0, moveId_ = 0, upId_ = 0;
  bool pressInside_ = false, moved_ = false, pressing_ = false;
};

}  // namespace mixora
