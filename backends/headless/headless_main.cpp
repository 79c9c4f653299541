// mixora-headless: the lab on a virtual clock, driven by a script.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "headless/HeadlessApp.h"

// The font libraries keep caches for the life of the process; the leak checker of the
// sanitizer build leaves those alone (the tests name the same ones).
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer finds this function by its exact name, hence the C linkage.
  return "leak:libfontconfig\n"
         "leak:libpango\n"
         "leak:libglib\n"
         "leak:libgobject\n"
         "leak:libharfbuzz\n";
}

using mixora::headless::HeadlessApp;
using mixora::headless::Options;
using mixora::headless::usage;

// Returns 2 for bad options or an unreadable script, 1 when the app or a script line fails, and 0
// otherwise. Answers go to standard output and errors to standard error.
int main(int argc, char** argv) {
  Options o;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it. Whatever follows is used, even if it looks like
    // an option: --lang --seed sets the language to "--seed".
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "mixora-headless: " << name << " needs a value\n" << usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--size") {
      std::string v = value("--size");
      int w = 0, h = 0;
      char x = 0;
      // All three parts must be read, so 750 alone or 750*1334 is refused, and each side must lie
      // between 1 and 8192.
      if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w <= 0 || h <= 0 ||
          w > 8192 || h > 8192) {
        std::cerr << "mixora-headless: bad --size '" << v << "' (want WxH)\n";
        return 2;
      }
      o.width = w, o.height = h;
    } else if (a == "--lang") {
      o.lang = value("--lang");
    } else if (a == "--seed") {
      std::string v = value("--seed");
      char* end = nullptr;
      o.seed = std::strtoull(v.c_str(), &end, 10);
      // An empty value or trailing characters, as in 12a, are refused.
      if (end == v.c_str() || *end) {
        std::cerr << "mixora-headless: bad --seed '" << v << "'\n";
        return 2;
      }
    } else if (a == "--storage") {
      o.storage = value("--storage");
    } else if (a == "--store-url") {
      o.storeURL = value("--store-url");
    } else if (a == "--relay-entry") {
      o.relayEntry = value("--relay-entry");
    } else if (a == "--script") {
      script = value("--script");
    } else if (a == "--help" || a == "-h") {
      std::cout << usage();
      return 0;
    } else {
      std::cerr << "mixora-headless: unknown option '" << a << "'\n" << usage();
      return 2;
    }
  }
  try {
    // Held by pointer because a replay line in the script replaces the app with a new one.
    auto app = std::make_unique<HeadlessApp>(o);
    if (!script.empty()) {
      std::ifstream in(script);
      if (!in) {
        std::cerr << "mixora-headless: cannot read script " << script << "\n";
        return 2;
      }
      mixora::headless::runScript(app, in, std::cout);
    } else {
      mixora::headless::runScript(app, std::cin, std::cout);
    }
  } catch (const std::exception& e) {
    // By now the app has been destroyed, since leaving the try block releases it.
    std::cerr << "mixora-headless: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
