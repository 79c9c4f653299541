// The equations of the reactions that take place, one line each, over the vessel.
// A line already shown is not repeated until the box has closed and forgotten it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clip.h"
#include "engine/Text.h"

namespace mixora {

class Chem;
class Reaction;
struct Lab;

class InfoBox : public engine::Clip {
 public:
  struct Run {
    std::string text;
    uint32_t color = 0xFFFFFF;
  };
  using Line = std::vector<Run>;

  InfoBox();
  void init();
  // Shows the reaction's equation unless it is in the shown list.
  void showReaction(const Reaction* reaction);
  // Per frame, also while paused: follows the meter, centres the text, closes when empty.
  void update();
  // Fades out; 5 s later the shown list is forgotten.
  void Close();
  // Forgets everything and hides at once.
  void Clear();

  // The coloured runs of a reaction's equation, and their plain text.
  static Line equation(const Reaction& reaction);
  static std::string plain(const Line& line);
  // A substance's colour: by its state at room temperature, or dissolved for a
  // solution off the shelf. Each is bright on the dark plate.
  static constexpr uint32_t kSolid = 0xFFFFFF, kLiquid = 0x5CD6FF, kGas = 0xFFD166, kDissolved = 0x7EF2C3;
  static uint32_t stateColor(const Chem& c);

  // The box shows the newest few equations (in this many rows; a long one takes two);
  // older ones fade and leave it, so it never takes more than about a third of the screen.
  static constexpr int kShownLines = 5;
  // How strongly a shown equation is seen, by its place among the `shown` (0 the oldest).
  static double lineAlpha(int fromOldest, int shown);

  // The lines on screen now, oldest first (empty while hidden).
  std::vector<std::string> lines() const;
  // The lines written since the box opened, oldest first.
  const std::vector<Line>& written() const { return onScreen_; }
  double textHeight() const;
  double initialTextHeight() const { return initialHeight_; }

  // The lab whose meter the box keeps clear of, and whose emptiness closes it.
  Lab* lab = nullptr;
  // Where the meter panel stands; the meter parks at W + 20 % W until one is built.
  // A test may stand in for the panel; empty, the lab's meter is asked.
  static std::function<double()> meterX;
  double meterPanelX() const;  // the meter panel's x, or its parked place without a meter

  std::shared_ptr<engine::Node> txtInfo;
  std::shared_ptr<engine::Node> movBox;

 private:
  void showLine(const Line& line);
  void layout();
  void drawBox();
  double fontSize() const;
  double lineStep() const;
  size_t firstShown() const;
  std::vector<std::string> shown_;  // equations shown, their terms in order
  std::vector<Line> onScreen_;
  double scale_ = 1;  // the lines' size, so the widest keeps inside the screen
  size_t first_ = 0;  // the oldest equation shown
  int rows_ = 0;      // rows they take (a long one takes two)
  double height_ = 0; // of the rows, at full size
  double initialHeight_ = 0;
  int generation_ = 0;  // outdates the end of a fade-out overtaken by a new line
};

}  // namespace mixora
