// The recipes of the sound bank, one function per sound (variants by number).
#pragma once
#include "sound/Synth.h"

namespace mixora::recipes {

using synth::Buffer;

// Liquid
Buffer drip(int variant);
Buffer touchDrip();
Buffer waterlap(int variant);
Buffer shake(int variant);
Buffer putdownLiquid();
Buffer pour();
Buffer pourIn();
Buffer pourFast(int size);  // 0 small, 1 medium, 2 large
Buffer boil();
Buffer fizzSparse();  // a reaction giving off gas slowly
Buffer fizzDense();   // and fast: the two are mixed by the rate
Buffer steamImpact();
Buffer freeze();

// Fire and blasts
Buffer burnSmall();
Buffer light();
Buffer explosion(int size);  // 0 small, 1 medium, 2 large
Buffer explosionGas();

// Solids and tools
Buffer hitMetal();
Buffer hitNonmetal();
Buffer fallMetal();
Buffer fallNonmetal();
Buffer cap();
Buffer uncap();
Buffer capOn();
Buffer capOff();
Buffer antiG();
Buffer blender();
Buffer swipe();

// Interface
Buffer pickupLiquid();
Buffer pickupGas();
Buffer pickupNonmetal();
Buffer begin();
Buffer reagentOpen();
Buffer reagentClose();
Buffer reagentCloseAuto();
Buffer swapname();
Buffer info();
Buffer discovery();
Buffer helpFinish();
Buffer vivuroPaired();
Buffer vivuroUnpaired();

}  // namespace mixora::recipes
