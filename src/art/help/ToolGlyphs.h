// The glyph of each help page's tool, 140 px around the origin.
#pragma once
#include <string>

#include "engine/Graphics.h"

namespace mixora::art {
void drawToolGlyph(engine::Graphics& g, const std::string& page);
}
