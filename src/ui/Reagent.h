// One tile of the library: a small picture of the substance and a label that
// follows the library's info mode. Tiles reveal themselves in reading order when
// the library opens and vanish in reverse order when it closes.
#pragma once
#include <memory>
#include <string>

#include "ui/Div.h"

namespace mixora {

class Chem;
class Material;
class ReagentName;

class Reagent : public Div {
 public:
  explicit Reagent(const Chem* c);

  const Chem* chem = nullptr;
  int count = 0;      // cell on its page, orders the reveal and the hide
  double cpop = 0;    // label visibility
  double dx = 0, dy = 0;  // label drift
  std::shared_ptr<Material> que0;
  // How much larger a solid's picture shows on the tile than its size.
  static constexpr double kSolidView = 1.9;
  std::shared_ptr<ReagentName> txt;
  engine::NodePtr HelpBox;

  void init();
  void Open(int currentPage);
  void OpenText();
  void SwapText(int k);
  void Close(const Reagent* pressed, bool withoutAnimation);
  void update();

  // The tile's page in the strip.
  int pageOf() const;
  // The label text of an info mode, for the app's language.
  struct Label {
    std::string main, second;
  };
  static Label labelFor(const Chem& c, int mode, const std::string& language);
  // Shortest decimal form of a value (0.917, 18.02, 36).
  static std::string number(double v);
  // Height of the tile's picture before the kind's own size factor.
  static double imageSize(const Chem& c);
  // Delays of the staggered reveal and hide, in whole milliseconds.
  static int revealDelayMs(int count);
  static int hideDelayMs(int count);

 private:
  void applyLabel();
  // Keeps the label off its drop, inside its column and clear of the close mark.
  void fitLabel();
  std::string timerTag() const { return name; }
  double labelLift_ = 0, labelShift_ = 0;
};

}  // namespace mixora
