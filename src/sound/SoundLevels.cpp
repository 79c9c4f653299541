// Written by `soundcheck --calibrate`; run it again after changing a recipe, a kind,
// a play volume or a target (a test fails while this table is out of date).
#include <map>
#include <string>

#include "sound/SoundBank.h"

namespace mixora {

// Looks the name up exactly as given. The keys carry no "~N" suffix, so the name of a pitch
// variant finds nothing unless it is first reduced with baseName.
const SoundBank::Level* SoundBank::storedLevel(const std::string& name) {
  // Each pair is gain, then drive, matched by position to the fields of Level, so reordering those
  // fields would silently swap the meaning of every row. A drive of 1 means plain gain without
  // saturation. A gain may exceed kCeiling: the 2.2 of Au_Boil is 2.5 times 0.88, and that factor
  // of 2.5 is left for play time. The map is built on the first call and never changes afterwards.
  static const std::map<std::string, Level> levels = {
      {"Au_Vivuro_paired", {0.632164, 1}},
      {"Au_Vivuro_unpaired", {0.615901, 1}},
      {"Au_AntiG", {0.279571, 1}},
      {"Au_Begin", {0.263946, 1}},
      {"Au_Blender", {3.31984, 1}},
      {"Au_Boil", {2.2, 2.89753}},
      {"Au_Burn_small", {1.29224, 1}},
      {"Au_Cap", {14.6667, 1.52387}},
      {"Au_CapOff", {0.88, 2.61446}},
      {"Au_CapOn", {0.88, 2.216}},
      {"Au_Discovery", {0.268064, 1}},
      {"Au_Drip1", {0.88, 1.02077}},
      {"Au_Drip2", {0.88, 1.00044}},
      {"Au_Drip3", {0.88, 1.00044}},
      {"Au_Drip4", {0.88, 1.00044}},
      {"Au_Explosion_gas", {0.88, 2.32626}},
      {"Au_Explosion_large", {0.88, 1.98557}},
      {"Au_Explosion_medium", {0.88, 2.62937}},
      {"Au_Explosion_small", {0.88, 3.75072}},
      {"Au_Fall_metal", {22, 1.78769}},
      {"Au_Fall_nonmetal", {22, 1.00044}},
      {"Au_Fizz", {0.88, 1.14023}},
      {"Au_Fizz_dense", {0.707838, 1}},
      {"Au_Freeze", {2.59104, 1}},
      {"Au_Help_finish", {0.618819, 1}},
      {"Au_Hit_metal", {5.08068, 2.2228}},
      {"Au_Hit_nonmetal", {5.08068, 2.09625}},
      {"Au_Info", {0.32819, 1}},
      {"Au_Light", {0.545798, 1}},
      {"Au_Pickup_gas", {1.46732, 1}},
      {"Au_Pickup_liquid", {2.10132, 1}},
      {"Au_Pickup_nonmetal", {3.13774, 1}},
      {"Au_Pour", {0.597704, 1}},
      {"Au_PourIn", {0.495929, 1}},
      {"Au_Pour_fast", {0.816307, 1}},
      {"Au_Pour_fast_large", {0.603143, 1}},
      {"Au_Pour_fast_small", {0.409124, 1}},
      {"Au_Putdown_liquid", {0.88, 1.96656}},
      {"Au_Reagent_close", {0.22376, 1}},
      {"Au_Reagent_close_auto", {0.664932, 1}},
      {"Au_Reagent_open", {0.210905, 1}},
      {"Au_Shake1", {0.299482, 1}},
      {"Au_Shake2", {0.368874, 1}},
      {"Au_Shake3", {0.501009, 1}},
      {"Au_Steam_impact", {5.69217, 1}},
      {"Au_Swapname", {0.88, 1.00702}},
      {"Au_Swipe", {0.447759, 1}},
      {"Au_Touch_drip", {0.334118, 1}},
      {"Au_Uncap", {14.6667, 1.00044}},
      {"Au_Waterlap1", {0.736894, 1}},
      {"Au_Waterlap2", {0.683224, 1}},
      {"Au_Waterlap3", {0.706522, 1}},
  };
  auto it = levels.find(name);
  // The pointer leads into the static map, so it stays valid between calls and the caller must not
  // free it. nullptr keeps a name without an entry distinct from a stored level of gain 1 and
  // drive 1.
  return it == levels.end() ? nullptr : &it->second;
}

}  // namespace mixora
