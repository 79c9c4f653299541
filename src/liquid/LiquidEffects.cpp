// The liquid's particles: splash drops, bubbles in and above it, smoke over it, clouds
// of substance, a poured reagent's stream, and the fumes of aqua regia.
#include <algorithm>
#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "device/PointTransform.h"
#include "engine/Random.h"
#include "liquid/AverageColor.h"
#include "liquid/Liquid.h"
#include "liquid/LiquidParticles.h"
#include "matter/Smoke.h"
#include "sound/SoundBot.h"

namespace mixora {

using engine::Random;

namespace {
constexpr double kDeg = 180 / 3.14159265358979323846;
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }
}  // namespace

// A liquid of zero opacity has no usable colour, so both getters switch together to white at 0.3;
// createDrop applies the same fallback.
uint32_t Liquid::dropColor() const { return colorAlpha > 0 ? color : 0xFFFFFF; }
double Liquid::dropAlpha() const { return colorAlpha > 0 ? colorAlpha : 0.3; }

void Liquid::createSmoke(double strength, double x, double y) {
  if (hooks.createSmoke) {
    hooks.createSmoke(strength, x, y);
    return;
  }
  if (!(Random::next() < strength * 0.02) || smokeNumber >= Smoke::MAX || !SmokePlace) return;
  double px = x != 0 ? x : Window::getWidth(Random::next() * 20 - 10);
  double py = y != 0 ? y : Window::getHeight(Random::next() * 10 - 10);
  // The puff raises the shared count and gives it back when it ends. Its look is made
  // by hand before it starts: steam white and dense enough to see, aqua regia's fumes
  // orange-yellow (nitrosyl chloride and chlorine).
  auto self = std::static_pointer_cast<Liquid>(shared_from_this());
  // Steam comes in wisps, two at a time where fumes come as one puff.
  const bool fumes = isAquaRegia();
  for (int k = 0; k < (fumes ? 1 : 2); ++k) {
    if (!Smoke::takePlace(*this)) return;
    auto p = engine::make<Smoke>();
    p->x = px;
    p->y = py;
    SmokePlace->addChild(p);
    if (fumes) {
      p->tintTo(0xE8A030, 0.8);
      p->gain = 3.5;
      p->rise = 0.2;
    } else {
      // Steam rises from the surface in thin wisps that thin out as they go; they
      // thicken towards the boil, while warm water only breathes a little.
      const double t = getAvgTemp();
      p->tintTo(0xF4F8FF, 0.5);
      p->gain = 6 * std::clamp(std::isfinite(t) ? (t - 25) / 70 : 0.0, 0.25, 1.0);
      p->size = 0.18 + 0.14 * Random::look();
      p->x = x != 0 ? x + Window::getWidth(8 * k) : Window::getWidth(Random::look() * 70 - 35);
      p->rise = 0.45;
    }
    p->init(strength, Smoke::giveBack(self));
  }
}

void Liquid::createDrop(double x, double y, double size, uint32_t colour, bool silent) {
  if (isFrozen || !DropPlace) return;
  if (!silent) {
    static const char* const kDrips[] = {"Au_Drip1", "Au_Drip2", "Au_Drip3", "Au_Drip4"};
    SoundBot::play(kDrips[std::min(3, static_cast<int>(Random::next() * 4))], size * 2,
                   SoundBot::panAt(x, Window::W));
  }
  uint32_t c = colour != 0 ? colour : color;
  double a = colorAlpha;
  // The white fallback also overrides a colour passed in by the caller.
  if (a == 0) c = 0xFFFFFF, a = 0.3;
  auto drop = std::make_shared<LiquidDrop>(c);
  drop->x = x - DropPlace->x;
  // With y pointing down, this keeps the drop from starting lower than half the surface's depth
  // below the layer's origin.
  drop->y = std::min(y - DropPlace->y, depth / 2);
  drop->alpha = a;
  drop->scaleX = Window::getWidth(6.5 + size / 5) / 100;
  drop->scaleY = drop->scaleX + Random::next() * (0.05 + size / 10);
  DropPlace->addChild(drop);
}

void Liquid::createBubble(double x, double y, double amount) {
  if (!BubblePlace) return;
  // Viscosity scales the number, so a frozen liquid (0) makes no bubbles. At 0.7 an amount of 1
  // gives 0.7, rounded to one bubble, while 0.7 gives 0.49 and none.
  double a = amount * visco;
  int n = roundHalfUp(a);
  auto self = std::static_pointer_cast<Liquid>(shared_from_this());
  // The limit of 200 is shared with boil and addBubble, so each of them must raise bubbleTotal for
  // every bubble it adds.
  for (int i = 0; i < n && bubbleTotal < 200; ++i) {
    auto b = std::make_shared<Bubble>(self);
    b->x = x != 0 ? x - BubblePlace->x + Window::getWidth(Random::next() * a / 2 - a / 4)
                  : Window::getWidth(Random::next() * 100 - 50);
    b->y = y != 0 ? y - BubblePlace->y + Window::getHeight(Random::next() * 4 - 2)
                  : Window::getHeight(Random::next() * 10);
    double s = 8 + Random::next() * 8;
    b->scaleX = b->scaleY = s / 100;
    b->alpha = 0.2 + Random::next() * 0.3;
    b->rotation = Random::next() * 30 - 15;
    b->yth = Random::next() * 20 - 5;
    ++bubbleTotal;
    BubblePlace->addChild(b);
  }
}

double Liquid::boilVigour() const {
  double v = 0;
  for (auto& e : chemList) {
    if (!e->Life || e->soluted || !e->chem || !(e->mass > 0)) continue;
    const double bp = e->chem->BP;
    if (!std::isfinite(bp) || bp > 5000) continue;
    v = std::max(v, std::clamp((e->temp - (bp - 6)) / 6, 0.0, 1.0));
  }
  return v;
}

void Liquid::boilSound() {
  const double v = boilVigour();
  if (v > 0) SoundBot::stream("Au_Boil", 0.035 + 0.05 * v);
  else SoundBot::streamStop("Au_Boil");
}

// Bubbles of a boil start on the floor, from a few spots where the glass is hottest,
// swell as they rise and break through the surface; below the boil they are few and
// small and collapse on the way up.
void Liquid::boil(int count) {
  if (!BubblePlace || isFrozen) return;
  auto self = std::static_pointer_cast<Liquid>(shared_from_this());
  const double v = boilVigour();
  static const double kSites[] = {0.09, 0.2, 0.31, 0.42, 0.5, 0.58, 0.69, 0.8, 0.91};
  const double floor = std::max(liquidY, 1.0);
  // A rolling boil makes many more; a simmer its few.
  const int n = count + static_cast<int>(std::round(v * v * 10));
  for (int i = 0; i < n && bubbleTotal < 200; ++i) {
    auto b = std::make_shared<Bubble>(self);
    const double site = kSites[static_cast<int>(Random::look() * 9) % 9];
    b->x = Window::getWidth(100 * site - 50 + (Random::look() - 0.5) * 3);
    const double s = Window::getHeight(0.3 + 0.35 * Random::look());
    b->y = floor - s * 0.6 - Window::getHeight(1.5);
    b->scaleX = b->scaleY = s / 100;
    b->alpha = 0.3 + Random::look() * 0.35;
    b->rotation = Random::look() * 30 - 15;
    b->yth = Random::look() * 6 - 3;
    // Faster and swelling near the boil; slow, shrinking and gone below it.
    b->ysp = Window::getHeight(0.15 + 0.5 * v);
    b->grow = v > 0.3 ? 0.015 + 0.03 * v : -0.02;
    b->xsp = (Random::look() - 0.5) * Window::getWidth(0.06);
    b->burst = v > 0.3;
    ++bubbleTotal;
    BubblePlace->addChild(b);
  }
  // The surface rolls where the big bubbles break it.
  if (v > 0.6 && Random::look() < 0.25 * v) startSpread(Random::look() * Window::W, 6 + 10 * v);
}

void Liquid::addBubble(double x, double y, double amount, bool lazy) {
  platform::Point c{liquidX, Window::H - liquidY};
  // The point turns about the surface centre, whose height above the floor is first converted to a
  // downward screen y. Bubbles inside the liquid turn against the tilt, those in the air layer
  // with it.
  platform::Point p = PointTransform::rotatePoint({x, y}, c, lazy ? angle : -angle);
  if (amount == 0) return;
  if (!lazy) {
    createBubble(p.x, p.y, amount);
    return;
  }
  if (!EffectPlaceUp) return;
  auto self = std::static_pointer_cast<Liquid>(shared_from_this());
  platform::Point local = EffectPlaceUp->globalToLocal(p);
  // Rounding up lets even a small amount show: 0.2 gives one bubble and 2.3 gives three.
  int n = static_cast<int>(std::ceil(amount));
  uint32_t tinted = liquidart::mix(0xFFFFFF, color, 0.8);
  for (int i = 0; i < n && bubbleTotal < 200; ++i) {
    auto b = std::make_shared<AirBubble>(self, tinted);
    b->x = local.x;
    b->y = local.y;
    b->alpha = 0.1 + Random::next() * 0.3;
    b->sp = 5 + Random::next() * 4;
    double s = 2 + Random::next() * 15;
    b->scaleX = b->scaleY = s / 100;
    b->rotation = Random::next() * 360;
    b->yth = -(Random::next() * 400) - Window::getHeight(50);
    b->inLiquid_ = realVolume > 0 && getSubmerged(p.x, p.y) < 0;
    ++bubbleTotal;
    EffectPlaceUp->addChild(b);
  }
}

// Hazes and clouds are soft all over: drawn at a quarter of the resolution (larger
// screens keep that layer's pixel count) they look the same, and their turned and
// stretched pictures are baked once into it instead of being filtered onto the full
// screen each frame. Below every other effect behind the liquid.
void Liquid::makeSoftPlace() {
  if (!EffectPlace) return;
  SoftPlace = engine::make("SoftPlace");
  SoftPlace->mouseEnabled = SoftPlace->mouseChildren = false;
  SoftPlace->renderScale = 0.25;
  SoftPlace->reducedEvery = 2;  // they drift slowly: every other frame is enough
  EffectPlace->addChildAt(SoftPlace, 0);
}

void Liquid::addSolution(double x, double y, const Chem* chem, double lumpWidth, double lumpAlpha,
                         double amount, bool sinking) {
  if (!SoftPlace || !chem) return;
  int n = static_cast<int>(std::ceil(amount));
  uint32_t tinted = liquidart::mix(0xFFFFFF, chem->Color1, 0.5);
  for (int i = 0; i < n; ++i) {
    double px = x + Random::next() * 2 * amount - amount;
    double py = y + Random::next() * 2 * amount - amount;
    double w = lumpWidth;
    if (sinking) {
      if (w < 15) w = 15;
      if (!hitTestDrop(px, py)) continue;
    }
    auto cloud = std::make_shared<SolutionEffect>(tinted, sinking);
    double width = std::max(10.0, sinking ? w + Random::next() * w / 2 : Random::next() * w);
    double height = width * (0.5 + Random::next());
    cloud->scaleX = width / 100;
    cloud->scaleY = height / 100;
    cloud->alpha = sinking ? Random::next() * 0.3 : Random::next() * lumpAlpha * 0.3 + 0.2;
    double v = 2 + Random::next() * 5;
    if (sinking) v *= -1.1;
    cloud->ysp = v;
    cloud->xsp = Random::next() * 2 - 1;
    platform::Point local = SoftPlace->globalToLocal({px, py});
    cloud->x = local.x;
    cloud->y = sinking ? local.y : local.y - height / 2;
    cloud->rotation = angle * kDeg;
    SoftPlace->addChild(cloud);
  }
}

void Liquid::addTurbidity(double x, double y, const Chem* chem) {
  if (!SoftPlace || !chem || !(realVolume > 0)) return;
  const double W = Window::W, H = Window::H;
  const int n = 2 + (Random::next() < 0.5);
  auto self = std::static_pointer_cast<Liquid>(shared_from_this());
  for (int i = 0; i < n && turbidNumber < kMaxTurbid; ++i) {
    double px = std::clamp(x + (Random::next() - 0.5) * W * 0.8, 0.0, W);
    // Under the surface line at that x, never above it.
    double surface = H - liquidY - std::tan(angle) * (px - liquidX);
    double room = H - surface;
    if (room < 10) continue;
    double size = std::min(W * (0.55 + Random::next() * 0.45), room * 1.6);
    double height = size * (0.55 + Random::next() * 0.25);
    double top = surface + height * 0.35, bottom = std::max(top, H - height * 0.3);
    double py = std::clamp(y, top, bottom);
    auto t = std::make_shared<Turbidity>(self, liquidart::mix(0xFFFFFF, chem->Color1, 0.85));
    platform::Point local = SoftPlace->globalToLocal({px, py});
    t->x = local.x;
    t->y = local.y;
    t->scaleX = size / 100;
    t->scaleY = height / 100;
    t->rotation = angle * kDeg;
    t->alpha = 0;
    t->peak = 0.22 + Random::next() * 0.18;
    // A precipitate hangs in the liquid: the fine grains for up to a minute, the coarse
    // ones settling within twenty seconds, sinking the faster the coarser they are.
    const double grain = Random::next();
    t->life = 45 * (20 + 40 * (1 - grain));
    t->sink = H * (0.00002 + 0.00018 * grain);
    ++turbidNumber;
    SoftPlace->addChild(t);
  }
}

void Liquid::addFroth(double x, double spread, double amount, double life) {
  if (isFrozen || !DropPlace || !(realVolume > 0) || !(amount > 0)) return;
  auto froth = froth_.lock();
  if (!froth || froth->parent() != DropPlace.get()) {
    froth = std::make_shared<Froth>();
    DropPlace->addChild(froth);
    froth_ = froth;
  }
  // Whole bubbles, the fraction by chance, so a slow fizz still froths now and then.
  int n = static_cast<int>(amount);
  if (Random::look() < amount - n) ++n;
  const platform::Point at = DropPlace->globalToLocal({x, Window::H - liquidY - std::tan(angle) * (x - liquidX)});
  froth->add(at.x, spread, n, life);
}

void Liquid::addFizz(double x, double y, double spread, double amount) {
  if (!BubblePlace || isFrozen || !(realVolume > 0) || !(amount > 0)) return;
  auto self = std::static_pointer_cast<Liquid>(shared_from_this());
  int n = static_cast<int>(amount);
  if (Random::look() < amount - n) ++n;
  for (int i = 0; i < n && fizzTotal < kMaxFizz; ++i) {
    const platform::Point p = PointTransform::rotatePoint(
        {x + (Random::look() * 2 - 1) * spread, y + (Random::look() * 2 - 1) * spread * 0.5},
        {liquidX, Window::H - liquidY}, -angle);
    const platform::Point at = BubblePlace->globalToLocal(p);
    if (at.y < 0) continue;  // born above the surface: nothing to rise through
    auto b = std::make_shared<Bubble>(self);
    b->x = at.x;
    b->y = at.y;
    // Small and many: fizz, not the boil's big bubbles.
    const double s = Window::getHeight(0.3 + 0.45 * Random::look() * Random::look());
    b->scaleX = b->scaleY = s / 100;
    b->alpha = 0.55 + Random::look() * 0.4;
    b->ysp = Window::getHeight(0.5 + 0.4 * Random::look());
    b->xsp = (Random::look() * 2 - 1) * Window::getWidth(0.08);  // the plume fans out
    b->yth = Random::look() * 8 - 2;
    b->fizz = true;
    ++fizzTotal;
    BubblePlace->addChild(b);
  }
}

void Liquid::addLeak(double x, double y, const Chem* chem) {
  auto place = EffectPlaceUp ? EffectPlaceUp : EffectPlace;
  if (!place || !chem) return;
  uint32_t tint = 0;
  double k = 0, opacity = 1;
  if (chem->CName == "Litmus") {
    double ph = pH();
    if (ph < 4) tint = AverageColor::kLitmusAcid, k = 0.9;
    else if (ph > 8) tint = AverageColor::kLitmusBase, k = 0.8;
    else tint = chem->Color4, k = 0.9, opacity = chem->Alpha4 * 0.5;
  } else if (chem->Solubility > 0) {
    tint = chem->Color4, k = 0.8, opacity = chem->Alpha4 * 0.5;
  } else {
    tint = chem->Color2, k = 0.8, opacity = chem->Alpha2 * 0.5;
  }
  // A clear liquid still shows as a glassy stream; a coloured one in its colour.
  uint32_t colour = liquidart::mix(0xFFFFFF, tint, k);
  if (opacity < 0.2) colour = liquidart::mix(0xE4F0FF, colour, 0.5);
  opacity = std::clamp(opacity * 1.6, 0.5, 1.0);
  auto leak = std::make_shared<Leak>(colour);
  // The stream ends on the surface, however deep the portion was when it was met.
  double surface = Window::H - liquidY - std::tan(angle) * (x - liquidX);
  if (realVolume > 0 && y > surface) y = surface;
  platform::Point local = place->globalToLocal({x, y});
  leak->x = local.x;
  leak->y = local.y;
  leak->scaleX = leak->scaleY = Window::getHeight(20) / 100;
  leak->alpha = opacity;
  place->addChild(leak);
}

void Liquid::drawVolatilize() {
  // Strength 1 keeps the fumes sparse, as createSmoke lets only about 2 % of such calls through.
  if (isAquaRegia()) createSmoke(1);
}

}  // namespace mixora
