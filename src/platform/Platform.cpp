/*
 * Keeps one process-wide Platform, built empty on first use, which the free functions read,
 * replace or blank.
 */
#include "platform/Platform.h"

namespace mixora::platform {

namespace {
Platform& slot() {
  static Platform p;
  return p;
}
}  // namespace

Platform& current() { return slot(); }
void install(const Platform& p) { slot() = p; }
void reset() { slot() = Platform{}; }

void log(const std::string& text) {
  if (slot().log) slot().log->line(text);
}

}  // namespace mixora::platform
