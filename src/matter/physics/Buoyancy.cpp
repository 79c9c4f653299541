/*
 * Works out how much of each registered body lies under a flat surface and applies lift and drag
 * to match. Step sums the submerged parts of a body's fixtures, then pushes at the resulting
 * centres. The geometry helpers work in world coordinates and return zero area for a shape that is
 * clear of the liquid.
 */
#include "matter/physics/Buoyancy.h"

#include <algorithm>
#include <cmath>

namespace mixora::physics {

namespace {
constexpr float kEps = 1e-9f;

Submerged polygonPart(const b2PolygonShape& poly, const b2Transform& xf, b2Vec2 normal, float offset) {
  // Clip the polygon by the half-plane, then the area and centroid of what is left.
  b2Vec2 in[b2_maxPolygonVertices];
  // Each edge adds at most two points, its start and a crossing, hence twice the vertex limit.
  b2Vec2 out[2 * b2_maxPolygonVertices];
  const int n = poly.m_count;
  for (int i = 0; i < n; ++i) in[i] = b2Mul(xf, poly.m_vertices[i]);
  int m = 0;
  for (int i = 0; i < n; ++i) {
    b2Vec2 a = in[i], b = in[(i + 1) % n];
    // Signed distances, negative under the surface: with normal (0, -1) and offset -10, a point at
    // y 12 gives -2.
    float da = b2Dot(normal, a) - offset, db = b2Dot(normal, b) - offset;
    if (da < 0) out[m++] = a;
    if ((da < 0) != (db < 0)) {
      // The signs differ here, so the divisor can't be zero; da -1 and db 3 cut the edge at a
      // quarter of its length.
      float t = da / (da - db);
      out[m++] = a + t * (b - a);
    }
  }
  Submerged s;
  if (m < 3) return s;
  b2Vec2 o = out[0];
  float area = 0;
  b2Vec2 c{0, 0};
  // Sums a fan of triangles from the first point, weighting each triangle's centre by its signed
  // area.
  for (int i = 1; i + 1 < m; ++i) {
    b2Vec2 e1 = out[i] - o, e2 = out[i + 1] - o;
    float a = 0.5f * b2Cross(e1, e2);
    area += a;
    c += a * (1.0f / 3.0f) * (o + out[i] + out[i + 1]);
  }
  if (std::fabs(area) < kEps) return s;
  s.area = std::fabs(area);
  // Dividing by the signed area cancels the winding's sign, which the reported area drops.
  s.centroid = (1.0f / area) * c;
  return s;
}

Submerged circlePart(const b2CircleShape& circle, const b2Transform& xf, b2Vec2 normal, float offset) {
  Submerged s;
  const b2Vec2 p = b2Mul(xf, circle.m_p);
  const float r = circle.m_radius;
  // Depth of the centre under the surface.
  const float l = offset - b2Dot(normal, p);
  // This return and the next keep l strictly between -r and r, as asin, the root and the division
  // by area need.
  if (l <= -r) return s;
  const float r2 = r * r;
  if (l >= r) {
    s.area = b2_pi * r2;
    s.centroid = p;
    return s;
  }
  const float l2 = l * l;
  s.area = r2 * (std::asin(l / r) + b2_pi / 2) + l * std::sqrt(r2 - l2);
  // The centroid sits against the normal, deeper than the centre: a half-submerged circle gives
  // about -0.42 r.
  const float com = -2.0f / 3.0f * std::pow(r2 - l2, 1.5f) / s.area;
  s.centroid = p + com * normal;
  return s;
}
}  // namespace

Submerged submergedPart(const b2Shape& shape, const b2Transform& xf, b2Vec2 normal, float offset) {
  switch (shape.GetType()) {
    case b2Shape::e_polygon:
      return polygonPart(static_cast<const b2PolygonShape&>(shape), xf, normal, offset);
    case b2Shape::e_circle:
      return circlePart(static_cast<const b2CircleShape&>(shape), xf, normal, offset);
    default:
      // Other shapes, such as edges, displace nothing.
      return {};
  }
}

void Buoyancy::add(b2Body* body) {
  // A body listed twice would get its forces twice. The pointers are not owned, so remove a body
  // before it is destroyed.
  if (body && !holds(body)) bodies_.push_back(body);
}

void Buoyancy::remove(b2Body* body) { bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), body), bodies_.end()); }

bool Buoyancy::holds(const b2Body* body) const {
  return std::find(bodies_.begin(), bodies_.end(), body) != bodies_.end();
}

void Buoyancy::Step(const b2World& world) {
  if (useWorldGravity) gravity = world.GetGravity();
  for (b2Body* body : bodies_) {
    // Sleeping bodies are skipped, and the forces below pass false for wake, so a floating lump
    // can come to rest.
    if (!body->IsAwake() || !body->IsEnabled() || body->GetType() != b2_dynamicBody) continue;
    b2Vec2 areac{0, 0}, massc{0, 0};
    float area = 0, mass = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      Submerged s = submergedPart(*f->GetShape(), body->GetTransform(), normal, offset);
      if (s.area <= 0) continue;
      // Density shifts only the point where the lift acts; its size depends on the area.
      float d = useDensity ? f->GetDensity() : 1;
      area += s.area;
      areac += s.area * s.centroid;
      mass += s.area * d;
      massc += s.area * d * s.centroid;
    }
    if (area < kEps) continue;
    areac *= 1 / area;
    if (mass > kEps) massc *= 1 / mass;
    else massc = areac;
    // The displaced liquid pushes against gravity at the centre of the displaced mass.
    body->ApplyForce(-density * area * gravity, massc, false);
    // Drag against the motion of the submerged part (the liquid stands still).
    b2Vec2 drag = -linearDrag * area * body->GetLinearVelocityFromWorldPoint(areac);
    // Acting at the submerged centroid, drag can also turn the body.
    body->ApplyForce(drag, areac, false);
    if (body->GetMass() > 0)
      body->ApplyTorque(-body->GetInertia() / body->GetMass() * area * body->GetAngularVelocity() * angularDrag, false);
  }
}

}  // namespace mixora::physics
