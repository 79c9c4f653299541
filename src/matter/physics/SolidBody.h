// A lump's handle on its body. The world is locked during a step, so a body asked
// for from inside a contact callback is made when the step ends; until then the
// handle keeps the body's place, motion and mass, so the caller can use it at once.
#pragma once
#include <cstdint>
#include <memory>

#include <box2d/box2d.h>

namespace mixora {

class Solid;

class SolidBody {
 public:
  SolidBody() = default;
  SolidBody(const SolidBody&) = delete;
  SolidBody& operator=(const SolidBody&) = delete;
  ~SolidBody();

  // The body inside the world, or null while it waits for the step to end or once it is gone.
  b2Body* b2() const { return body_; }
  bool pending() const { return pending_; }
  bool gone() const { return !pending_ && !body_; }

  b2Vec2 GetPosition() const;
  float GetAngle() const;
  b2Vec2 GetLinearVelocity() const;
  float GetAngularVelocity() const;
  float GetMass() const;
  bool IsEnabled() const;
  uintptr_t GetUserData() const { return user_; }

  void SetTransform(b2Vec2 p, float angle);
  void SetLinearVelocity(b2Vec2 v);
  void SetAngularVelocity(float w);
  void SetEnabled(bool on);
  void ApplyLinearImpulseToCenter(b2Vec2 impulse);

 private:
  friend class Solid;
  Solid* owner_ = nullptr;
  b2Body* body_ = nullptr;
  bool pending_ = false;
  uintptr_t user_ = 0;
  // What a pending body will be made of.
  b2BodyDef def_;
  b2FixtureDef fixture_;
  b2PolygonShape box_;
  b2CircleShape circle_;
  bool circle = false;
  float mass_ = 0;
  bool enabledWanted_ = true;
};

using SolidBodyPtr = std::shared_ptr<SolidBody>;

}  // namespace mixora
