// Laying a turned linear gradient over the covered pixels of a coverage mask, each
// pixel's colour fetched from a ramp by its place along the gradient's axis.
#pragma once
#include <cstdint>

namespace mixora::cairo {

// dst: w × h premultiplied ARGB32 pixels; mask: the A8 coverage of the same pixels.
// ramp: n premultiplied colours along the axis; pixel (i, j) takes ramp[⌊t·n⌋] (clamped)
// where t = t0 + ti·i + tj·j, then is laid over as pixman's IN and OVER do it.
void overRamp(unsigned char* dst, int dstStride, const unsigned char* mask, int maskStride, int w, int h,
              const uint32_t* ramp, int n, double t0, double ti, double tj);

}  // namespace mixora::cairo
