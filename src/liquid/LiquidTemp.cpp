// Heat: outside heat into every entry, the pull towards room temperature and towards
// the mix's average, and boiling.
#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "engine/Random.h"
#include "liquid/Liquid.h"
#include "sound/SoundBot.h"

namespace mixora {

void Liquid::addThermal(double heat) {
  ChemList entries = chemList;
  for (auto& e : entries) {
    if (!e->Life) continue;
    // Dissolved substances follow the water's heat a thousand times more slowly.
    e->addThermal(e->soluted ? heat : heat * 1000);
  }
  if (heat > 10) createSmoke(heat / 5000);
}

void Liquid::calcTemp() {
  ChemList entries = chemList;
  for (auto& e : entries) {
    if (!holds(e.get())) continue;
    double d = e->temp - Macro::TEMP;
    if (d != 0) {
      e->pullTowards(-d * 0.5, Macro::TEMP);
      if (d > 15 && holds(e.get())) createSmoke((e->temp - Macro::TEMP) / 40);
    }
    if (!holds(e.get())) continue;
    double avg = getAvgTemp();
    double d2 = e->temp - avg;
    if (d2 != 0) {
      e->pullTowards(-d2, avg);
      if (d2 > 10) createSmoke((e->temp - Macro::TEMP) / 40);
    }
  }

  double D = getAvgTemp() - Macro::TEMP;
  if (D > 20) {
    SoundBot::stream("Au_Boil", (D - 20) / 800);
    if (D > 100) D = 100;
    if (D > 70 && engine::Random::next() < (D - 20) / 1000)
      startSpread(engine::Random::next() * Window::W, (D - 20) / 10);
    if (engine::Random::next() < (D - 20) / 200) {
      int count = static_cast<int>(std::floor((D - 20) / 20 + 0.5));
      if (count > 0) {
        if (hooks.boilBubbles) hooks.boilBubbles(count);
        else boil(count);
      }
    }
  } else {
    SoundBot::streamStop("Au_Boil");
  }
}

}  // namespace mixora
