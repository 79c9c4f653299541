/*
 * Hands each libFuzzer input to the replay target.
 */
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return mixora::fuzz::replay(data, size);
}
