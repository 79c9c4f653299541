// The physics world of the lumps: gravity along the device's tilt, the walls of the
// vessel, the liquid's buoyancy and drag, finger dragging, pushes and contacts.
// Pixels and world units convert here only (Macro::SCALE pixels per unit).
#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "app/Macro.h"
#include "matter/physics/Buoyancy.h"
#include "matter/physics/SolidBody.h"

namespace mixora {

class Mass;
class Solid;
struct Lab;

class M_ContactListener : public b2ContactListener {
 public:
  explicit M_ContactListener(Solid& solid) : solid_(solid) {}
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
  const char* A_hitmetal = "Au_Hit_metal";
  const char* A_hitnonmetal = "Au_Hit_nonmetal";

 private:
  Solid& solid_;
};

class Solid {
 public:
  static constexpr double SCALE = Macro::SCALE;  // pixels per world unit
  static constexpr double GRAVITY = 40;      // world units per second², device upright
  static double toWorld(double px) { return px / SCALE; }
  static double toPixels(double u) { return u * SCALE; }
  // Screen y of the floor lumps rest on: a little above the bottom edge.
  static double floorY();

  Solid();
  ~Solid();
  Solid(const Solid&) = delete;
  Solid& operator=(const Solid&) = delete;

  // The lab whose liquid buoys and slows the lumps; none in a bare world.
  Lab* lab = nullptr;
  std::unique_ptr<b2World> m_world;
  float m_timeStep = 1.0f / 45.0f;
  int m_velocityIterations = 8, m_positionIterations = 3;
  b2Body* WallUp = nullptr;
  double antiG = 1;
  bool isDragging = false;
  physics::Buoyancy bc;
  physics::Buoyancy& m_controller = bc;

  // Where lump–lump reactions are found: called from PreSolve for every touching pair
  // of lumps on every step (first fixture's lump first). Left empty until reactions exist.
  std::function<void(Mass& a, Mass& b)> onMassContact;

  // One frame: the buoyancy surface and liquid properties, dragging, one step.
  void Update();
  // Box2D asserts (in release builds too) on a polygon of almost no area, and a body
  // larger than the screen wedges in the walls. The side in pixels a body may have:
  // clamped to the screen, or 0 when it is no body at all (below the minimum, not finite).
  static double fitSide(double px);
  static constexpr double kMinSide = 2 * b2_linearSlop * SCALE;  // pixels
  static double maxSide();

  // A new body at (x, y) pixels; width and height in pixels; shape "circle" or "box".
  // The world first moves one step on. Inside a step the body is made at the step's end.
  // Null when the size or place is no body (see fitSide); sizes are clamped to the screen.
  SolidBodyPtr AddSolid(double x, double y, double angle, double density, double width, double height,
                        const std::string& shape, double friction = 0.5, double restitution = 0.3,
                        uintptr_t userData = 0);
  // Takes the body out of the world (at the step's end when asked during a step).
  void DestroyBody(SolidBody& body);
  void OpenUp(bool open);
  void MoveUp(double y);
  void SetAntiG(bool on);
  void Blend(double px, double py);
  void physExplosion(b2Vec2 point, double radius, double force);

  // The world's gravity for the current tilt and antiG.
  b2Vec2 gravity() const;
  // The buoyancy surface and liquid properties for the liquid as it is now.
  void updateLiquid();
  // Steps taken so far (each Update and each AddSolid outside a step adds one).
  long stepCount = 0;
  bool isLocked() const { return m_world->IsLocked(); }
  // The lump of a fixture or body, or null.
  static Mass* massOf(const b2Fixture* f);
  void forget(SolidBody* h) { handles_.erase(h); }

 private:
  friend class M_ContactListener;
  void stepWorld();
  void flush();
  void drag();
  void createNow(SolidBody& h);
  void destroyNow(b2Body* b);
  std::unique_ptr<M_ContactListener> listener_;
  b2Body* ground_ = nullptr;
  b2MouseJoint* mouse_ = nullptr;
  b2Body* dragged_ = nullptr;
  std::vector<SolidBodyPtr> toCreate_;
  std::vector<b2Body*> toDestroy_;
  int extraSteps_ = 0;
  std::set<SolidBody*> handles_;
};

}  // namespace mixora
