/*
 * Keeps two yes/no flags in one store, each under its own key. Saving writes "1" and flushes at
 * once; without a storage service, saving does nothing and loading answers false.
 */
#include "app/Saver.h"

#include <cstdlib>
#include <string>

#include "platform/Platform.h"

namespace mixora {

namespace {
const char* kStore = "Mixora2";
const char* kBegin = "Begin";
const char* kHelp = "Help";

// Stored as a number: "1" and "1.0" both mean set; anything else does not.
bool isOne(const char* key) {
  auto* s = platform::current().storage;
  std::string v;
  if (!s || !s->read(kStore, key, v)) return false;
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  // When strtod finds no number, end stays at the start of the text, so an empty value counts as
  // not set.
  return end && end != v.c_str() && *end == '\0' && d == 1;
}

void saveOne(const char* key) {
  auto* s = platform::current().storage;
  if (!s) return;
  s->write(kStore, key, "1");
  s->flush(kStore);
}
}  // namespace

bool Saver::LoadBegin() { return isOne(kBegin); }
void Saver::SaveBegin() { saveOne(kBegin); }
bool Saver::LoadHelp() { return isOne(kHelp); }
void Saver::SaveHelp() { saveOne(kHelp); }

}  // namespace mixora
