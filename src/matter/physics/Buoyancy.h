// The liquid as the physics world feels it: one surface line for every lump body,
// pushing each body up by the liquid it displaces and dragging it while it is in.
#pragma once
#include <vector>

#include <box2d/box2d.h>

namespace mixora::physics {

// Submerged part of a shape: area and centroid in world units.
struct Submerged {
  float area = 0;
  b2Vec2 centroid{0, 0};
};

// Points p with dot(normal, p) < offset lie under the surface (normal points out of the liquid).
Submerged submergedPart(const b2Shape& shape, const b2Transform& xf, b2Vec2 normal, float offset);

class Buoyancy {
 public:
  b2Vec2 normal{0, -1};
  float offset = 0;
  float density = 0;
  float linearDrag = 0;
  float angularDrag = 0;
  bool useDensity = false;       // weigh each fixture by its own density
  bool useWorldGravity = true;   // take the gravity from the world at each step
  b2Vec2 gravity{0, 0};

  void add(b2Body* body);
  void remove(b2Body* body);
  bool holds(const b2Body* body) const;
  size_t size() const { return bodies_.size(); }
  // Applies the forces of one step; the world's own step then integrates them.
  void Step(const b2World& world);

 private:
  std::vector<b2Body*> bodies_;
};

}  // namespace mixora::physics
