// The label of a tile: a main field and a second field for names in Chinese,
// Japanese and Korean, both centred on the clip's origin.
#pragma once
#include <memory>
#include <string>

#include "engine/Clip.h"
#include "engine/Text.h"

namespace mixora {

class ReagentName : public engine::Clip {
 public:
  static constexpr double kCellWidth = 23;  // % W a label may take: its column less a gap
  static constexpr double kSize = 3;        // % W, the size of the type
  ReagentName();
  std::shared_ptr<engine::Text> txtName, txtName2;
  // Sets a field's text and keeps it centred on the clip.
  void setMain(const std::string& t);
  void setSecond(const std::string& t);
  void setLetterSpacing(double s);
  // The full size of a field over the size the second one took to fit its lines
  // (1 when it took the full size or is empty).
  double secondScale() const;

 private:
  void centre(engine::Text& t);
};

}  // namespace mixora
