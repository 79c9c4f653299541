// The vessel's locks as the liquid reads them: the lid (whose lock the separator
// also sets) and the filter. Without them the vessel is open.
#include "app/main.h"
#include "liquid/Liquid.h"
#include "tools/Cap.h"
#include "tools/Filter.h"

namespace mixora {

bool Liquid::capLocked() { return main::MainCap && main::MainCap->isLock; }
bool Liquid::filterLocked() { return main::MainFilter && main::MainFilter->isLock; }
double Liquid::filterSpeed() { return main::MainFilter ? main::MainFilter->filterSpeed : 0.2; }

}  // namespace mixora
