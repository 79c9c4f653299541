// The liquid's colour, eased towards the mix of its contents.
#include <algorithm>
#include <cmath>

#include "app/Window.h"
#include "liquid/AverageColor.h"
#include "liquid/ConvertColor.h"
#include "liquid/Liquid.h"

namespace mixora {

void Liquid::calcColor() {
  bool blending = hooks.blenderOpen && hooks.blenderOpen();
  // Seen from the side the light crosses the vessel; laid flat, one looks down through
  // the whole depth of the liquid, and a deep solution shows darker.
  const double H = Window::H > 0 ? Window::H : 1;
  const double flat = std::clamp(depth / (H * depthRatio), 0.0, 1.0);
  const double path = 1 + flat * std::max(liquidY, 0.0) / (0.25 * H);
  uint32_t target = AverageColor::CalcColor(chemList, path);
  double targetAlpha = AverageColor::CalcAlpha(chemList, blending, path);
  if (realVolume == 0) {
    // The first drop into an empty vessel shows its own colour at once.
    color = target;
    colorAlpha = targetAlpha;
  } else {
    RGB to = ConvertColor::HexToRGB(target), now = ConvertColor::HexToRGB(color);
    auto ease = [](int from, int towards) {
      double d = towards - from;
      return std::abs(d) > 2 ? from + d * 0.05 : from;
    };
    color = ConvertColor::RGBToHex(ease(now.r, to.r), ease(now.g, to.g), ease(now.b, to.b));
    if (realVolume <= 3) targetAlpha *= 0.1;  // a thin film looks faint
    if (std::abs(targetAlpha - colorAlpha) > 0.01) colorAlpha += (targetAlpha - colorAlpha) * 0.05;
  }

  RGB c = ConvertColor::HexToRGB(color);
  uint32_t shifted = color;
  if (!(c.r == c.g && c.g == c.b)) {
    shifted = ConvertColor::RGBToHex(std::clamp(c.r - 10, 0, 255), std::clamp(c.g + 16, 0, 255),
                                     std::clamp(c.b + 30, 0, 255));
  }
  colorArray = {color, shifted};
  alphaArray = {colorAlpha, colorAlpha * 0.1};
  colorArraySurface = {0xFFFFFF, 0xFFFFFF};
  alphaArraySurface = {0.02, 0.05};
}

}  // namespace mixora
