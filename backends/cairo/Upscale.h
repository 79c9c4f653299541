// Compositing a small premultiplied ARGB32 image enlarged by a whole factor over a
// larger one, filtered bilinearly the way pixman does (same sample points, 7-bit
// weights). The soft layers drawn at reduced size are stretched back this way: rows
// and spans where the image is empty cost nothing.
#pragma once
#include <cstdint>

namespace mixora::cairo {

struct PixelRect {
  int x0, y0, x1, y1;  // half-open
};

struct UpscaleJob {
  const unsigned char* src;
  int srcW, srcH, srcStride;
  unsigned char* dst;
  int dstW, dstH, dstStride;
  int factor;              // destination pixels per source pixel
  int offsetX, offsetY;    // destination pixel of the source's top-left corner
  unsigned alpha = 255;    // 0..255, applied to the source
};

// Over-composites within `area` (destination pixels; clamped to the destination).
void upscaleOver(const UpscaleJob& job, PixelRect area);

}  // namespace mixora::cairo
