// What must hold in the running lab after any input, and the lab the targets share.
#pragma once
#include <memory>
#include <string>

namespace mixora::headless {
class HeadlessApp;
}

namespace mixora::fuzz {

[[noreturn]] void fail(const std::string& what);

// No entry or lump with a non-finite or impossible value (below absolute zero, a
// negative mass), no surface that is not finite, and no more partner lumps alive than
// the link allows.
void checkLab(double maxTemp);

// Every element's grams balance: what the vessel holds and what left it is what arrived
// and what was taken from the air, within 0.5 % or 0.01 g.
void checkLedger();

// One lab for the whole fuzzing run, started once; reset() empties the vessel, ends the
// lumps, puts the device upright and pairs the link, far cheaper than a new lab.
class SharedLab {
 public:
  static headless::HeadlessApp& get();
  static void reset();
  // A new lab now and then, so that what reset() leaves cannot pile up for ever.
  static void renewEvery(int inputs);
  static void drop();
};

}  // namespace mixora::fuzz
