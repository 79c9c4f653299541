// Pictures of the library: the backdrop behind the pages and the puff of a gas
// taken from a tile.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/Clip.h"

namespace mixora {

// Full-screen backdrop, drawn at the screen's size from Window.
engine::NodePtr makeLibraryBackdrop();

// 11 frames: a puff that swells and fades over frames 1 to 10 and takes itself off
// the screen on frame 11. Drawn around its origin, about 12 % of the screen width.
std::shared_ptr<engine::Clip> makeGasReagent(uint32_t color, double alpha);

}  // namespace mixora
