// The vessel's locks as the liquid reads them. The lid, the separator and the filter
// set them once they exist; until then the vessel is open.
#include "liquid/Liquid.h"

namespace mixora {

bool Liquid::capLocked() { return false; }
bool Liquid::filterLocked() { return false; }
double Liquid::filterSpeed() { return 0.2; }

}  // namespace mixora
