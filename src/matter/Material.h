// The picture of a piece of substance: a library tile, a lump and its shadow, a
// dragged drop. It picks a look by the substance's kind, then sizes, turns and tints it.
#pragma once
#include <memory>

#include "engine/Clip.h"

namespace mixora {

class Chem;

class Material : public engine::Clip {
 public:
  // Frames of the look clip.
  static constexpr int kCompoundFrames = 30;  // 1..30 solid compounds
  static constexpr int kLiquidTile = 31, kGasColoured = 32, kMetal = 34, kNonMetal = 35,
                       kGasColourless = 36, kLiquid = 37, kPrecipitate = 38, kWax = 39, kFlakes = 40,
                       kMolten = 41, kFrames = 41;

  Material();

  // The look; liquid frames carry a child "body" that takes the colour.
  std::shared_ptr<engine::Clip> ImageColor;
  double maxSize = 0;          // size of the last Set, after the kind's factor
  const Chem* chem = nullptr;  // substance shown
  double Rotation = 0;         // rotation of the last Set, degrees

  // Picks look and size by the substance's kind, then semiSet with the scaled size.
  void Set(const Chem* c, double size, double rotation, bool isReagent = false);
  // Keeps the look: stores the substance, sizes the image (height = size) and turns it.
  void semiSet(const Chem* c, double size, double rotation);
  // Tints toward the own substance's colour at 25 °C by k (0.95 when `c` is a liquid).
  // The node's own tint field stays reachable as engine::Node::tint.
  void tint(const Chem* c, double k = 0.4);
  void Copy(const Material& m);
  void semiCopy(const Material& m);   // rotation 0, for shadows
  void CopyMorph(const Material& m);  // Set again: a compound gets a fresh look
  void changeRotation(double r);
  void changeSize(double s);

  bool isLiquidLook() const;
  // The look that shows a solid compound's habit: crystals, cubes, powder, pellets,
  // wax or flakes; among a habit's variants one is picked at random.
  static int habitFrame(const Chem& c);
  // The child that carries the colour of a liquid look (null for other looks).
  engine::NodePtr body() const;
  double imageHeight() const;

 private:
  bool liquid_ = false;
};

}  // namespace mixora
