// Camera: a perspective (or orthographic) view of the scene from its object's transform.
//
// It is the UI toolkit's EventCamera too: world-space canvases are hit and placed through it.
// The camera looks along its transform's forward (+Z), Y up; the view matrix is the inverse of the
// transform's world placement without scale. Projection is left-handed, depth -1..1 (OpenGL). Every
// enabled camera on an active object renders, in ascending Depth(); each clears what its ClearMode says
// first (only inside its viewport rect). Cameras marked overUi are drawn after the UI instead, in the same
// order. Main() is the first enabled camera whose object has the tag "MainCamera" (or null).
//
// Screen points are pixels of the render target, origin bottom left, y up (as the UI toolkit's screen
// pixels); z is the distance in front of the camera along its forward, in world units. The screen size
// (SetScreenSize) is set by the window host when the window changes; it is 540x960 by default, so
// headless runs see the portrait phone screen. Pointer positions are reference pixels (Pointer.h):
// convert them with ReferenceToScreen first.
#pragma once

#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Pointer.h"
#include "engine/ui/EventCamera.h"

namespace engine {

class Camera final : public EventCamera {
public:
  enum class ClearMode { SolidColor, DepthOnly, Nothing };

  [[nodiscard]] std::string_view TypeName() const override { return "Camera"; }

  // The first enabled camera tagged "MainCamera" on an active object, or null.
  [[nodiscard]] static Camera* Main();

  // Settings
  float fieldOfView = 60.0f;     // vertical, degrees [Limit: 1..179]; a screen narrower than the reference
                                 // (540x960) widens it so the reference's width stays in view
  float nearClip = 0.3f;         // units, > 0
  float farClip = 1000.0f;       // units, > nearClip
  bool orthographic = false;     //
  float orthographicSize = 5.0f; // half the view height in units, when orthographic, > 0
  float depth = 0.0f;            // render order among cameras, lower first
  ClearMode clearMode = ClearMode::SolidColor;
  Color backgroundColor = Color::FromRgb(0x314D79);
  // The part of the screen the camera draws into: x, y, width, height in 0..1 of the screen, origin bottom
  // left; its projection takes that part's aspect. The screen conversions below ignore it (whole screen).
  glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
  // Drawn after every canvas, over the UI, into its viewport rect only (a model shown inside a window);
  // never the view world-space canvases are seen through.
  bool overUi = false;

  // Matrices
  [[nodiscard]] glm::mat4 ViewMatrix() const;
  [[nodiscard]] glm::mat4 ProjectionMatrix(float aspect) const;
  [[nodiscard]] glm::mat4 ProjectionMatrix() const { return ProjectionMatrix(ScreenSize().x / ScreenSize().y); }

  // World <-> screen pixels (x, y) with the view depth (z).
  [[nodiscard]] glm::vec3 WorldToScreen(const glm::vec3& world) const;
  [[nodiscard]] glm::vec3 ScreenToWorld(const glm::vec3& screen) const;
  // The world line through a screen point: from where it meets the near plane, unit direction.
  [[nodiscard]] Ray ScreenPointToRay(glm::vec2 screenPoint) const override;
  // Screen pixels of a world point, or nothing when it is behind the camera (for the UI toolkit).
  [[nodiscard]] std::optional<glm::vec2> WorldToScreenPoint(const glm::vec3& world) const override;
  // Viewport points: 0..1 across the screen, origin bottom left; z as above.
  [[nodiscard]] glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;

  // The render target every camera draws to, in pixels (> 0).
  static void SetScreenSize(glm::vec2 pixels);
  [[nodiscard]] static glm::vec2 ScreenSize() { return *s_screenSize; }
  // Reference pixels (540x960, origin top left) to screen pixels (origin bottom left).
  [[nodiscard]] static glm::vec2 ReferenceToScreen(glm::vec2 reference);

  ~Camera() override;

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  static inline RunLocal<glm::vec2> s_screenSize{glm::vec2{540.0f, 960.0f}}; // per run
};

} // namespace engine
