/*
 * Runs the lumps' physics on a Box2D world: walls, buoyancy, dragging and pushes. Lumps hold
 * SolidBody handles rather than bodies, because Box2D cannot make or destroy a body while it
 * steps, which is just when contact callbacks ask for it. Such requests wait in lists, and flush
 * carries them out when the step is over; until then a handle answers from its stored definition.
 * Update sets liquid and gravity first, then the drag, then steps, so that each step sees the
 * device's present tilt. Pixels are turned into world units by SCALE, with y pointing down.
 */
#include "matter/Solid.h"

#include <algorithm>
#include <cmath>

#include "app/Input.h"
#include "app/Window.h"
#include "lab/Lab.h"
#include "device/Ameter.h"
#include "engine/Random.h"
#include "liquid/Liquid.h"
#include "matter/Mass.h"
#include "sound/SoundBot.h"

namespace mixora {

namespace {
constexpr float kWall = 1;  // wall thickness, world units, just outside the screen
constexpr double kFloorLift = 2;  // % of H: the floor band of the upright vessel and a little more

// hx and hy are half sizes, as Box2D wants them. Density 0 is enough, since a static body has no
// use for mass.
b2Body* staticBox(b2World& w, float cx, float cy, float hx, float hy) {
  b2BodyDef d;
  d.position.Set(cx, cy);
  b2Body* b = w.CreateBody(&d);
  b2PolygonShape s;
  s.SetAsBox(hx, hy);
  b->CreateFixture(&s, 0);
  return b;
}
}  // namespace

double Solid::floorY() { return Window::H - Window::getHeight(kFloorLift); }

// ---- handle ----

SolidBody::~SolidBody() {
  if (owner_) {
    owner_->DestroyBody(*this);
    owner_->forget(this);
  }
}

b2Vec2 SolidBody::GetPosition() const { return body_ ? body_->GetPosition() : def_.position; }
float SolidBody::GetAngle() const { return body_ ? body_->GetAngle() : def_.angle; }
b2Vec2 SolidBody::GetLinearVelocity() const { return body_ ? body_->GetLinearVelocity() : def_.linearVelocity; }
float SolidBody::GetAngularVelocity() const { return body_ ? body_->GetAngularVelocity() : def_.angularVelocity; }
float SolidBody::GetMass() const {
  if (body_) return body_->GetMass();
  // A waiting handle gives the mass worked out in AddSolid; one whose body is destroyed gives 0.
  return pending_ ? mass_ : 0;
}
bool SolidBody::IsEnabled() const { return body_ ? body_->IsEnabled() : (pending_ && enabledWanted_); }

void SolidBody::SetTransform(b2Vec2 p, float angle) {
  if (!p.IsValid() || !std::isfinite(angle)) return;
  if (body_) body_->SetTransform(p, angle);
  else def_.position = p, def_.angle = angle;
}
void SolidBody::SetLinearVelocity(b2Vec2 v) {
  if (body_) body_->SetLinearVelocity(v);
  else def_.linearVelocity = v;
}
void SolidBody::SetAngularVelocity(float w) {
  if (body_) body_->SetAngularVelocity(w);
  else def_.angularVelocity = w;
}
void SolidBody::SetEnabled(bool on) {
  // Noted even when there is no body yet, so createNow can make it disabled.
  enabledWanted_ = on;
  if (body_ && body_->IsEnabled() != on && owner_ && !owner_->isLocked()) body_->SetEnabled(on);
}
void SolidBody::ApplyLinearImpulseToCenter(b2Vec2 impulse) {
  if (body_) {
    body_->ApplyLinearImpulseToCenter(impulse, true);
  } else if (pending_ && mass_ > 0) {
    // With no body to push, the impulse becomes starting velocity, J / m: an impulse of 6 on a
    // mass of 2 adds 3.
    def_.linearVelocity += (1 / mass_) * impulse;
  }
}

// ---- contacts ----

void M_ContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
  if (!contact->IsTouching()) return;
  Mass* a = Solid::massOf(contact->GetFixtureA());
  Mass* b = Solid::massOf(contact->GetFixtureB());
  if (a && b && solid_.onMassContact) solid_.onMassContact(*a, *b);
}

void M_ContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
  double s = 0;
  for (int i = 0; i < contact->GetManifold()->pointCount; ++i)
    s += double(impulse->normalImpulses[i]) * impulse->normalImpulses[i];
  Mass* a = Solid::massOf(contact->GetFixtureA());
  if (!a || s <= 15000 || a->speed < 30) return;
  // The volume grows with the sum of squared impulses: 20000 gives 0.05, and from 40000 on it
  // stays at 0.1.
  double v = std::min(s / 400000, 0.1);
  SoundBot::play(engine::Random::next() < 0.5 ? A_hitmetal : A_hitnonmetal, v, SoundBot::panAt(a->x, Window::W));
}

// ---- world ----

Solid::Solid() {
  m_world = std::make_unique<b2World>(gravity());
  // Gravity turns with the device and the liquid rises over resting lumps: nothing may sleep.
  m_world->SetAllowSleeping(false);
  listener_ = std::make_unique<M_ContactListener>(*this);
  m_world->SetContactListener(listener_.get());
  bc.normal.Set(0, -1);
  bc.useDensity = true;
  bc.useWorldGravity = true;

  const float w = static_cast<float>(toWorld(Window::W)), h = static_cast<float>(toWorld(Window::H));
  b2BodyDef g;
  ground_ = m_world->CreateBody(&g);
  // The floor lies just above the drawn floor band, so lumps resting on it stay in view.
  const float floor = static_cast<float>(toWorld(floorY()));
  staticBox(*m_world, w / 2, floor + kWall / 2, w / 2 + kWall, kWall / 2);   // floor
  // The half height is a whole screen, so the side walls reach half a screen above the top edge
  // and still hold lumps that fly out of the open vessel.
  staticBox(*m_world, -kWall / 2, h / 2, kWall / 2, h);                   // left
  staticBox(*m_world, w + kWall / 2, h / 2, kWall / 2, h);                // right
  // The top spans the screen from its body at x = 0; its lower edge is where MoveUp puts it.
  b2BodyDef up;
  WallUp = m_world->CreateBody(&up);
  b2PolygonShape top;
  top.SetAsBox(w / 2 + kWall, static_cast<float>(toWorld(10)), b2Vec2(w / 2, 0), 0);
  WallUp->CreateFixture(&top, 0);
  MoveUp(0);
  OpenUp(true);
  updateLiquid();
}

Solid::~Solid() {
  // Lumps may outlive the world: their handles let go of it here.
  for (SolidBody* h : handles_) {
    h->owner_ = nullptr;
    h->body_ = nullptr;
    h->pending_ = false;
  }
  handles_.clear();
  m_world->SetContactListener(nullptr);
}

Mass* Solid::massOf(const b2Fixture* f) {
  if (!f) return nullptr;
  uintptr_t p = const_cast<b2Fixture*>(f)->GetUserData().pointer;
  return p ? reinterpret_cast<Mass*>(p) : nullptr;
}

b2Vec2 Solid::gravity() const {
  double g = GRAVITY * antiG;
  return b2Vec2(static_cast<float>(-Ameter::xfact * g), static_cast<float>(Ameter::yfact * g));
}

void Solid::updateLiquid() {
  const Liquid* l = lab ? lab->MainLiquid.get() : nullptr;
  const double H = Window::H;
  double visco = l ? l->getVisco() : 0;
  if (l && l->realVolume > 0 && visco > 0.01) {
    double xf = Ameter::xfact, yf = Ameter::yfact;
    double len = std::sqrt(xf * xf + yf * yf);
    // The normal points out of the liquid, against gravity; upright it is (0, -1). With the device
    // lying flat there is no such direction in the plane, hence the fallback.
    if (len > 1e-9) bc.normal.Set(static_cast<float>(xf / len), static_cast<float>(-yf / len));
    else bc.normal.Set(0, -1);
    double a = Ameter::angle;
    // The offset is the surface's distance from the origin along the normal. Upright, with H 600
    // and liquidY 200, it is -400 / SCALE, a surface 400 px down; when tilted, the cosine turns
    // the height at x = 0 into the perpendicular distance.
    bc.offset = static_cast<float>(-std::cos(a) * (H - (std::tan(a) * l->liquidX + l->liquidY)) / SCALE);
  } else {
    // The surface on the bottom edge: nothing is buoyed.
    bc.normal.Set(0, -1);
    bc.offset = static_cast<float>(-H / SCALE);
  }
  bc.density = static_cast<float>(l ? l->getDensity() : 0);
  // Drag falls as visco rises: 2 gives 2.5 here and 1 for turning, while 0.5 reaches both caps, 8
  // and 4. Zero or less takes the caps without dividing.
  bc.linearDrag = static_cast<float>(visco > 0 ? std::min(8.0, 5 / visco) : 8.0);
  bc.angularDrag = static_cast<float>(visco > 0 ? std::min(4.0, 2 / visco) : 4.0);
}

void Solid::Update() {
  updateLiquid();
  m_world->SetGravity(gravity());
  drag();
  stepWorld();
}

void Solid::stepWorld() {
  if (m_world->IsLocked()) {
    // Asked for from inside a step, as when a contact callback adds a lump; flush makes up for it
    // afterwards.
    ++extraSteps_;
    return;
  }
  // Buoyancy goes first because it acts through forces, which the world's step uses up and
  // ClearForces then wipes.
  bc.Step(*m_world);
  m_world->Step(m_timeStep, m_velocityIterations, m_positionIterations);
  m_world->ClearForces();
  ++stepCount;
  flush();
}

void Solid::flush() {
  // What was asked for during the step, now that the world is unlocked.
  while (!toCreate_.empty() || !toDestroy_.empty() || extraSteps_ > 0) {
    // The lists are moved out before use, since the extra step below can fill them again; the loop
    // goes on until all three are empty. One extra step is taken per round, so waiting bodies join
    // the world before it.
    auto create = std::move(toCreate_);
    toCreate_.clear();
    for (auto& h : create)
      if (h->pending_) createNow(*h);
    auto destroy = std::move(toDestroy_);
    toDestroy_.clear();
    for (b2Body* b : destroy) destroyNow(b);
    if (extraSteps_ > 0) {
      --extraSteps_;
      stepWorld();
    }
  }
}

// Needs an unlocked world. The shape is pointed to only now, from the handle's own circle or box,
// and Box2D copies it into the fixture.
void Solid::createNow(SolidBody& h) {
  h.def_.userData.pointer = h.user_;
  b2Body* b = m_world->CreateBody(&h.def_);
  h.fixture_.shape = h.circle ? static_cast<const b2Shape*>(&h.circle_) : &h.box_;
  h.fixture_.userData.pointer = h.user_;
  b->CreateFixture(&h.fixture_);
  if (!h.enabledWanted_) b->SetEnabled(false);
  h.body_ = b;
  h.pending_ = false;
  bc.add(b);
}

void Solid::destroyNow(b2Body* b) {
  // Buoyancy must let go of the body first, or its next step would reach a destroyed one.
  bc.remove(b);
  if (b == dragged_) {
    // Destroying the body takes its joint with it.
    mouse_ = nullptr;
    dragged_ = nullptr;
    isDragging = false;
  }
  m_world->DestroyBody(b);
}

double Solid::maxSide() { return 0.8 * std::min(Window::W, Window::H); }

// Returns 0 for a side that is too small or not finite, which AddSolid takes as a refusal. In a
// 400 × 800 window the cap is 320, so 500 becomes 320; the cap itself never drops below kMinSide.
double Solid::fitSide(double px) {
  if (!std::isfinite(px) || px < kMinSide) return 0;
  return std::min(px, std::max(maxSide(), kMinSide));
}

SolidBodyPtr Solid::AddSolid(double x, double y, double angle, double density, double width, double height,
                             const std::string& shape, double friction, double restitution, uintptr_t userData) {
  width = fitSide(width);
  height = shape == "circle" ? width : fitSide(height);
  // Written as !(… < 1e6) so that NaN is refused too.
  if (width <= 0 || height <= 0 || !(std::fabs(x) < 1e6) || !(std::fabs(y) < 1e6)) return nullptr;
  if (!std::isfinite(angle)) angle = 0;
  if (!std::isfinite(density) || density < 0) density = 0;
  if (!std::isfinite(friction) || friction < 0) friction = 0;
  if (!std::isfinite(restitution) || restitution < 0) restitution = 0;
  // Each lump added moves the whole world on by one step, or books one for later if a step is
  // running.
  stepWorld();
  auto h = std::make_shared<SolidBody>();
  h->owner_ = this;
  h->user_ = userData;
  h->def_.type = b2_dynamicBody;
  h->def_.position.Set(static_cast<float>(toWorld(x)), static_cast<float>(toWorld(y)));
  h->def_.angle = static_cast<float>(angle);
  h->circle = shape == "circle";
  if (h->circle) {
    // For a circle the width serves as the radius, and the height passed in is ignored.
    h->circle_.m_radius = static_cast<float>(width / SCALE);
    h->mass_ = static_cast<float>(density * b2_pi * h->circle_.m_radius * h->circle_.m_radius);
  } else {
    h->box_.SetAsBox(static_cast<float>(width / (2 * SCALE)), static_cast<float>(height / (2 * SCALE)));
    h->mass_ = static_cast<float>(density * (width / SCALE) * (height / SCALE));
  }
  h->fixture_.density = static_cast<float>(density);
  h->fixture_.friction = static_cast<float>(friction);
  h->fixture_.restitution = static_cast<float>(restitution);
  h->pending_ = true;
  handles_.insert(h.get());
  if (m_world->IsLocked()) toCreate_.push_back(h);
  else createNow(*h);
  return h;
}

void Solid::DestroyBody(SolidBody& h) {
  if (h.owner_ != this) return;
  if (h.pending_) {
    // The entry stays in the waiting list, but flush skips it because the flag is off.
    h.pending_ = false;  // never made
    return;
  }
  b2Body* b = h.body_;
  if (!b) return;
  // Cleared at once, so a second call does nothing and the handle stops reaching a body that may
  // live on until flush.
  h.body_ = nullptr;
  // Callbacks later in this step must not reach the lump any more.
  b->GetUserData().pointer = 0;
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->GetUserData().pointer = 0;
  if (m_world->IsLocked()) toDestroy_.push_back(b);
  else destroyNow(b);
}

void Solid::OpenUp(bool open) {
  // Box2D cannot switch a body on or off during a step; a call made then is dropped, not queued.
  if (m_world->IsLocked()) return;
  WallUp->SetEnabled(!open);
}

// The body sits 10 px above y, half the box's height, which puts the lower edge on y.
void Solid::MoveUp(double y) { WallUp->SetTransform(b2Vec2(0, static_cast<float>((y - 10) / SCALE)), 0); }

void Solid::SetAntiG(bool on) {
  antiG = on ? -1 : 1;
  // The buoyancy keeps the gravity it last took from the world.
  bc.useWorldGravity = !on;
}

namespace {
struct Collect : b2QueryCallback {
  std::vector<b2Body*> bodies;
  bool ReportFixture(b2Fixture* f) override {
    b2Body* b = f->GetBody();
    // Each body is listed once, however many fixtures are reported, so it gets a single push; the
    // static walls are left out.
    if (b->GetType() == b2_dynamicBody && std::find(bodies.begin(), bodies.end(), b) == bodies.end())
      bodies.push_back(b);
    return true;
  }
};
}  // namespace

// Takes pixels, unlike physExplosion, whose point and radius are in world units.
void Solid::Blend(double px, double py) {
  b2Vec2 p(static_cast<float>(px / SCALE), static_cast<float>(py / SCALE));
  Collect q;
  b2AABB box;
  box.lowerBound.Set(p.x - 100, p.y - 20);
  box.upperBound.Set(p.x + 100, p.y + 20);
  m_world->QueryAABB(&q, box);
  for (b2Body* b : q.bodies) {
    b2Vec2 u = b->GetWorldCenter() - p;
    float d = u.Normalize();
    if (d > 30) continue;
    // The mass cancels out, so light and heavy lumps gain the same speed: at distance 10 the
    // factor is 20 · mass, or 20 units a second sideways, with the vertical part cut to 0.4 of
    // that.
    float F = (30 - d) / 30 * b->GetMass() * 30;
    b->ApplyLinearImpulse(b2Vec2(u.x * F, u.y * F * 0.4f), b->GetWorldCenter(), true);
  }
}

void Solid::physExplosion(b2Vec2 point, double radius, double force) {
  Collect q;
  b2AABB box;
  const float r = static_cast<float>(radius);
  box.lowerBound.Set(point.x - r, point.y - r);
  box.upperBound.Set(point.x + r, point.y + r);
  m_world->QueryAABB(&q, box);
  for (b2Body* b : q.bodies) {
    b2Vec2 u = b->GetWorldCenter() - point;
    float d = u.Normalize();
    // The query box is square and catches lumps by their bounds, so the centre's distance decides
    // here.
    if (d > r) continue;
    // Fades evenly to 0 at the radius: half the force at half the radius. Mass is not counted in,
    // so lighter lumps fly off faster.
    float k = static_cast<float>((radius - d) / radius * force);
    b->ApplyLinearImpulse(k * u, b->GetWorldCenter(), true);
  }
}

void Solid::drag() {
  b2Vec2 at(static_cast<float>(toWorld(Input::mouseX)), static_cast<float>(toWorld(Input::mouseY)));
  // Letting go is handled before picking, so a release and a new press seen in one frame can end
  // one drag and start the next.
  if (mouse_ && (!Input::mouseDown || Input::mouseReleased)) {
    m_world->DestroyJoint(mouse_);
    mouse_ = nullptr;
    dragged_ = nullptr;
  }
  // Needs the press itself, so a pointer already held down does not catch a lump it slides over.
  if (!mouse_ && Input::mousePressed && Input::mouseDown) {
    // A fingertip, not a point: take the lump under a small box around it.
    struct Pick : b2QueryCallback {
      b2Vec2 p;
      b2Body* found = nullptr;
      float best = 1e9f;
      bool ReportFixture(b2Fixture* f) override {
        b2Body* b = f->GetBody();
        if (b->GetType() != b2_dynamicBody || !Solid::massOf(f) || !b->IsEnabled()) return true;
        float d = (b->GetWorldCenter() - p).Length();
        // Among several lumps under the finger, the one whose centre is nearest wins.
        if (d < best) best = d, found = b;
        return true;
      }
    } pick;
    pick.p = at;
    b2AABB box;
    const float r = static_cast<float>(toWorld(15));
    box.lowerBound = at - b2Vec2(r, r);
    box.upperBound = at + b2Vec2(r, r);
    m_world->QueryAABB(&pick, box);
    if (pick.found) {
      b2MouseJointDef md;
      md.bodyA = ground_;
      md.bodyB = pick.found;
      md.target = at;
      // The pull is limited in proportion to the lump's mass, so heavy and light ones follow
      // alike; the spring below is set to 5 Hz with damping ratio 0.7.
      md.maxForce = 300.0f * pick.found->GetMass();
      b2LinearStiffness(md.stiffness, md.damping, 5.0f, 0.7f, ground_, pick.found);
      mouse_ = static_cast<b2MouseJoint*>(m_world->CreateJoint(&md));
      dragged_ = pick.found;
      pick.found->SetAwake(true);
    }
  }
  if (mouse_) mouse_->SetTarget(at);
  isDragging = mouse_ != nullptr;
}

}  // namespace mixora
