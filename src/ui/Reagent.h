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
  double dx = 0, dy = 0;  // label drift: it rises the last dy pixels into place as it fades in
  std::shared_ptr<Material> que0;
  // How much larger a solid's picture shows on the tile than its size.
  static constexpr double kSolidView = 1.9;
  std::shared_ptr<ReagentName> txt;
  engine::NodePtr HelpBox;

  // The label's size and sideways shift, set by the library for the whole page: every
  // label of a page shows at one size. A scale waiting for the next text takes over
  // with that text, so a label never changes size before its words do.
  double labelScale = 1, nextScale = 1, labelShift = 0;
  // The picture as the shelf shows it, top and bottom in the tile's space.
  struct Span {
    double top = 0, bottom = 0;
  };
  Span pictureSpan() const { return span_; }
  // Labels stand this far under their own picture.
  static double labelGap();
  // The tallest a picture shows on the shelf, so label and picture fit the cell; the
  // pictures stand on the shelf's line, under the tile's middle.
  static double shelfHeight();
  static double shelfLine();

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
  // How strongly the tile's picture takes the substance's colour.
  static double tintStrength(const Chem& c);
  // Delays of the staggered reveal and hide, in whole milliseconds.
  static int revealDelayMs(int count);
  static int hideDelayMs(int count);

 private:
  void applyLabel();
  void fitPicture();
  engine::Rect measureInk() const;
  Span span_{};
  std::string timerTag() const { return name; }
  engine::NodePtr frame_;  // scales the picture's view on the shelf
};

}  // namespace mixora
