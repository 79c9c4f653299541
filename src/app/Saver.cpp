#include "app/Saver.h"

#include <cstdlib>
#include <string>

#include "platform/Platform.h"

namespace mixora {

namespace {
const char* kStore = "Mixora2";
const char* kBegin = "Begin";
}  // namespace

bool Saver::LoadBegin() {
  auto* s = platform::current().storage;
  std::string v;
  if (!s || !s->read(kStore, kBegin, v)) return false;
  // Stored as a number: "1" and "1.0" both mean set; anything else does not.
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  return end && end != v.c_str() && *end == '\0' && d == 1;
}

void Saver::SaveBegin() {
  auto* s = platform::current().storage;
  if (!s) return;
  s->write(kStore, kBegin, "1");
  s->flush(kStore);
}

}  // namespace mixora
