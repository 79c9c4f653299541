/*
 * Turns a substance and a size into a picture: a frame of one clip, a scale, a rotation and a
 * tint. Set picks the frame and enlarges the size by type, then semiSet applies both; the copy
 * methods reuse a frame already chosen. The current frame decides whether later calls treat the
 * picture as a liquid or a solid, so it is set before size, rotation or tint.
 */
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
  // Its picture with the tint in it, drawn once at its size and turned as the lump turns.
  ImageColor->cacheAsImage = true;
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

// Size factors depend on the look: 100 px becomes 140 for a liquid, 120 for a compound, 300 for a
// gas and stays 100 for a metal. With no substance the frame is left as it was.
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
        ImageColor->gotoAndStop(habitFrame(*c));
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

int Material::habitFrame(const Chem& c) {
  // Looks of frames 1..30 go round six habits; frames 31 on are the single looks.
  enum { Prisms = 1, Cubes, Powder, Pellets, Lump, Octahedra };
  // The named lists are tried before solubility, so NaCl gets cubes although a soluble salt would
  // otherwise get prisms.
  auto in = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (c.CName == n) return true;
    return false;
  };
  int habit;
  if (in({"C25H52", "C17H35COOH", "C17H35COONa"})) return kWax;
  if (in({"C10H8", "C6H5COOH", "H3BO3", "C6H5OH", "PbI2", "MoS2"})) return kFlakes;
  if (in({"NaOH", "KOH", "LiOH", "CsOH", "CaCl2"})) habit = Pellets;
  else if (in({"KAlSO4212H2O", "Fe3O4", "Pb3O4"})) habit = Octahedra;
  else if (in({"NaCl", "KCl", "KBr", "NaBr", "KI", "NaI", "LiCl", "PbS", "NaClO3", "C12H22O11"}))
    habit = Cubes;
  else if (in({"CaC2", "FeS", "Cu2S", "CuS", "Ag2S", "ZnS", "HgS", "Na2O2", "SiO2"})) habit = Lump;
  else if (c.Solubility > 1 || c.CName.find("H2O") != std::string::npos) habit = Prisms;  // soluble salts crystallise
  else habit = Powder;  // oxides, hydroxides, carbonates, insoluble salts
  // The cap at 4 keeps the sum within frame 30: cubes (2) with variant 3 give 2 + 18 = 20,
  // octahedra (6) with variant 4 give 30.
  const int variant = std::min(4, static_cast<int>(engine::Random::next() * 5));
  return habit + 6 * variant;
}

void Material::semiSet(const Chem* c, double size, double rotation) {
  chem = c;
  changeSize(size);
  if (isLiquidLook()) {
    // A faint substance would go below zero here, as 0.1 - 0.15 does, hence the clamp.
    if (auto b = body(); b && c)
      b->alpha = clampAlpha(c->Solubility > 0 ? c->Alpha4 - 0.15 : c->Alpha2 * 0.7 - 0.15);
    ImageColor->rotation = 0;
  } else {
    changeRotation(rotation);
  }
}

void Material::tint(const Chem* c, double k) {
  // The substance already set gives the colour; the argument stands in only when there is none,
  // though its type can still raise k.
  const Chem* own = chem ? chem : c;
  if (!own) return;
  if (c && c->Type == "Liquid") k = 0.95;
  // A solution reagent shows the colour of the solution in its bottle.
  const bool solution = own->State == 4 && own->Solubility > 0 && own->Alpha4 > 0 && isLiquidLook();
  platform::Tint t{solution ? own->Color4 : own->getColor(25), std::clamp(k, 0.0, 1.0)};
  if (isLiquidLook()) {
    if (auto b = body()) {
      b->tint = t;
      // Replaces the opacity semiSet gave, so a tint must follow a copy to last.
      b->alpha = clampAlpha(own->Solubility > 0 ? own->Alpha4 - 0.05 : own->Alpha2 * 0.7 - 0.03);
    }
  } else {
    ImageColor->engine::Node::tint = t;
  }
}

// Takes the displayed height, type factor included, so semiSet is used and the factor is not
// applied twice.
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
