// FxPass: draws the particle systems and trails (engine/fx) into the scene. Private to the render module.
//
// Each live particle is a camera-facing quad (a billboard) of the atlas's soft disc, as large and as
// coloured as the particle is now; each trail is a camera-facing ribbon from its object through its
// points, as wide and as coloured as the trail says for each point's age, its edges softened by the same
// disc. Both are drawn after the scene pass (opaque objects, blob shadows, transparent objects) as the
// UI pass's world-space quads: alpha blended, depth-tested against the scene, not written to its depth.
// They are found in the run's live lists (LiveList<ParticleSystem>, LiveList<Trail>), never by walking the
// scene; their quads change every frame and face the camera, so they are built again for each camera
// that draws them, into one layer and one draw call.
// For a partial frame (FrameCache), TrackDamage() adds the screen rectangle of each emitter and trail
// that draws something, and the rectangles of those that drew last frame: a partial frame draws them
// where they are and clears where they were. Its lists grow to the largest frame seen and are kept, so
// a steady frame allocates nothing. Owns no GL object (the layer is the UI pass's).
#pragma once

#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/render/Damage.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlUiPass.h"

namespace engine {
class Camera;
class ParticleSystem;
class Trail;
} // namespace engine

namespace engine::gl {

class FxPass {
public:
  // Adds where the emitters and trails are now, seen through viewProjection, and where they were last
  // frame, to damage.
  void TrackDamage(const glm::mat4& viewProjection, Damage& damage);
  // Draws them for camera (regions empty: everywhere; otherwise each region they touch, scissored).
  void Draw(Api& api, UiPass& ui, const glm::mat4& viewProjection, const Camera& camera,
            std::span<const ScreenRect> regions, RenderStats& stats);

private:
  struct RibbonPoint {
    glm::vec3 position;
    float halfWidth;
    Color color;
  };
  // The trail's ribbon into m_ribbon, head first (empty when it has fewer than two points).
  void CollectRibbon(const Trail& trail);
  void AddParticles(UiLayer& layer, const ParticleSystem& system, const glm::vec3& right, const glm::vec3& up,
                    const AtlasRegion& disc, GLuint texture);
  void AddTrail(UiLayer& layer, const Trail& trail, const Camera& camera, const AtlasRegion& disc, GLuint texture);

  std::vector<ScreenRect> m_now;  // per emitter and trail that draws something, this frame
  std::vector<ScreenRect> m_last; // the same, last frame
  std::vector<RibbonPoint> m_ribbon;
  int m_layerKey = 0; // its address keys the UI pass's layer
};

} // namespace engine::gl
