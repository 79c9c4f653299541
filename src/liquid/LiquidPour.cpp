// Following the tilt, pouring out over the rim, dumping, the pour reports to the
// paired device, and the stream that arrives from it.
#include <algorithm>
#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "device/Ameter.h"
#include "engine/Random.h"
#include "liquid/Liquid.h"

#include <vector>

#include "chem/Ledger.h"
#include "lab/Lab.h"
#include "liquid/LiquidParticles.h"
#include "link/VivUro.h"
#include "sound/SoundBot.h"

namespace mixora {

using engine::Random;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180 / kPi;
}  // namespace

// Each frame moves netAngle part of the way to the device angle, and pours directly once an open
// vessel passes the horizontal.
void Liquid::calcAngle() {
  double target = Ameter::angle;
  // A step from 3.1 to -3.1 rad reads as 6.2, more than half a turn, though the device barely
  // moved.
  if (std::fabs(target - netAngle) > kPi) {
    // The device angle wrapped round: jump, and keep the drawn angle for this frame.
    netAngle = target;
    targetAngle = target;
    return;
  }
  // Limits how far one frame can chase the device, so delta below stays within rotationThreshold.
  target = std::clamp(target, netAngle - rotationThreshold, netAngle + rotationThreshold);
  // Without a cap or filter the target is held at 88.2 degrees, just short of where tan(angle)
  // blows up. The pour comes first because its amount grows with the unclamped angle.
  if (!capLocked() && !filterLocked()) {
    if (target > kPi / 2) {
      if (Ameter::HeadDown()) pourOut(Window::H / 2 * pourSpeedRatio * target / kPi * 5);
      target = kPi / 2 * 0.98;
    } else if (target < -kPi / 2) {
      if (Ameter::HeadDown()) pourOut(Window::H / 2 * pourSpeedRatio * std::fabs(target) / kPi * 5);
      target = -kPi / 2 * 0.98;
    }
  }
  targetAngle = target;
  double delta = netAngle - target;
  double force = std::clamp(delta * kDeg, -waveForceThreshold, waveForceThreshold);
  if (realVolume > 0) {
    if (std::fabs(delta) > waveThreshold) startWave(force);
    if (std::fabs(delta) > bubbleThreshold && Random::next() < bubbleRate) createBubble();
  }
  // visco sets the pace: at 0.7 the first term closes 0.294 of the gap, while at 0, which
  // updateVisco sets on freezing, the liquid stops following.
  double ratio = 0.42 * visco + std::fabs(netAngle - previousAngle) / 180 * visco * 2;
  // Stored before netAngle moves, so the next frame sees the step made here.
  previousAngle = netAngle;
  netAngle += (target - netAngle) * ratio * Macro::TW;
  // The slosh is added only to the drawn angle and never feeds back into netAngle.
  angle = netAngle + waveAngle;
}

// Both calcAngle and reposition call this, so one frame can pour twice. With a filter on, the
// caller's amount is replaced by filterSpeed().
void Liquid::pourOut(double v) {
  if (!(realVolume > 0) || capLocked() || Ameter::shaking >= 2) return;
  if (filterLocked()) v = filterSpeed();
  if (realVolume - v <= 0 && v > 20) {
    if (realVolume > 5 && realVolume < 50) SoundBot::play("Au_Pour_fast", 0.6);
    else if (realVolume > 50 && realVolume < 100) SoundBot::play("Au_Pour_fast_large", 0.8);
    else if (realVolume > 100) SoundBot::play("Au_Pour_fast_small", 0.8);
  }
  // Only the first call of a pour opens it; the list is emptied before anything below is noted.
  if (!isPouring) {
    isPouring = true;
    pourTrafficRunning = true;
    takePourSnapshot();
    if (hooks.PourStart) hooks.PourStart();
    else VivUro::PourStart();
  }
  // What goes over the rim leaves the vessel: the ledger counts each entry's share.
  const ChemList before = chemList;
  std::vector<double> had;
  had.reserve(before.size());
  // Masses are taken before addVolume changes them. An entry going from 10 g to 9.2 g counts as
  // 0.8 g gone, and the copied list keeps the indices matched.
  for (auto& e : before) had.push_back(e->mass);
  crumbsCounted = true;
  addVolume(-v);
  crumbsCounted = false;
  for (size_t i = 0; i < before.size(); ++i) {
    const double gone = had[i] - before[i]->mass;
    notePoured(before[i], gone);
    if (lab && lab->ledger) lab->ledger->leave(before[i]->chem, gone);
  }
  SoundBot::stream("Au_Pour", v / 2);
}

void Liquid::pourStop() {
  if (hooks.pourStop) {
    hooks.pourStop();
    return;
  }
  // reposition calls this on every frame without overflow, so a repeated stop must do nothing.
  if (!isPouring) return;
  pourTrafficRunning = false;
  isPouring = false;
  sendPour();
  if (hooks.PourStop) hooks.PourStop();
  else VivUro::PourStop();
  SoundBot::streamStop("Au_Pour");
}

void Liquid::clearLiquid() {
  if (chemList.empty()) return;
  if (realVolume < 50) SoundBot::play("Au_Pour_fast", 0.6);
  else if (realVolume > 150) SoundBot::play("Au_Pour_fast_large", 0.8);
  else SoundBot::play("Au_Pour_fast_small", 0.8);
  takePourSnapshot();
  for (auto& e : chemList)
    if (e->Life) {
      // Booked before doClear, so the note and the ledger get the mass the entry still had.
      notePoured(e, e->mass);
      if (lab && lab->ledger) lab->ledger->leave(e->chem, e->mass);
      e->doClear();
    }
  sendPour();
  if (hooks.PourStop) hooks.PourStop();
  else VivUro::PourStop();
  // The list is emptied first, while the local copy keeps the entries alive until their back
  // pointers are cleared.
  ChemList gone;
  gone.swap(chemList);
  for (auto& e : gone) e->liquid = nullptr;
}

void Liquid::takePourSnapshot() { pourTrafficList.clear(); }

void Liquid::notePoured(const LiquidMassPtr& e, double grams) {
  if (!e || !e->chem || !(grams > 0)) return;
  for (auto& p : pourTrafficList)
    if (p.entry.lock() == e) {
      // Mean weighted by mass, worked out before grams grows: 2 g at 20 and 1 g at 50 give 30.
      p.temp = (p.temp * p.grams + e->temp * grams) / (p.grams + grams);
      p.grams += grams;
      return;
    }
  // The substance and temperature are kept beside the weak entry, so the report can still name it
  // after the entry is gone.
  pourTrafficList.push_back({e, e->chem, grams, e->temp});
}

// Every entry in the vessel with what it lost over the rim since the last report, then
// the entries that went over whole: what left is what the partner receives.
std::string Liquid::pourReport(double clockMs) const {
  // Three lists in the same order, each value followed by "_", joined by "^" and ended by the
  // clock. Entries A and B give the keys "A_B_".
  std::string amounts, keys, temps;
  auto item = [&](const Chem* c, double grams, double temp) {
    amounts += VivUro::numberText(grams) + "_";
    keys += c->CName + "_";
    temps += VivUro::numberText(temp) + "_";
  };
  for (auto& e : chemList) {
    double grams = 0, temp = e->temp;
    for (auto& p : pourTrafficList)
      if (p.entry.lock() == e) grams = p.grams, temp = p.temp;
    item(e->chem, grams, temp);
  }
  for (auto& p : pourTrafficList) {
    auto e = p.entry.lock();
    // Entries still in the vessel were listed above; repeating them would count their loss twice.
    if (!e || std::find(chemList.begin(), chemList.end(), e) == chemList.end()) item(p.chem, p.grams, p.temp);
  }
  return amounts + "^" + keys + "^" + temps + "^" + VivUro::numberText(clockMs);
}

void Liquid::sendPour() {
  std::string report = pourReport(VivUro::now());
  if (hooks.Pour) hooks.Pour(report);
  else VivUro::Pour(report);
}

void Liquid::pourTraffic() {
  if (!pourTrafficRunning) return;
  // A report goes out on every call after pourTrafficGreen quiet ones. Clearing the list
  // afterwards makes each report hold only the loss since the previous one.
  if (++pourTrafficLight > pourTrafficGreen) {
    pourTrafficLight = 0;
    sendPour();
    takePourSnapshot();
  }
}

void Liquid::StartPourIn() {
  auto* p = dynamic_cast<PourIn*>(LiquidPourIn.get());
  // Frame 1 is the idle state, so a stream already running is not restarted.
  if (!p || p->currentFrame() != 1) return;
  SoundBot::stream("Au_PourIn", 0.5);
  p->color = dropColor();
  p->streamAlpha = std::max(0.35, dropAlpha());
  p->gotoAndPlay(2);
  PourIning = true;
}

void Liquid::StopPourIn() {
  if (hooks.StopPourIn) {
    hooks.StopPourIn();
    return;
  }
  auto* p = dynamic_cast<PourIn*>(LiquidPourIn.get());
  if (!p || p->currentFrame() == 1) return;
  SoundBot::streamStop("Au_PourIn");
  // Plays the ending from kTail; drawPourin stops adding drops at once.
  p->gotoAndPlay(PourIn::kTail);
  PourIning = false;
}

void Liquid::drawPourin() {
  if (!PourIning) return;
  // Keep the streamed sound alive while the stream runs.
  SoundBot::stream("Au_PourIn", 0.5);
  // About one frame in five disturbs the surface, with bubbles and waves starting between 45 and
  // 55 percent of the width.
  if (!(Random::next() < 0.2)) return;
  const double W = Window::W, sy = Window::H - liquidY;
  createDrop(W / 2, sy, 2);
  addBubble(Window::getWidth(45 + Random::next() * 10), sy + Random::next() * 30, 2);
  startSpread(Window::getWidth(45 + Random::next() * 10), Window::getWidth(Random::next() * 4));
}

}  // namespace mixora
