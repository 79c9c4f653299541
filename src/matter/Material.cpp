#include "matter/Material.h"

#include <algorithm>
#include <cmath>

#include "art/material/MaterialArt.h"
#include "chem/Chem.h"
#include "chem/State.h"
#include "engine/Random.h"

namespace mixora {

namespace {
double clampAlpha(double a) { return std::clamp(a, 0.0, 1.0); }
}  // namespace

Material::Material() {
  ImageColor = engine::make<engine::Clip>(kFrames);
  ImageColor->name = "ImageColor";
  ImageColor->setPainter([](engine::Clip& c, int f) { art::paintMaterial(c, f); });
  ImageColor->stop();
  addChild(ImageColor);
}

bool Material::isLiquidLook() const {
  int f = ImageColor->currentFrame();
  return f == kLiquidTile || f == kLiquid;
}

engine::NodePtr Material::body() const {
  return isLiquidLook() ? ImageColor->childByName("body") : nullptr;
}

double Material::imageHeight() const { return art::kMaterialHeight * std::fabs(ImageColor->scaleY); }

void Material::Set(const Chem* c, double size, double rotation, bool isReagent) {
  if (c) {
    if (c->Type == "Liquid") {
      ImageColor->gotoAndStop(isReagent ? kLiquidTile : kLiquid);
      size *= 1.4;
    } else if (c->Type == "Solid") {
      if (State::IsMetal(*c)) {
        ImageColor->gotoAndStop(kMetal);
      } else if (State::IsNonMetal(*c)) {
        ImageColor->gotoAndStop(kNonMetal);
      } else {
        size *= 1.2;
        int f = static_cast<int>(std::ceil(engine::Random::next() * kCompoundFrames));
        ImageColor->gotoAndStop(std::clamp(f, 1, kCompoundFrames));
      }
    } else if (c->Type == "Gas") {
      ImageColor->gotoAndStop(c->Alpha3 > 0 ? kGasColoured : kGasColourless);
      size *= 3;
    }
  }
  maxSize = size;
  Rotation = rotation;
  semiSet(c, size, rotation);
}

void Material::semiSet(const Chem* c, double size, double rotation) {
  chem = c;
  changeSize(size);
  if (isLiquidLook()) {
    if (auto b = body(); b && c)
      b->alpha = clampAlpha(c->Solubility > 0 ? c->Alpha4 - 0.15 : c->Alpha2 * 0.7 - 0.15);
    ImageColor->rotation = 0;
  } else {
    changeRotation(rotation);
  }
}

void Material::tint(const Chem* c, double k) {
  const Chem* own = chem ? chem : c;
  if (!own) return;
  if (c && c->Type == "Liquid") k = 0.95;
  // A solution reagent shows the colour of the solution in its bottle.
  const bool solution = own->State == 4 && own->Solubility > 0 && own->Alpha4 > 0 && isLiquidLook();
  platform::Tint t{solution ? own->Color4 : own->getColor(25), std::clamp(k, 0.0, 1.0)};
  if (isLiquidLook()) {
    if (auto b = body()) {
      b->tint = t;
      b->alpha = clampAlpha(own->Solubility > 0 ? own->Alpha4 - 0.05 : own->Alpha2 * 0.7 - 0.03);
    }
  } else {
    ImageColor->engine::Node::tint = t;
  }
}

void Material::Copy(const Material& m) {
  ImageColor->gotoAndStop(m.ImageColor->currentFrame());
  semiSet(m.chem, m.imageHeight(), m.ImageColor->rotation);
}

void Material::semiCopy(const Material& m) {
  ImageColor->gotoAndStop(m.ImageColor->currentFrame());
  semiSet(m.chem, m.imageHeight(), 0);
}

void Material::CopyMorph(const Material& m) { Set(m.chem, m.maxSize, m.Rotation); }

void Material::changeRotation(double r) { ImageColor->rotation = r; }

void Material::changeSize(double s) {
  double k = s / art::kMaterialHeight;
  ImageColor->scaleX = ImageColor->scaleY = k;
}

}  // namespace mixora
