// The fizz of reactions that give off gas in the liquid: its level and its density
// follow how fast gas is made. Reactions report their rate at each check; once a
// frame the sum of what came in is eased into two loops, a sparse crackle that a
// slow reaction makes and a dense one that takes over as the rate climbs.
#pragma once

namespace mixora {

class Fizz {
 public:
  // A reaction in the liquid is making gas at this many mol per second.
  static void gas(double molPerSecond);
  // The frame's reports are settled: called a frame after the first report of a
  // frame (an app timer), or by hand where no timers run.
  static void settle(double nowMs);
  static void reset();

  // The rates heard: below kQuietest nothing; at kLoudest and above the loops at
  // their loudest (3 dB over their usual volume).
  static constexpr double kQuietest = 3e-6, kLoudest = 1e-3;  // a school amount of magnesium in acid makes about 3e-4
  // The two loops' volumes for a rate (mol/s).
  static double sparseVolume(double rate);
  static double denseVolume(double rate);
  // The eased rate being heard now.
  static double heard();
};

}  // namespace mixora
