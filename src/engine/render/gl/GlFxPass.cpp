/*
 * Turns the live particles and trails into world-space quads in one UI-pass layer, and reports the
 * screen area they cover. TrackDamage has to run once per frame before Draw: it fills m_now, which
 * Draw uses both to return early and to skip regions nothing touches. Draw can then run for
 * several cameras, since it refills the layer from the live lists each time. m_ribbon is scratch
 * space that CollectRibbon overwrites for each trail, so its content holds only until the next
 * call.
 */
#include "engine/render/gl/GlFxPass.h"

#include <algorithm>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>

#include "engine/core/LiveList.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/FrameCache.h"

namespace engine::gl {

namespace {

constexpr float kMinSegment = 1e-5f; // units: a head this close to the newest point adds no segment

// Starts inside out, so the first Add sets both corners. Without an Add it stays that way, which
// is why TrackDamage passes over empty systems and ribbons before making one.
struct Box {
  glm::vec3 lo{std::numeric_limits<float>::max()};
  glm::vec3 hi{std::numeric_limits<float>::lowest()};
  void Add(const glm::vec3& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
};

glm::vec3 WorldOf(const Particle& particle, bool local, const glm::mat4& toWorld) {
  return local ? glm::vec3(toWorld * glm::vec4(particle.position, 1.0f)) : particle.position;
}

} // namespace

void FxPass::CollectRibbon(const Trail& trail) {
  // The object itself, when it still lays points, then the points newest first.
  m_ribbon.clear();
  const int count = trail.PointCount();
  if (count == 0) {
    return;
  }
  const glm::vec3 head = trail.transform().Position();
  // A head on top of the newest point would put two equal positions in a row, and AddTrail could
  // not take a direction from them. Once emitting stops, the ribbon begins at the newest point
  // instead of the object.
  if (trail.emitting && glm::distance(head, trail.PointAt(0).position) > kMinSegment) {
    m_ribbon.push_back({head, std::max(trail.startWidth, 0.0f) * 0.5f, trail.startColor});
  }
  for (int i = 0; i < count; ++i) {
    m_ribbon.push_back({trail.PointAt(i).position, std::max(trail.WidthAt(i), 0.0f) * 0.5f, trail.ColorAt(i)});
  }
  if (m_ribbon.size() < 2) {
    m_ribbon.clear(); // one point is no ribbon
  }
}

void FxPass::TrackDamage(const glm::mat4& viewProjection, Damage& damage) {
  const glm::ivec2 screen = damage.Screen();
  // The swap turns the previous frame's rectangles into m_last and reuses the older list's memory.
  // A second call in the same frame would lose the rectangles of the frame before.
  std::swap(m_now, m_last);
  m_now.clear();
  for (const ParticleSystem* system : LiveList<ParticleSystem>::All()) {
    const auto particles = system->Particles();
    if (particles.empty()) {
      continue;
    }
    const bool local = system->settings.space == SimulationSpace::Local;
    const glm::mat4& toWorld = system->transform().LocalToWorld();
    Box box;
    float size = 0.0f;
    for (const Particle& particle : particles) {
      box.Add(WorldOf(particle, local, toWorld));
      size = std::max(size, particle.size);
    }
    // A quad of size 2 has its corners 1.414 from its centre. Growing the box by that on every
    // axis covers the quad however the camera is turned; taking the largest size makes the box
    // generous for smaller particles.
    const glm::vec3 reach(size * 0.5f * std::numbers::sqrt2_v<float>); // centre to a corner of the quad
    m_now.push_back(ScreenRect::OfBox(box.lo - reach, box.hi + reach, viewProjection, screen));
  }
  for (const Trail* trail : LiveList<Trail>::All()) {
    CollectRibbon(*trail);
    if (m_ribbon.empty()) {
      continue;
    }
    Box box;
    float halfWidth = 0.0f;
    for (const RibbonPoint& point : m_ribbon) {
      box.Add(point.position);
      halfWidth = std::max(halfWidth, point.halfWidth);
    }
    const glm::vec3 reach(halfWidth);
    m_now.push_back(ScreenRect::OfBox(box.lo - reach, box.hi + reach, viewProjection, screen));
  }
  // A system or trail that has gone since the last frame is still in m_last, so its old pixels are
  // damaged too.
  for (const ScreenRect& rect : m_last) {
    damage.Add(rect);
  }
  for (const ScreenRect& rect : m_now) {
    damage.Add(rect);
  }
}

void FxPass::AddParticles(UiLayer& layer, const ParticleSystem& system, const glm::vec3& right, const glm::vec3& up,
                          const AtlasRegion& disc, GLuint texture) {
  const bool local = system.settings.space == SimulationSpace::Local;
  const glm::mat4& toWorld = system.transform().LocalToWorld();
  for (const Particle& particle : system.Particles()) {
    if (particle.size <= 0.0f) {
      continue;
    }
    const glm::vec3 c = WorldOf(particle, local, toWorld);
    const glm::vec3 r = right * (particle.size * 0.5f);
    const glm::vec3 u = up * (particle.size * 0.5f);
    // Top left, top right, bottom right, bottom left as the camera sees them.
    const glm::vec3 corners[4] = {c - r + u, c + r + u, c + r - u, c - r - u};
    layer.AddQuad(corners, disc.uvMin, disc.uvMax, particle.color, texture);
  }
}

void FxPass::AddTrail(UiLayer& layer, const Trail& trail, const Camera& camera, const AtlasRegion& disc,
                      GLuint texture) {
  CollectRibbon(trail);
  if (m_ribbon.empty()) {
    return;
  }
  // Across the ribbon the disc's middle row: opaque along the line, soft at the edges.
  const float middle = (disc.uvMin.y + disc.uvMax.y) * 0.5f;
  const glm::vec2 uvLeft{disc.uvMin.x, middle};
  const glm::vec2 uvRight{disc.uvMax.x, middle};
  const glm::vec3 eye = camera.transform().Position();
  const glm::vec3 forward = camera.transform().Forward();
  // Each point's side: across the line and across the view, so the ribbon faces the camera.
  glm::vec3 lastSide = camera.transform().Right();
  // Must be called with rising i, because a degenerate point takes lastSide from the point before
  // it. The direction spans both neighbours: with four points, point 2 uses 3 minus 1, while the
  // ends use their one neighbour.
  auto sideAt = [&](size_t i) {
    const glm::vec3& p = m_ribbon[i].position;
    const glm::vec3 along =
        m_ribbon[std::min(i + 1, m_ribbon.size() - 1)].position - m_ribbon[i > 0 ? i - 1 : 0].position;
    const glm::vec3 toEye = camera.orthographic ? -forward : eye - p;
    const glm::vec3 side = glm::cross(along, toEye);
    const float length = glm::length(side);
    if (length > 1e-6f) {
      lastSide = side / length; // a line pointing straight at the eye keeps the side before it
    }
    return lastSide * m_ribbon[i].halfWidth;
  };
  glm::vec3 sideA = sideAt(0);
  for (size_t i = 0; i + 1 < m_ribbon.size(); ++i) {
    const RibbonPoint& a = m_ribbon[i];
    const RibbonPoint& b = m_ribbon[i + 1];
    // Handing sideB on as the next sideA makes neighbouring quads share an edge exactly, so bends
    // show no gaps.
    const glm::vec3 sideB = sideAt(i + 1);
    const glm::vec3 corners[4] = {a.position + sideA, a.position - sideA, b.position - sideB, b.position + sideB};
    const Color colors[4] = {a.color, a.color, b.color, b.color};
    layer.AddQuad(corners, uvLeft, uvRight, colors, texture);
    sideA = sideB;
  }
}

void FxPass::Draw(Api& api, UiPass& ui, const glm::mat4& viewProjection, const Camera& camera,
                  std::span<const ScreenRect> regions, RenderStats& stats) {
  if (m_now.empty()) {
    return;
  }
  UiLayer& layer = ui.LayerFor(&m_layerKey);
  layer.Clear();
  const AtlasRegion& disc = ui.Atlas().Disc();
  const GLuint texture = ui.Atlas().PageTexture(disc.page);
  const glm::vec3 right = camera.transform().Right();
  const glm::vec3 up = camera.transform().Up();
  for (const ParticleSystem* system : LiveList<ParticleSystem>::All()) {
    AddParticles(layer, *system, right, up, disc, texture);
  }
  for (const Trail* trail : LiveList<Trail>::All()) {
    AddTrail(layer, *trail, camera, disc, texture);
  }
  // Like the blob shadows: the UI pass's own count of quads is for the UI.
  RenderStats fxStats;
  ForEachRegion(api, regions, [&](const ScreenRect* region) {
    // A region damaged only by last frame's rectangles has nothing to draw here and is skipped.
    if (region == nullptr ||
        std::any_of(m_now.begin(), m_now.end(), [&](const ScreenRect& r) { return region->Intersects(r); })) {
      ui.Draw(api, layer, viewProjection, true, fxStats);
    }
  });
  stats.drawCalls += fxStats.drawCalls;
  stats.uploads += fxStats.uploads;
}

} // namespace engine::gl
