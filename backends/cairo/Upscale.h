// Compositing premultiplied ARGB32 images the way pixman does, faster for the cases
// the soft layers need. A small image enlarged by a whole factor, filtered
// bilinearly (same sample points, 7-bit weights): the layers drawn at reduced size
// are stretched back this way, and rows and spans where the image is empty cost
// nothing.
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

// An image scaled (without turning) and picked by the nearest filter as pixman picks,
// Over-composited: the soft layers' pictures, drawn many times a frame.
struct NearestJob {
  const unsigned char* src;
  int srcW, srcH, srcStride;
  unsigned char* dst;
  int dstW, dstH, dstStride;
  double scaleX, scaleY;  // destination pixels per source pixel
  double x, y;            // destination position of the source's top-left corner
  unsigned alpha = 255;
};
void nearestOver(const NearestJob& job, PixelRect area);

}  // namespace mixora::cairo
