#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "FuzzTargets.h"
#include "Invariants.h"
#include "headless/HeadlessApp.h"

namespace mixora::fuzz {

namespace {

// Lines the fuzzer must not run: files anywhere on the disk, or virtual time long enough
// that one input takes seconds.
bool allowed(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  if (!(in >> cmd)) return true;
  if (cmd == "shot" || cmd == "record" || cmd == "replay") return false;
  auto arg = [&](int index) {
    std::istringstream again(line);
    std::string tok;
    for (int i = 0; i <= index; ++i)
      if (!(again >> tok)) return 0.0;
    return std::strtod(tok.c_str(), nullptr);
  };
  if (cmd == "frames") return arg(1) <= 60;
  if (cmd == "wait") return arg(1) <= 1500;
  if (cmd == "shake") return arg(1) <= 30;
  if (cmd == "drag") return arg(5) <= 30;
  return true;
}

}  // namespace

int driver(const uint8_t* data, size_t size) {
  SharedLab::renewEvery(2000);
  headless::HeadlessApp& lab = SharedLab::get();
  SharedLab::reset();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream lines(text);
  std::ostringstream out;
  std::string line;
  for (int n = 0; n < 8 && std::getline(lines, line); ++n) {
    if (!allowed(line)) continue;
    try {
      lab.command(line, out);
    } catch (const std::runtime_error&) {
      // A bad line is the driver's clear error; anything else is a finding.
    }
    lab.frames(1);
    checkLab(HUGE_VAL);
    out.str("");
  }
  return 0;
}

}  // namespace mixora::fuzz
