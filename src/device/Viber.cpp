/*
 * Passes kinds 1 to 3 to the platform's haptics, if present, and ignores others.
 */
#include "device/Viber.h"

#include "platform/Platform.h"

namespace mixora {

void Viber::init() {}

void Viber::Vib(int kind) {
  if (kind < 1 || kind > 3) return;
  if (auto* h = platform::current().haptics) h->vibrate(kind);
}

}  // namespace mixora
