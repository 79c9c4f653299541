// The vessel's locks as the liquid reads them: the lid (whose lock the separator
// also sets) and the filter. Without them the vessel is open.
#include "lab/Lab.h"
#include "liquid/Liquid.h"
#include "tools/Cap.h"
#include "tools/Filter.h"

namespace mixora {

bool Liquid::capLocked(const Lab* lab) { return lab && lab->MainCap && lab->MainCap->isLock; }
bool Liquid::filterLocked(const Lab* lab) { return lab && lab->MainFilter && lab->MainFilter->isLock; }
double Liquid::filterSpeed(const Lab* lab) { return lab && lab->MainFilter ? lab->MainFilter->filterSpeed : 0.2; }

}  // namespace mixora
