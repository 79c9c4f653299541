/*
 * Links this vessel to a partner's by text messages with fields separated by '^'. Outgoing calls
 * build a message and send it only when canSend agrees; incoming text goes through Proceed, which
 * handles the pairing words first, drops the rest while unpaired or muted, and passes pours and
 * transfers to their own checks before the liquid or lumps change. The state is static, and
 * without a lab pours are ignored. lastE holds the partner's time of the last accepted pour, with
 * 0 meaning that the next one has no predecessor.
 */
#include "link/VivUro.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "lab/Lab.h"
#include "matter/LumpRegistry.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "device/Ameter.h"
#include "device/Geometer.h"
#include "engine/Timers.h"
#include "link/PartnerCheck.h"
#include "liquid/Liquid.h"
#include "matter/Mass.h"
#include "platform/Platform.h"

namespace mixora {

bool VivUro::isOpen = false, VivUro::isPaired = false, VivUro::isMute = false;
double VivUro::lastE = 0;
Lab* VivUro::lab = nullptr;
VivUro::Fill VivUro::fill;
std::function<void(const Chem*, double, double)> VivUro::transferIn;

namespace {

constexpr double kPi = 3.14159265358979323846;
// A partner's fill time is bounded: a clock jump on its side must not stall the stream.
constexpr double kMaxFillSeconds = 60;

// Empty fields are kept, so "a^^b" gives three, and even an empty text gives one: the caller may
// read the first field unchecked.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t end = s.find(sep, start);
    if (end == std::string::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, end - start));
    start = end + 1;
  }
}

// What the liquid will hold once its running fills are done, in mL: arrivals in quick
// succession must not each see the vessel as it was before the others.
double pendingVolume(const Liquid& liquid) {
  double v = 0;
  for (auto& e : liquid.chemList) {
    if (!e->Life || !(e->chem->Density2 > 0) || !(e->tomass > e->mass)) continue;
    double add = (e->tomass - e->mass) / e->chem->Density2;
    // A dissolved part counts for a fifth of its volume: 10 g still to come at density 2 adds 5
    // mL, or 1 mL when dissolved.
    v += e->soluted ? add / 5 : add;
  }
  return v;
}

int lumpsAlive() {
  int n = 0;
  if (VivUro::lab && VivUro::lab->lumps)
    for (auto& [key, lump] : VivUro::lab->lumps->MassLib)
      if (lump && lump->Life) ++n;
  return n;
}

Liquid* labLiquid() { return VivUro::lab ? VivUro::lab->MainLiquid.get() : nullptr; }

void takePour(const std::vector<std::string>& f) {
  Liquid* liquid = labLiquid();
  if (!liquid || f.size() < 5) return;
  double time = PartnerCheck::number(f[4]);
  if (std::isnan(time)) return;
  if (liquid->isPouring) return;
  // The angle is in radians. Written as a negated "less than", the test also refuses a NaN.
  if (!(std::fabs(Ameter::angle * 180 / kPi) < 45)) return;
  double cap = liquid->getCapVolume();
  // Only what is already there or on its way counts, not this message's items: in a 100 mL vessel,
  // 70 mL with 5 pending lets the pour in, 70 with 15 does not.
  if (!(liquid->getTotalVolume() + pendingVolume(*liquid) < 0.8 * cap)) return;
  if (Liquid::capLocked(VivUro::lab)) return;
  std::vector<PartnerCheck::Item> take;
  if (!PartnerCheck::pourItems(f[1], f[2], f[3], cap, take) || take.empty()) return;

  // Reached only once the message is accepted, so a refused one leaves both the pouring state and
  // lastE untouched.
  liquid->StartPourIn();
  // The fill lasts as long as the gap between two reports, in seconds: 1000 then 1400 gives 0.4.
  // The first report has no gap and takes 1 second; a time that runs backwards gives 0.
  double e = VivUro::lastE == 0 ? 1 : (time - VivUro::lastE) / 1000;
  e = std::min(std::max(e, 0.0), kMaxFillSeconds);
  VivUro::lastE = time;

  for (const PartnerCheck::Item& it : take) {
    bool solo = it.chem->getState(25) != 2;
    if (VivUro::fill) {
      VivUro::fill(solo, it.grams, it.chem, it.temp, e);
    } else if (solo) {
      liquid->addToSoloVolume(it.grams, it.chem, it.temp, e);
    } else {
      liquid->addToVolume(it.grams, it.chem, it.temp, e);
    }
  }
}

void takeTransfer(const std::vector<std::string>& f) {
  if (f.size() < 4) return;
  if (Liquid::filterLocked(VivUro::lab) || Ameter::HeadDown() || Liquid::capLocked(VivUro::lab)) return;
  double cap = labLiquid() ? labLiquid()->getCapVolume() : 0;
  double size = 0, temp = 0;
  const Chem* chem = PartnerCheck::transfer(f[1], f[2], f[3], cap, size, temp);
  // The arrival limit is asked last, so a lump refused for its contents never reaches it.
  if (!chem || !PartnerCheck::lumpArrives(engine::Timers::now(), lumpsAlive())) return;
  if (VivUro::transferIn) VivUro::transferIn(chem, size, temp);
  else if (VivUro::lab && VivUro::lab->lumps) VivUro::lab->lumps->transferMass(chem->CName, size, temp);
}

}  // namespace

void VivUro::Open(bool open) {
  if (!open) return;  // it stays open for the whole run
  isOpen = true;
  onOpened = [] { SendGeo(); };
  // The relay pairs only the phones it holds: without the connection there is no partner.
  onLost = [] {
    if (!isPaired) return;
    platform::log("unpaired: the relay connection was lost");
    // Taking the relay's own word for it also stops a running pour and clears lastE.
    Proceed("unpaired");
  };
  RecieveReq([](const std::string& text) { Proceed(text); });
  Geometer::init();
  // Comes last, so that the callbacks are in place before the connection can report anything.
  Connect();
}

void VivUro::SendGeo() {
  if (isOpen) SendGeo2();
}

void VivUro::Proceed(const std::string& text) {
  // Only a change of state counts: a repeated word (a partner typing it, should the
  // relay ever pass it on) changes nothing.
  if (text == "paired") {
    if (!isPaired) {
      isPaired = true;
      // Times from an earlier partner's clock mean nothing against the new one's.
      lastE = 0;
    }
    return;
  }
  if (text == "unpaired") {
    if (isPaired) {
      isPaired = false;
      lastE = 0;
      if (Liquid* l = labLiquid()) l->StopPourIn();
    }
    return;
  }
  // Nothing comes from a partner before pairing, after it ends, or while muted.
  if (!isPaired || isMute) return;
  if (text.size() > PartnerCheck::kMaxText) {
    PartnerCheck::reject("message longer than a pour report can be");
    return;
  }
  std::vector<std::string> f = split(text, '^');
  const std::string& action = f[0];
  if (action == "pourstop") {
    if (Liquid* l = labLiquid()) l->StopPourIn();
    // Otherwise the pause until the next pour would be counted as fill time.
    lastE = 0;
  } else if (action == "pour") {
    takePour(f);
  } else if (action == "transfer") {
    takeTransfer(f);
  }
}

void VivUro::PourStart() {
  if (canSend()) SendReq("pourstart");
}

// The report must bring four fields, amounts, keys, temperatures and time, since takePour wants
// five with the action word. Without a first field the result is empty and Pour sends nothing.
std::string VivUro::PourText(const std::string& report) {
  if (report.empty() || report[0] == '^') return "";
  return "pour^" + report;
}

void VivUro::Pour(const std::string& report) {
  if (!canSend()) return;
  std::string text = PourText(report);
  if (!text.empty()) SendReq(text);
}

void VivUro::PourStop() {
  if (canSend()) SendReq("pourstop");
}

void VivUro::Transfer(const std::string& key, const std::string& size, const std::string& temp) {
  if (canSend()) SendReq("transfer^" + key + "^" + size + "^" + temp);
}

// Writes a number as JavaScript would: the shortest digits that read back the same, plain from
// 1e-6 up to below 1e21, with an exponent outside that range. Negative zero becomes "0".
std::string VivUro::numberText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";
  std::string sign = v < 0 ? "-" : "";
  double a = std::fabs(v);
  // Fewest significant digits that read back exactly.
  char buf[40];
  // Ends with a match at the latest at 17 digits, which are enough for any double.
  for (int p = 1; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, a);
    if (std::strtod(buf, nullptr) == a) break;
  }
  std::string s = buf;
  size_t e = s.find('e');
  std::string digits;
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  int exp10 = std::atoi(s.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // n is where the decimal point falls, counted from the first digit. 1500 has digits "15" and n =
  // 4, so two zeros follow; 12.5 has "125" and n = 2, so the point goes after "12".
  int k = static_cast<int>(digits.size()), n = exp10 + 1;
  std::string out;
  if (a >= 1e21 || a < 1e-6) {
    out.append(digits, 0, 1);
    if (k > 1) out.append(1, '.').append(digits, 1, std::string::npos);
    out += exp10 >= 0 ? "e+" : "e-";
    out += std::to_string(std::abs(exp10));
  } else if (k <= n) {
    out = digits + std::string(n - k, '0');
  } else if (n > 0) {
    out.append(digits, 0, n).append(1, '.').append(digits, n, std::string::npos);
  } else {
    // 0.00025 has digits "25" and n = -3, so three zeros come between the point and the digits.
    out.append("0.").append(-n, '0').append(digits);
  }
  return sign + out;
}

double VivUro::now() {
  using namespace std::chrono;
  return static_cast<double>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Also drops the callbacks and the lab pointer, so they must be set again before the link is
// reused.
void VivUro::reset() {
  WSocket::reset();
  isOpen = isPaired = isMute = false;
  lastE = 0;
  PartnerCheck::reset();
  fill = nullptr;
  transferIn = nullptr;
  lab = nullptr;
}

}  // namespace mixora
