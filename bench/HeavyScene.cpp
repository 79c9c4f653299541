#include "HeavyScene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/main.h"
#include "chem/Database.h"
#include "chem/Reaction.h"
#include "engine/Random.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/LumpRegistry.h"
#include "matter/Mass.h"
#include "matter/Smoke.h"
#include "ui/InfoBox.h"

namespace mixora::bench {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Solids that neither dissolve nor react with water or the veil's gas.
const char* const kInert[] = {"SiO2", "Cu", "C", "S", "Fe2O3", "CuO", "MnO2", "BaSO4"};
// The play scene's assortment: inert, soluble, and the two that precipitate together.
const char* const kAssorted[] = {"SiO2", "NaCl", "C", "CuSO4", "S", "KMnO4", "Fe2O3", "BaCl2",
                                 "Na2SO4", "CaCO3", "MnO2", "Zn"};
const char* const kSoluble[] = {"BaCl2", "Na2SO4", "CuSO4", "NaCl"};

std::vector<std::string> sortedReactions() {
  std::vector<std::string> keys;
  for (auto& [k, r] : Database::ReactionPool()) keys.push_back(k);
  std::sort(keys.begin(), keys.end());
  return keys;
}
}  // namespace

const char* motionName(Motion m) {
  switch (m) {
    case Motion::Still: return "still";
    case Motion::Tilted: return "tilted";
    case Motion::Swept: return "swept";
    case Motion::Shaken: return "shaken";
  }
  return "?";
}

HeavyApp::HeavyApp(const HeavyScene& s) : s_(s) {
  storage_ = (std::filesystem::temp_directory_path() /
              ("mixora-bench-heavy-" + std::to_string(s.width) + ".txt"))
                 .string();
  std::ofstream(storage_) << "mixora-storage 1\nBegin=1\n";
  headless::Options o;
  o.width = s.width, o.height = s.height;
  o.storage = storage_;
  o.render = true;
  app_ = std::make_unique<headless::HeadlessApp>(o);
  app_->frames(120);  // the logo has played out and the tables are in
  if (s.kind == HeavyScene::Kind::Play) buildPlay();
  else buildBench();
  // The motion runs a second before anything is measured: the liquid has found its
  // slant, the lumps have slid, the shaking has stirred.
  for (int i = 0; i < 45; ++i) frame();
}

void HeavyApp::buildBench() {
  auto& l = *main::instance->lab.MainLiquid;
  l.addVolume(120, Database::GetChem("H2O"));
  l.addVolume(30, Database::GetChem("Blue"));
  app_->frames(30);

  // The flame is struck by a quick swipe above the liquid and held there.
  if (s_.flame) {
    app_->press(s_.width * 0.5, s_.height * 0.25);
    app_->move(s_.width * 0.25, s_.height * 0.13);
  }
  if (s_.veil) main::instance->lab.MainGas->addGas(Database::GetChem("NO2"), 10);

  // Lumps dropped over the width in rows; they sink to the floor.
  for (int i = 0; i < s_.lumps; ++i) {
    double x = s_.width * (0.06 + 0.88 * ((i * 37) % 100) / 100.0);
    double y = s_.height * (0.72 + 0.2 * ((i * 53) % 100) / 100.0);
    main::instance->lab.lumps->produceMass(Database::GetChem(kInert[i % std::size(kInert)]), x, y, 1.5);
    if (i % 10 == 9) app_->frames(1);
  }

  // Equations of a few reactions, as a busy experiment leaves them.
  if (main::instance->lab.MainInfoBox && s_.equations > 0) {
    auto keys = sortedReactions();
    for (int i = 0; i < s_.equations && i < static_cast<int>(keys.size()); ++i)
      main::instance->lab.MainInfoBox->showReaction(Database::ReactionPool().at(keys[i * 7 % keys.size()]));
  }
  topUp();
  app_->frames(60);  // lumps settle, puffs fade in, bubbles spread out
  topUp();
  app_->frames(1);
}

void HeavyApp::buildPlay() {
  auto& l = *main::instance->lab.MainLiquid;
  l.addVolume(260, Database::GetChem("H2O"), 99);
  l.addVolume(40, Database::GetChem("HNO3"));
  app_->frames(30);
  if (s_.flame) {
    app_->press(s_.width * 0.5, s_.height * 0.25);
    app_->move(s_.width * 0.25, s_.height * 0.13);
  }
  // Copper in the acid, then the assortment over the width.
  for (int i = 0; i < 4; ++i)
    main::instance->lab.lumps->produceMass(Database::GetChem("Cu"), s_.width * (0.2 + 0.2 * i), s_.height * 0.8, 2);
  for (int i = 0; i < s_.lumps - 4; ++i) {
    double x = s_.width * (0.06 + 0.88 * ((i * 37) % 100) / 100.0);
    double y = s_.height * (0.6 + 0.3 * ((i * 53) % 100) / 100.0);
    main::instance->lab.lumps->produceMass(Database::GetChem(kAssorted[i % std::size(kAssorted)]), x, y, 1.5);
    if (i % 10 == 9) app_->frames(1);
  }
  if (main::instance->lab.MainInfoBox && s_.equations > 0) {
    auto keys = sortedReactions();
    for (int i = 0; i < s_.equations && i < static_cast<int>(keys.size()); ++i)
      main::instance->lab.MainInfoBox->showReaction(Database::ReactionPool().at(keys[i * 11 % keys.size()]));
  }
  topUp();
  app_->frames(90);
  topUp();
  app_->frames(1);
}

HeavyApp::~HeavyApp() {
  app_.reset();
  std::filesystem::remove(storage_);
}

void HeavyApp::topUp() {
  auto& l = *main::instance->lab.MainLiquid;
  const double W = s_.width, H = s_.height;
  if (s_.kind == HeavyScene::Kind::Bench) {
    while (l.bubbleTotal < s_.bubbles) l.createBubble(0, 0, 10);
    auto owner = std::static_pointer_cast<Liquid>(l.shared_from_this());
    while (l.smokeNumber < s_.puffs)
      if (!Smoke::make(owner, *l.SmokePlace, 0, -100, 0.15)) break;
    if (s_.solids && l.realVolume > 0) {
      // As many hazes as the liquid keeps, clouds rising from dissolving lumps every
      // frame and sinking ones every fourth, where the lumps lie.
      const Chem* prec = Database::GetChem("BaSO4");
      const Chem* sol = Database::GetChem("CuSO4");
      const double floor = H * 0.95;
      while (l.turbidNumber < Liquid::kMaxTurbid) {
        unsigned was = l.turbidNumber;
        l.addTurbidity(W * engine::Random::next(), floor, prec);
        if (l.turbidNumber == was) break;
      }
      l.addSolution(W * (0.1 + 0.8 * engine::Random::next()), floor, sol, 60, 1, 1);
      if (frame_ % 4 == 0) l.addSolution(W * (0.1 + 0.8 * engine::Random::next()), H * 0.85, prec, 40, 1, 1, true);
    }
  } else if (s_.solids && frame_ % 90 == 0) {
    // Fresh soluble lumps now and then, so dissolving and precipitating go on.
    int alive = livingLumps();
    for (int i = 0; i < 4 && alive < s_.lumps; ++i, ++alive) {
      const char* c = kSoluble[(frame_ / 90 + i) % std::size(kSoluble)];
      main::instance->lab.lumps->produceMass(Database::GetChem(c), W * (0.2 + 0.2 * i), H * 0.55, 1.5);
    }
  }
}

void HeavyApp::accel(double x, double y) {
  std::ostringstream line, out;
  line << "accel " << x << ' ' << y << " 0";
  app_->command(line.str(), out);
}

void HeavyApp::move() {
  const double deg = kPi / 180;
  switch (s_.motion) {
    case Motion::Still: accel(0, 1); break;
    case Motion::Tilted: accel(std::sin(30 * deg), std::cos(30 * deg)); break;
    case Motion::Swept: {
      // Back and forth through ±35° every two seconds.
      double a = 35 * deg * std::sin(2 * kPi * frame_ / 90.0);
      accel(std::sin(a), std::cos(a));
      break;
    }
    case Motion::Shaken: {
      // The accelerometer is read every 50 ms; each reading swings past the shake
      // threshold, alternating sides, as the headless `shake` does.
      double s = (frame_ * 1000 / 45 / 50) % 2 ? -1.2 : 1.2;
      accel(s, 1);
      break;
    }
  }
}

void HeavyApp::frame() {
  topUp();
  move();
  app_->frames(1);
  ++frame_;
}

int HeavyApp::livingLumps() const {
  int n = 0;
  for (auto& [k, m] : main::instance->lab.lumps->MassLib)
    if (m && m->Life) ++n;
  return n;
}

}  // namespace mixora::bench
