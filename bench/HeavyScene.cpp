#include "HeavyScene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/main.h"
#include "matter/LumpRegistry.h"
#include "chem/Database.h"
#include "chem/Reaction.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/Mass.h"
#include "matter/Smoke.h"
#include "ui/InfoBox.h"

namespace mixora::bench {

namespace {
// Solids that neither dissolve nor react with water or the veil's gas.
const char* const kInert[] = {"SiO2", "Cu", "C", "S", "Fe2O3", "CuO", "MnO2", "BaSO4"};
}  // namespace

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

  auto& l = *main::instance->lab.MainLiquid;
  l.addVolume(120, Database::GetChem("H2O"));
  l.addVolume(30, Database::GetChem("Blue"));
  app_->frames(30);

  // The flame is struck by a quick swipe above the liquid and held there.
  if (s.flame) {
    app_->press(s.width * 0.5, s.height * 0.25);
    app_->move(s.width * 0.25, s.height * 0.13);
  }
  if (s.veil) main::instance->lab.MainGas->addGas(Database::GetChem("NO2"), 10);

  // Lumps dropped over the width in rows; they sink to the floor.
  for (int i = 0; i < s.lumps; ++i) {
    double x = s.width * (0.06 + 0.88 * ((i * 37) % 100) / 100.0);
    double y = s.height * (0.72 + 0.2 * ((i * 53) % 100) / 100.0);
    main::instance->lab.lumps->produceMass(Database::GetChem(kInert[i % std::size(kInert)]), x, y, 1.5);
    if (i % 10 == 9) app_->frames(1);
  }

  // Equations of a few reactions, as a busy experiment leaves them.
  if (main::instance->lab.MainInfoBox && s.equations > 0) {
    std::vector<std::string> keys;
    for (auto& [k, r] : Database::ReactionPool()) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    for (int i = 0; i < s.equations && i < static_cast<int>(keys.size()); ++i)
      main::instance->lab.MainInfoBox->showReaction(Database::ReactionPool().at(keys[i * 7 % keys.size()]));
  }
  topUp();
  app_->frames(60);  // lumps settle, puffs fade in, bubbles spread out
  topUp();
  app_->frames(1);
}

HeavyApp::~HeavyApp() {
  app_.reset();
  std::filesystem::remove(storage_);
}

void HeavyApp::topUp() {
  auto& l = *main::instance->lab.MainLiquid;
  while (l.bubbleTotal < s_.bubbles) l.createBubble(0, 0, 10);
  auto owner = std::static_pointer_cast<Liquid>(l.shared_from_this());
  while (l.smokeNumber < s_.puffs)
    if (!Smoke::make(owner, *l.SmokePlace, 0, -100, 0.15)) break;
}

void HeavyApp::frame() {
  topUp();
  app_->frames(1);
}

int HeavyApp::livingLumps() const {
  int n = 0;
  for (auto& [k, m] : main::instance->lab.lumps->MassLib)
    if (m && m->Life) ++n;
  return n;
}

}  // namespace mixora::bench
