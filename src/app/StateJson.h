// The lab's state as one JSON object, under the lab's own names. Subsystems that
// are not built leave their fields out.
#pragma once
#include <string>

namespace mixora {

std::string stateJson(long frame);

}  // namespace mixora
