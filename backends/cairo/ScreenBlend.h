// Screen blend of a premultiplied ARGB32 row onto another: r = s + d − s·d on every
// channel, alpha included, with the layer's tint and opacity applied to s on the way
// (pixman's screen has no vector path, and a separate tint pass costs a second sweep).
#pragma once
#include <cstdint>

namespace mixora::cairo {

struct ScreenLayer {
  unsigned alpha = 255;  // 0..255, the layer's opacity
  // Tint: each colour channel of s goes to (1 − k)·s + k·colour·αs; k 0..255.
  unsigned tintAmount = 0;
  uint32_t tintColor = 0;  // 0xRRGGBB
};

void screenRow(const unsigned char* src, unsigned char* dst, int pixels, const ScreenLayer& layer);

}  // namespace mixora::cairo
