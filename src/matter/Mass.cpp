#include "matter/Mass.h"

#include <algorithm>
#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "chem/Ledger.h"
#include "lab/Lab.h"
#include "matter/LumpRegistry.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "device/Ameter.h"
#include "engine/Random.h"
#include "engine/Stage.h"
#include "engine/Tween.h"
#include "link/VivUro.h"
#include "liquid/Liquid.h"
#include "matter/Effect.h"
#include "matter/Material.h"
#include "matter/Reacter.h"
#include "matter/Skater.h"
#include "matter/Solid.h"
#include "matter/Soluter.h"
#include "sound/SoundBot.h"
#include "tools/Blender.h"
#include "ui/Selector.h"
#include "ui/Reagent.h"

namespace mixora {

Liquid* Mass::liquid() const { return lab ? lab->MainLiquid.get() : nullptr; }

using engine::Ease;
using engine::Tween;

namespace {
constexpr double kDeg = 180.0 / M_PI;
double minMass() { return Macro::MIN_MASS * Window::getDev(); }
}  // namespace

Mass::Mass() : Div("Mass") {
  // A share of the liquid's depth, from -0.1 to 0.1, added to the drawn height so that lumps do
  // not all lie on one line.
  deep = engine::Random::next() * 0.2 - 0.1;
  ques = engine::make<Material>();
  ques->name = "ques";
  que0 = engine::make<Material>();
  que0->name = "que0";
  que1 = engine::make<Material>();
  que1->name = "que1";
  qMask = engine::make<engine::Node>("qMask");
  auto m = engine::make<engine::Node>("Mask");
  // A unit square standing on its reference point: scaled to size, its lower edge is the surface.
  m->graphics.beginFill(0xFFFFFF, 1);
  m->graphics.drawRect(-0.5, -1, 1, 1);
  m->graphics.endFill();
  qMask->addChild(m);
  maskShape_ = m;
  qMask->visible = false;
  // The order is the stacking: shadow lowest, then the dimmed whole lump, the clear part above the
  // surface, and the flame on top.
  addChild(ques);
  addChild(que0);
  addChild(que1);
  addChild(qMask);
  movEffect = engine::make<Effect>();
  addChild(movEffect);
  mouseChildren = false;
  // A lump at rest is one copied picture: shadow, lump and its part above the surface.
  cacheWhenStill = true;
}

Mass::~Mass() {
  step_.stop();
  body.reset();
}

double Mass::getMass() const { return body ? body->GetMass() : 0; }

double Mass::getVolume() const {
  return chem && chem->Density1 > 0 ? getMass() / chem->Density1 : 0;
}

void Mass::tintPictures() {
  que0->tint(chem, 0.6);
  que1->tint(chem, 0.6);
  ques->semiCopy(*que0);
  // The shadow is the lump's outline on the dark floor, in its own colour, dim.
  ques->ImageColor->engine::Node::tint = {chem ? chem->getColor(25) : 0x808080, 0.8};
}

// Size follows the square root because the body is a flat square: amount 16 at density 4 gives 60,
// and four times the amount only doubles it. Without a substance, density or amount the size is 0.
double Mass::sizeFor(const Chem* c, double amount) {
  return c && c->Density1 > 0 && amount > 0 ? 30 * std::sqrt(amount / c->Density1) : 0;
}

// Width and pictures shrink by the same factor, so what is seen stays in proportion to the body.
void Mass::shrinkTo(double k) {
  uw *= k;
  for (Material* m : {que0.get(), que1.get(), ques.get()}) m->changeSize(m->imageHeight() * k);
}

void Mass::produceForm(const Chem* c, double amount) {
  chem = c;
  uw = sizeFor(c, amount);
  reagentName = c ? c->CName : "";
  que0->Set(c, uw, 0);
  que1->Copy(*que0);
  tintPictures();
  init(true);
}

void Mass::copyForm(const Reagent& tile, bool morph) {
  chem = tile.chem;
  reagentName = chem ? chem->CName : "";
  if (tile.que0) {
    if (morph) que0->CopyMorph(*tile.que0);
    else que0->Copy(*tile.que0);
    // The tile's picture as it stands on the screen, unturned.
    const auto& img = *tile.que0->ImageColor;
    uw = img.contentBounds().w * std::fabs(img.scaleX) * std::fabs(tile.que0->scaleX) * std::fabs(tile.scaleX);
  }
  que1->Copy(*que0);
  tintPictures();
  init(true);
}

void Mass::breakFormMass(const Mass& parent, double p) {
  chem = parent.chem;
  reagentName = parent.reagentName;
  temp = parent.temp;
  isUnderWater = parent.isUnderWater;
  // A piece of a burning lump joins the parent's flame where it loops.
  Reacting = parent.Reacting;
  if (parent.movEffect && !parent.movEffect->idle()) {
    movEffect->gotoAndPlay(Reacter::getStartFrame(parent));
    // ...with the parent's flame as it looked: its size, colour, opacity and place.
    movEffect->setScale(parent.movEffect->scaleX);
    movEffect->tint = parent.movEffect->tint;
    movEffect->alpha = parent.movEffect->alpha;
    movEffect->y = parent.movEffect->y;
  }
  que0->Copy(*parent.que0);
  que0->changeSize(parent.que0->imageHeight() * p);
  uw = parent.uw * p;
  que1->Copy(*que0);
  tintPictures();
  init(true);
}

// Takes the same three values that leaveTop hands over: name, width and temperature.
void Mass::transferMass(const std::string& name, double size, double t) {
  chem = Database::GetChem(name);
  reagentName = name;
  que0->Set(chem, size, 0);
  uw = size;
  temp = t;
  que1->Copy(*que0);
  tintPictures();
  init(true);
}

void Mass::init(bool spin) {
  Life = true;
  if (!world && lab) world = lab->MainSolid.get();
  auto self = std::static_pointer_cast<Mass>(shared_from_this());
  step_.start(self, &Mass::update);
  // A tap selects the lump for the readout.
  on(engine::PointerType::Click, [w = std::weak_ptr<Mass>(self)](engine::PointerEvent&) {
    auto m = w.lock();
    if (m && m->Life && m->lab && m->lab->ReagentSelector) m->lab->ReagentSelector->Select(true, m);
  });
  if (world && chem) {
    // Every way a lump is made ends here: the body and the pictures keep to what the
    // physics world takes. A size that is no body leaves none, and the first update ends
    // the lump.
    const double want = 0.7 * uw;
    const double side = Solid::fitSide(want);
    if (side > 0 && side < want) shrinkTo(side / want);
    if (side > 0)
      body = world->AddSolid(x, y, que0->ImageColor->rotation / kDeg, chem->Density1, side, side, "box",
                             chem->friction, chem->restitution, reinterpret_cast<uintptr_t>(this));
    if (body && spin) body->SetAngularVelocity(static_cast<float>(engine::Random::next() * 2 - 1));
  }
  alpha = 0;
  Tween::to(self, &alpha, 0, 1, 0.2, Ease::QuadOut);
}

// While dragged the lump leads and the body follows: update reads the pointer and updatePosition
// moves the switched-off body there.
void Mass::beginDrag() {
  isDragging = true;
  if (body) body->SetEnabled(false);
}

void Mass::endDrag() {
  isDragging = false;
  if (body) body->SetEnabled(true);
}

void Mass::addThermal(double n) { addThermal(n, Macro::MAX_TEMP_CHANGE); }

void Mass::addThermal(double n, double most) {
  if (n == 0 || !chem) return;
  const double m = getMass();
  double dt = n * 1000 / chem->KH / m;
  if (std::isnan(dt)) return;
  temp += std::clamp(dt, -most, most);
}

std::shared_ptr<Mass> Mass::Split(int count, double fraction, bool isFraction) {
  auto self = std::static_pointer_cast<Mass>(shared_from_this());
  if (!isFraction) {
    const double m = getMass();
    fraction = m > 0 ? fraction / m : 0;
  }
  if (fraction <= 0 || count <= 0) {
    Destroy();
    return self;
  }
  auto last = lab && lab->lumps ? lab->lumps->breakMass(*this, count, fraction) : nullptr;
  if (isHook && last) {
    dishook();
    if (lab && lab->ReagentSelector) lab->ReagentSelector->setObj(last);
    else last->hook();
  }
  return last;
}

void Mass::Prep() {
  auto self = std::static_pointer_cast<Mass>(shared_from_this());
  // The fresh precipitate's own fade replaces the ordinary fade-in.
  Tween::stopAllOf(&alpha);
  alpha = 0;
  // A precipitated compound is a floc of fine grains in its own colour, not a crystal;
  // it clouds the liquid before it settles.
  if (que0->ImageColor->currentFrame() <= Material::kCompoundFrames) {
    que0->ImageColor->gotoAndStop(Material::kPrecipitate);
    // A loose floc looks larger than the grains' packed volume the body stands for.
    que0->changeSize(que0->imageHeight() * 1.6);
    que1->Copy(*que0);
    tintPictures();
    que0->tint(chem, 0.85);
    que1->tint(chem, 0.85);
  }
  if (Liquid* l = liquid()) l->addTurbidity(x, y, chem);
  auto settling = std::make_shared<bool>(true);
  std::weak_ptr<Mass> weak = self;
  Tween::to(self, &alpha, 0, 1, std::min(getMass() * 10, 5.0), Ease::QuadOut, {}, [weak, settling](double) {
    auto m = weak.lock();
    if (!m || !*settling) return;
    if (Liquid* l = m->liquid()) {
      const int n = static_cast<int>(std::floor(engine::Random::next() * 3 + 0.5)) + 1;
      l->addSolution(m->x, m->y, m->chem, m->que0->imageHeight(), m->alpha, n, true);
    }
    if (m->body && m->body->GetLinearVelocity().Length() < 10) *settling = false;
  });
}

void Mass::dropBody() {
  if (body && world && !body->gone()) world->DestroyBody(*body);
  body.reset();
}

void Mass::Remove() {
  if (!Life) return;
  Life = false;
  dropBody();
  // With the step stopped and the body gone, the lump fades where it is.
  step_.stop();
  auto self = std::static_pointer_cast<Mass>(shared_from_this());
  std::weak_ptr<Mass> weak = self;
  Tween::to(self, &alpha, alpha, 0, 0.2, Ease::QuadOut, [weak] {
    if (auto m = weak.lock()) m->Destroy();
  });
}

void Mass::SlowRemove() {
  if (!Life) return;
  Life = false;
  auto self = std::static_pointer_cast<Mass>(shared_from_this());
  std::weak_ptr<Mass> weak = self;
  const double m = getMass();
  const double blending = lab && lab->MainBlender ? std::max(lab->MainBlender->blending, 1e-6) : 1;
  Tween::stopAllOf(&alpha);
  auto fade = std::make_shared<std::weak_ptr<Tween>>();
  auto done = std::make_shared<bool>(false);
  auto finish = [weak, done] {
    if (*done) return;
    *done = true;
    if (auto l = weak.lock()) l->Destroy();
  };
  *fade = Tween::to(
      self, &alpha, alpha, 0, m / blending, Ease::QuadOut, finish, [weak, fade, finish, m](double a) {
        auto l = weak.lock();
        if (!l) return;
        // Shaken hard, what is left goes at once.
        if (Ameter::shaking > 5) {
          if (auto t = fade->lock()) t->stop();
          finish();
          return;
        }
        if (Liquid* liq = l->liquid()) {
          const double w = l->que0->imageHeight();
          liq->addBubble(l->x + 0.8 * (engine::Random::next() - 0.5) * w, l->y, std::ceil(2 * a + 1));
          const double clouds = std::round(m / 5);
          if (clouds > 0) liq->addSolution(l->x, l->y, l->chem, w, a, clouds);
        }
      });
}

void Mass::Destroy() {
  auto keep = shared_from_this();
  Life = false;
  dropBody();
  step_.stop();
  removeFromParent();
  if (lab && lab->lumps) lab->lumps->removeMass(this);
}

void Mass::update() {
  auto keep = shared_from_this();  // Destroy may drop the last owner
  if (isDragging && Window::stage) {
    x = Window::stage->pointerX();
    y = Window::stage->pointerY();
  }
  if (lab && !lab->Running) return;
  Reacter::DetectSingleMassReaction(*this);
  if (Life && (!body || body->gone() || getMass() <= minMass())) {
    // Too small to stay a lump: grains carried in the liquid, or a residue on the floor.
    Liquid* l = liquid();
    if (l && chem && body && !body->gone()) l->addSuspended(getMass(), chem, temp);
    Destroy();
    return;
  }
  updateMask();
  updatePosition();
  if (!parent()) return;  // left the vessel
  if (Life) liquidContact();
  if (!parent()) return;
  updateTemp();
  if (!parent()) return;
  updateShadow();
}

void Mass::updateMask() {
  const Liquid* l = liquid();
  const bool antiG = world && world->antiG == -1;
  if (!l || l->realVolume <= 0 || antiG) {
    que1->mask = nullptr;
    que0->alpha = 1;
    return;
  }
  que1->mask = qMask;
  const double ds = l->getDepthScale();
  const double k = std::max(std::min(6 * ds, 1.0), 1e-3);
  const double h = 1.1 * que0->imageHeight();
  auto& m = maskShape_;
  m->scaleY = h;
  m->scaleX = h / k;
  // Seen through the liquid: dimmer the more opaque it is, yet never lost in clear water.
  que0->alpha = std::clamp(1 - 0.8 * l->getBelowAlpha(), 0.3, 0.85);
  qMask->y = std::min(l->getSubmerged(x, y - l->depth * deep), que0->imageHeight() / 2);
  qMask->x = 0;
  qMask->rotation = l->angle * kDeg;  // clockwise on screen, as the surface
}

void Mass::updatePosition() {
  if (!body) return;
  if (isDragging) {
    body->SetTransform(b2Vec2(static_cast<float>(Solid::toWorld(x)), static_cast<float>(Solid::toWorld(y))),
                       body->GetAngle());
  } else {
    const b2Vec2 p = body->GetPosition();
    const double depth = liquid() ? liquid()->depth : 0;
    x = Solid::toPixels(p.x);
    y = Solid::toPixels(p.y) + depth * deep;
    que0->changeRotation(body->GetAngle() * kDeg);
    que1->changeRotation(body->GetAngle() * kDeg);
  }
  // Out over the rim, or off the screen by more than its own size: gone from the lab.
  if (y <= -100) leaveTop();
  else if (y > Window::getHeight(110) || x < -uw || x > Window::getWidth() + uw) leaveLab();
}

void Mass::leaveTop() {
  if (std::fabs(Ameter::angle) > M_PI / 2) {
    VivUro::Transfer(reagentName, Reagent::number(uw), Reagent::number(temp));
  }
  SoundBot::play(chem && chem->Type == "Solid" ? "Au_Fall_metal" : "Au_Fall_nonmetal", 0.04,
                SoundBot::panAt(x, Window::W));
  leaveLab();
}

void Mass::leaveLab() {
  if (Life && lab && lab->ledger) lab->ledger->leave(chem, getMass());
  Destroy();
}

void Mass::liquidContact() {
  Liquid* l = liquid();
  speed = body ? body->GetLinearVelocity().Length() : 0;
  const bool inside = l && l->realVolume > 0 && l->hitTestDrop(x, y);
  if (inside) {
    if (!isUnderWater) enterLiquid();
    stayInLiquid();
  } else {
    if (isUnderWater) {
      isUnderWater = false;
      if (body) body->SetEnabled(true);
    }
    outsideLiquid();
  }
}

void Mass::enterLiquid() {
  Liquid& l = *liquid();
  isUnderWater = true;
  if (speed > kSplashSpeed) l.addDropLiquid(x, y + 20, std::min((speed - kSplashSpeed) / 8, 5.0), 0);
  if (l.getAvgTemp() < temp - 10 && speed < kHissSpeed) {
    SoundBot::stream("Au_Steam_impact", 0.05);
    l.addBubble(x, y, 3);
  }
}

void Mass::stayInLiquid() {
  Liquid& l = *liquid();
  if (!isDragging) Reacter::DetectMassLiquidReaction(*this);
  if (!isDragging && chem) {
    if (chem->Solubility > 0) Soluter::SoluteSolid(l, *this);
    else if (chem->CName == "Au" || chem->CName == "Pt") Soluter::SoluteAquaRegia(l, *this);
  }
  auto entries = l.chemList;  // heat may end an entry
  for (auto& e : entries) {
    if (!e) continue;
    const double d = e->temp - temp;
    if (d == 0) continue;
    addThermal(0.05 * d);
    e->pullTowards(-0.05 * d, temp);
    if (d < -10) {
      const int n = static_cast<int>(std::fabs(std::ceil(d / 10)));
      l.addBubble(x + (engine::Random::next() * 20 - 10), y, n);
    }
  }
  if (body) body->SetEnabled(!l.isFrozen);
  Skater::step(*this, l);
}

void Mass::outsideLiquid() {
  if (Ameter::shaking2 > 5 && engine::Random::next() < 0.1) {
    SoundBot::play(engine::Random::next() < 0.5 ? "Au_Hit_metal" : "Au_Hit_nonmetal", 0.3,
                  SoundBot::panAt(x, Window::W));
    // Two pieces of half the lump each: a break keeps its mass.
    if (getMass() / 2 > minMass()) {
      Split(2, std::sqrt(2.0));
      return;
    }
  }
  double d = 25 - temp;
  if (d != 0) {
    d = std::max(d, -50.0);
    addThermal(0.005 * d);
  }
  Reacter::DetectMassGasReaction(*this);
}

void Mass::updateTemp() {
  if (!chem) return;
  if (temp >= chem->MP) {
    if (engine::Random::next() >= Macro::CHANCE * 0.1) return;
    temp = chem->MP;
    // Half a gram melts at a time and runs into the liquid as its melt, weighing what the
    // lump lost (iodine sublimes instead).
    const double m = getMass(), melt = std::min(0.5, m);
    Liquid* l = liquid();
    if (chem->CName != "I2" && l) l->addMeltVolume(melt, chem, chem->MP);
    else if (lab && lab->ledger) lab->ledger->leave(chem, melt);
    if (m <= 0.5) Destroy();
    else if (lab && lab->lumps) lab->lumps->breakMass(*this, 1, std::sqrt(1 - melt / m));
  } else if (temp < Macro::MIN_TEMP) {
    temp = Macro::MIN_TEMP;
  }
}

void Mass::updateShadow() {
  const Liquid* l = liquid();
  const double floorY = Window::getHeight(98);
  const double ds = l ? l->getDepthScale() : 0;
  const double belowAlpha = l ? l->getBelowAlpha() : 0;
  const auto& img = *que0->ImageColor;
  const double w0 = img.contentBounds().w * std::fabs(img.scaleX), h0 = que0->imageHeight();
  const double w = w0 * y / floorY;
  ques->y = floorY - y + h0 / 3;
  // The shadow is a flat copy of the picture, so its own size is the picture's.
  ques->scaleX = w0 > 0 ? w / w0 : 0;
  ques->scaleY = h0 > 0 ? ds * w * 3 / h0 : 0;
  ques->alpha = std::clamp((1 - belowAlpha) * (y - Window::getHeight(50)) / Window::getHeight(48), 0.0, 1.0);
}

}  // namespace mixora
