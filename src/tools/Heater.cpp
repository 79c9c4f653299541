#include "tools/Heater.h"

#include <utility>

#include "app/Window.h"
#include "lab/Lab.h"
#include "chem/Chem.h"
#include "art/tools/heat/HeatArt.h"
#include "matter/effects/ScriptedClips.h"
#include "sound/SoundBot.h"

namespace mixora {

namespace {
// First row whose letters occur in the formula wins, so the order matters.
// Potassium burns lilac (the table of reactions gives its flame in water the same colour).
const std::pair<const char*, uint32_t> kFlameColors[] = {
    {"Al", 0xFFFFFF}, {"Ba", 0x00CC33}, {"Be", 0xFFFFFF}, {"Ca", 0xCD3900}, {"Cu", 0x00D7AA},
    {"Fe", 0xCD9600}, {"Hg", 0xFF0000}, {"K", 0xC080FF},  {"Li", 0xDA0070}, {"Mn", 0xAEDC00},
    {"Na", 0xFFFF00}, {"Pb", 0x00B7F6}, {"Zn", 0x00F9FF}};
}  // namespace

Heater::Heater()
    : Node("Heater"),
      dotPictures_(std::make_shared<engine::SharedPictures>()),
      outerPictures_(std::make_shared<engine::SharedPictures>()),
      burstPictures_(std::make_shared<engine::SharedPictures>()) {
  mouseEnabled = mouseChildren = false;
  blend = platform::Blend::Screen;
  movHeater = engine::make<engine::Clip>(2);
  movHeater->name = "movHeater";
  movHeater->mouseEnabled = movHeater->mouseChildren = false;
  movHeater->gotoAndStop(1);
  addChild(movHeater);
}

std::optional<uint32_t> Heater::flameColor(const std::string& cname) {
  for (auto& [letters, color] : kFlameColors)
    if (cname.find(letters) != std::string::npos) return color;
  return std::nullopt;
}

void Heater::colorFor(const std::string* cname) {
  auto c = cname ? flameColor(*cname) : std::nullopt;
  tint = c ? platform::Tint{*c, 0.9} : platform::Tint{};
}

void Heater::Start() {
  movHeater->gotoAndStop(2);
  light();
  SoundBot::play("Au_Light", 1);
  isOpen = true;
  step_.start(std::static_pointer_cast<Heater>(shared_from_this()), &Heater::step);
}

// The pieces of the lit flame: a warm halo, the outer tongues, the dots that keep
// leaving the finger, and the flash of striking.
void Heater::light() {
  movHeater->removeChildren();
  outer_.clear();
  engine::Point p = effects::pointer();
  glow_ = art::tools::makeFlameGlow(Window::getHeight(8));
  glow_->x = p.x;
  glow_->y = p.y - Window::getHeight(2.5);
  movHeater->addChild(glow_);
  // The pieces come in a finger's size; the flame of a struck match is larger.
  auto place = [&](const engine::NodePtr& n, double dy, double grow,
                   const std::shared_ptr<engine::SharedPictures>& pictures) {
    n->sharedPictures = pictures;
    n->x = p.x;
    n->y = p.y + dy;
    n->scaleX *= grow;
    n->scaleY *= grow;
    movHeater->addChild(n);
  };
  for (int i = 0; i < kOuterDots; ++i) {
    auto d = engine::make<effects::FlameDotOuter>();
    place(d, -35, 2.6, outerPictures_);
    outer_.push_back(d);
  }
  for (int i = 0; i < kDots; ++i) place(engine::make<effects::FlameDot>(), 0, 2.1, dotPictures_);
  place(engine::make<effects::FlameDotBurst>(), -35, 3.2, burstPictures_);
}

engine::Rect Heater::flameNow() const {
  const engine::Point p = effects::pointer();
  const double w = Window::getHeight(4), up = Window::getHeight(5), down = Window::getHeight(1);
  return {p.x - w / 2, p.y - up, w, up + down};
}

void Heater::step() {
  engine::Point p = effects::pointer();
  if (glow_) {
    // The halo trails the finger a little, like the dots do.
    glow_->x += (p.x - glow_->x) * 0.35;
    glow_->y += (p.y - Window::getHeight(2.5) - glow_->y) * 0.35;
  }
  for (auto& d : outer_)
    if (!d->isPlaying()) d->gotoAndPlay(1);
  SoundBot::stream("Au_Burn_small", 0.35);
  if (lab && !lab->Running) return;
  if (shell.light) shell.light();
  const Chem* heated = shell.heatMass ? shell.heatMass(HEAT, flameNow()) : nullptr;
  colorFor(heated ? &heated->CName : nullptr);
  if (shell.heatLiquid) shell.heatLiquid(HEAT);
  if (shell.heatGas) shell.heatGas(HEAT);
}

void Heater::end() {
  movHeater->gotoAndStop(1);
  movHeater->removeChildren();
  outer_.clear();
  glow_ = nullptr;
  tint = {};
  isOpen = false;
  step_.stop();
  SoundBot::streamStop("Au_Burn_small");
}

}  // namespace mixora
