/*
 * Decides which chemicals, amounts, sizes and temperatures from a partner's message may be used,
 * and how often lumps may arrive. Texts are parsed into numbers where NaN means unusable, then
 * held against limits derived from the vessel, the screen and the chemical. Refusals go through
 * reject(), which counts them and logs each reason once. The arrival times, logged reasons and
 * count are static and last until reset().
 */
#include "link/PartnerCheck.h"

#include <algorithm>
#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "chem/TableReader.h"
#include "platform/Platform.h"

namespace mixora {

std::vector<std::string> PartnerCheck::logged_;
std::vector<double> PartnerCheck::arrivals_;
int PartnerCheck::rejected_ = 0;

namespace {

// Items each followed by "_": the text after the last "_" is not an item.
std::vector<std::string> items(const std::string& field, size_t most) {
  // "a_b_" gives a and b, while "a_b" gives only a. Empty items are kept, so positions in the
  // three lists still match.
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = field.find('_', start)) != std::string::npos; start = end + 1) {
    // One past the limit is enough to tell that the list is too long.
    if (out.size() > most) break;
    out.push_back(field.substr(start, end - start));
  }
  return out;
}

// The densest form of a chemical, so that one vessel's worth is never underestimated.
double density(const Chem& c) {
  // The result is at least 1, also for a density that is missing or not finite, so dividing by it
  // is defined.
  double d = std::max(c.Density1, c.Density2);
  return std::isfinite(d) && d > 1 ? d : 1;
}

}  // namespace

// Callers need no separate error check as long as they compare in a form that fails for NaN.
double PartnerCheck::number(const std::string& s) {
  if (s.empty() || s.size() > 32 || TableReader::isColour(s)) return NAN;
  double v = TableReader::number(s);
  return std::isfinite(v) ? v : NAN;
}

bool PartnerCheck::pourItems(const std::string& amounts, const std::string& keys,
                             const std::string& temps, double capVolume,
                             std::vector<Item>& out) {
  out.clear();
  std::vector<std::string> a = items(amounts, kMaxItems), k = items(keys, kMaxItems),
                           t = items(temps, kMaxItems);
  if (k.size() > kMaxItems || a.size() > kMaxItems || t.size() > kMaxItems) {
    reject("pour with too many items");
    return false;
  }
  if (a.size() != k.size() || t.size() != k.size()) {
    reject("pour with lists of unequal length");
    return false;
  }
  // Each item is checked alone first, then the sum: with room for 100 mL, two items of 60 mL pass
  // singly but drop the whole message.
  double volume = 0;
  for (size_t i = 0; i < k.size(); ++i) {
    if (k[i].empty()) continue;
    const Chem* chem = Database::GetChem(k[i]);
    if (!chem) {
      reject("pour of an unknown chemical");
      continue;
    }
    // NaN fails every comparison, so the negated tests below refuse unreadable text too. Rewriting
    // them as plain < and > would let it through.
    double grams = number(a[i]), temp = number(t[i]);
    // Below the smallest liquid amount an entry is no amount at all.
    if (!(grams >= Macro::MIN_LIQUID_MASS) || !(grams <= capVolume * density(*chem))) {
      reject("pour amount out of bounds");
      continue;
    }
    if (!temperature(temp)) {
      reject("pour temperature out of bounds");
      continue;
    }
    volume += grams / density(*chem);
    out.push_back({chem, grams, temp});
  }
  if (volume > capVolume) {
    reject("pour of more than one vessel holds");
    out.clear();
    return false;
  }
  return true;
}

// 49 mL gives 30 / 0.7 * 7 = 300 pixels before the screen limit. A volume of 0 gives 0, which
// leaves no size that transfer() can accept.
double PartnerCheck::maxSize(double capVolume) {
  // A lump of one vessel's volume, and never wider than half the screen.
  double vessel = 30 / 0.7 * std::sqrt(std::max(capVolume, 0.0));
  return std::min(vessel, Window::getWidth(50));
}

double PartnerCheck::minSize(const Chem& c) {
  // Smaller lumps vanish at their first step; they are not worth a body.
  double d = c.Density1 > 0 ? c.Density1 : 1;
  // The same relation of side to volume as in maxSize(), solved for the mass MIN_MASS * getDev()
  // at this density.
  return 30 / 0.7 * std::sqrt(Macro::MIN_MASS * Window::getDev() / d);
}

const Chem* PartnerCheck::transfer(const std::string& key, const std::string& size,
                                   const std::string& temp, double capVolume, double& sizeOut,
                                   double& tempOut) {
  const Chem* chem = Database::GetChem(key);
  if (!chem) {
    reject("lump of an unknown chemical");
    return nullptr;
  }
  double s = number(size), t = number(temp);
  if (!(s > minSize(*chem)) || !(s <= maxSize(capVolume))) {
    reject("lump size out of bounds");
    return nullptr;
  }
  if (!temperature(t)) {
    reject("lump temperature out of bounds");
    return nullptr;
  }
  // The outputs are written only on success; after a null result they keep the caller's values.
  sizeOut = s;
  tempOut = t;
  return chem;
}

// A true result also records the arrival, so call this last, once the lump has passed its other
// checks.
bool PartnerCheck::lumpArrives(double nowMs, int lumpsAlive) {
  if (lumpsAlive >= kMaxLumpsAlive) {
    reject("lump beyond the cap on lumps alive");
    return false;
  }
  // Keeps a sliding window of one second. After arrivals at 0, 100, 200 and 300 ms, one at 900 is
  // refused and one at 1000 fits, as the first has expired. Times ahead of nowMs are dropped too,
  // so a clock set back does not block arrivals.
  arrivals_.erase(std::remove_if(arrivals_.begin(), arrivals_.end(),
                                 [&](double at) { return !(nowMs - at < 1000 && at <= nowMs); }),
                  arrivals_.end());
  if (arrivals_.size() >= kLumpsPerSecond) {
    reject("lumps arriving too fast");
    return false;
  }
  arrivals_.push_back(nowMs);
  return true;
}

// Pass fixed wording, not text from the message: each distinct reason is stored and logged, so
// varying text would grow the list and the log.
void PartnerCheck::reject(const std::string& why) {
  ++rejected_;
  if (std::find(logged_.begin(), logged_.end(), why) != logged_.end()) return;
  logged_.push_back(why);
  platform::log("partner: " + why + " added nothing (logged once)");
}

void PartnerCheck::reset() {
  logged_.clear();
  arrivals_.clear();
  rejected_ = 0;
}

}  // namespace mixora
