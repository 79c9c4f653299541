// Simulation constants shared by every part of the lab.
#pragma once

namespace mixora {

struct Macro {
  static constexpr double TEMP = 25;             // room temperature, °C
  static constexpr double MIN_TEMP = -273;       // coldest a lump can get, °C
  static constexpr double MAX_TEMP_CHANGE = 1;   // per heating or cooling step, °C
  static constexpr double MIN_MASS = 0.5;        // g, times getDev(): smaller lumps vanish
  static constexpr double MIN_LIQUID_MASS = 0.01;
  static constexpr double MIN_GAS_MASS = 0.01;
  static constexpr double CHANCE = 0.01;
  static constexpr double SCALE = 30;            // pixels per physics unit
  static constexpr double TW = 30.0 / 45.0;      // motions tuned for 30 fps run at 45
  static constexpr double G = 9.8 * TW * TW * 1.6;
  static constexpr double UNIT_WEIGHT = 0.7;
  // Lumps alive at once: a precipitate forming every frame must not fill memory.
  static constexpr int MAX_LUMPS = 120;
};

}  // namespace mixora
