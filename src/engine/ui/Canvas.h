// Canvas: the root of a piece of UI — where its elements are laid out, in which order they draw and which
// of them the pointer can reach.
//
// Two render modes:
//   ScreenSpaceOverlay  drawn over the 3D scene. A root canvas of this mode fills the screen: its rect
//                       is sized to ScreenSize / ScaleFactor canvas units and placed so that world
//                       coordinates are screen pixels (origin bottom left, z = 0). Scale with screen
//                       size: ScaleFactor = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), match),
//                       so at the reference resolution (540x960) one canvas unit is one pixel.
//                       Fit to the screen (FitInside): the layout keeps the reference's units on its
//                       limiting side, inside the safe area (SetSafeArea: a notch, a gesture bar). The
//                       root rect takes the safe area's whole height, and its width up to 3:4 of the
//                       height, centred: a tall phone gets a taller layout, a wide desktop window a
//                       portrait column with the scene around it. ScaleFactor = min(safeW / refW,
//                       safeH / refH), so the reference area always shows whole.
//   WorldSpace          a rect placed in the 3D world by its Transform (signs in the scene, floating
//                       texts); its size is its RectTransform's sizeDelta, its units are scaled by the
//                       Transform (a scale of 0.01 makes 100 units one world unit).
// A canvas under another canvas is nested: laid out by its RectTransform like any element, with the root's
// render mode and scale, and drawn as its own layer (its own sortOrder when overrideSorting, otherwise its
// parent's). Each graphic belongs to its nearest enabled canvas.
//
// Ownership and order: Canvas::UpdateAll (the event system calls it before it casts the pointer and after
// handlers ran; the renderer calls it before drawing) sorts the enabled canvases into DrawOrder —
// world-space canvases first, then screen-space ones; within each, lowest sort order first, then parents
// before nested canvases, then the order they were enabled — lays them out and rebuilds each canvas's
// Graphics list in hierarchy draw order (parents before children, later siblings on top), skipping
// inactive objects and disabled graphics, with the canvas-group state each graphic inherits.
// Only what changed is redone: a canvas keeps its layout and list until one of its inputs changes — an
// object under it activated, deactivated, reparented, reordered or destroyed, a UI component attached,
// enabled, disabled or destroyed (the engine's hierarchy listener, EngineContext.h), a rect's anchors, pivot
// or size, a group's settings, the canvas's own settings, or the screen size — and a canvas whose parent
// canvas lays out again does too. The order is sorted again only when canvases come, go, move or change their
// sorting. A still UI costs UpdateAll a few compares. The raw pointers in DrawOrder and Graphics stay valid
// until the next destroy phase; call UpdateAll again before using them in a later phase. UpdateAll allocates
// only when the UI has grown. The run's thread only; nothing here changes the hierarchy.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/EngineContext.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiKind.h"

namespace engine {

class Graphic;
class RectTransform;
class ComponentRegistry;

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode { ScaleWithScreenSize, FitInside, ConstantPixelSize };

// One graphic of a canvas as of the last UpdateAll.
struct CanvasGraphic {
  Graphic* graphic = nullptr;
  RectTransform* rect = nullptr;
  UiRect localRect;           // the rect in the element's local space
  float alpha = 1;            // product of the canvas groups on the object and above it
  bool interactable = true;   // no canvas group above forbids interaction
  bool blocksRaycasts = true; // no canvas group above lets the pointer through
  int depth = 0;              // draw index in its canvas; a larger depth draws on top
};

class Canvas final : public Component {
public:
  static constexpr glm::vec2 DefaultReferenceResolution{540.0f, 960.0f};
  static constexpr float kWidestFitAspect = 0.75f; // FitInside: the widest layout, width / height

  Canvas() { SetKind(KindOf(UiKind::Canvas)); }
  ~Canvas() override;
  [[nodiscard]] std::string_view TypeName() const override { return "Canvas"; }

  // Settings (template fields).
  [[nodiscard]] CanvasRenderMode RenderMode() const { return m_renderMode; }
  void SetRenderMode(CanvasRenderMode mode) { Change(m_renderMode, mode); }
  [[nodiscard]] int SortOrder() const { return m_sortOrder; }
  void SetSortOrder(int order) { Change(m_sortOrder, order); }
  [[nodiscard]] bool OverrideSorting() const { return m_overrideSorting; }
  void SetOverrideSorting(bool value) { Change(m_overrideSorting, value); }
  [[nodiscard]] CanvasScaleMode ScaleMode() const { return m_scaleMode; }
  void SetScaleMode(CanvasScaleMode mode) { Change(m_scaleMode, mode); }
  [[nodiscard]] glm::vec2 ReferenceResolution() const { return m_referenceResolution; }
  void SetReferenceResolution(glm::vec2 resolution) { Change(m_referenceResolution, resolution); }
  [[nodiscard]] float MatchWidthOrHeight() const { return m_matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float match) { Change(m_matchWidthOrHeight, match); }
  [[nodiscard]] float ConstantScaleFactor() const { return m_constantScaleFactor; }
  void SetConstantScaleFactor(float factor) { Change(m_constantScaleFactor, factor); }
  [[nodiscard]] EventCamera* WorldCamera() const { return m_worldCamera.Get(); }
  void SetWorldCamera(EventCamera* camera) { m_worldCamera = camera; }

  // Derived from the hierarchy as it is now.
  [[nodiscard]] Canvas* ParentCanvas() const;
  [[nodiscard]] bool IsRootCanvas() const { return ParentCanvas() == nullptr; }
  [[nodiscard]] Canvas& RootCanvas();
  [[nodiscard]] const Canvas& RootCanvas() const;
  [[nodiscard]] CanvasRenderMode EffectiveRenderMode() const { return RootCanvas().m_renderMode; }
  [[nodiscard]] bool IsScreenSpace() const { return EffectiveRenderMode() == CanvasRenderMode::ScreenSpaceOverlay; }
  [[nodiscard]] int EffectiveSortOrder() const;
  // Screen pixels per canvas unit for screen-space canvases; 1 in world space.
  [[nodiscard]] float ScaleFactor() const;
  // A root screen-space canvas's size in canvas units.
  [[nodiscard]] glm::vec2 ScreenCanvasSize() const;
  // Where a root screen-space canvas lies, in screen pixels (origin bottom left): the whole screen, or for
  // FitInside the centred part of the safe area it keeps.
  [[nodiscard]] UiRect ScreenArea() const;
  // The camera for world-space raycasts and projections: worldCamera, else the root canvas's, else the
  // scene's main camera (the first enabled EventCamera on an active object tagged "MainCamera"), else its
  // first enabled one on an active object (hierarchy order).
  [[nodiscard]] EventCamera* EventCameraOrMain() const;

  // As of the last UpdateAll.
  [[nodiscard]] std::span<const CanvasGraphic> Graphics() const { return m_graphics; }
  [[nodiscard]] int DrawRank() const { return m_drawRank; }

  // The render target's size in pixels (540x960 until a host sets it). Changing it relays out every
  // screen-space canvas at the next UpdateAll.
  static glm::vec2 ScreenSize();
  static void SetScreenSize(glm::vec2 pixels);
  // The screen's margins FitInside canvases keep clear (none until a host sets them); negative values
  // count as 0, and margins that would leave less than a pixel are ignored.
  static ScreenInsets SafeArea();
  static void SetSafeArea(ScreenInsets pixels);
  // Reference pixels (origin top left) to screen pixels (origin bottom left), and back.
  static glm::vec2 ReferenceToScreen(glm::vec2 reference);
  static glm::vec2 ScreenToReference(glm::vec2 screen);

  static void UpdateAll();
  // A layout input on this object changed (what RectTransform and CanvasGroup setters call): the nearest
  // enabled canvas at or above it lays out again at the next UpdateAll (with the one above that when the
  // canvas is on this very object); with no canvas above, every canvas does (a group above a root canvas).
  static void MarkLayoutStale(GameObject& object);
  // Every canvas lays out again at the next UpdateAll.
  static void MarkAllStale();
  // The run's hierarchy listener (EngineContext.h) while canvases exist: marks what a change touches.
  static void OnHierarchyChanged(GameObject& object, HierarchyChange change);
  // Canvases that are enabled and active, in drawing order, as of the last UpdateAll.
  static std::span<Canvas* const> DrawOrder();

private:
  friend class RectTransform;
  friend void RegisterUiComponents(ComponentRegistry& registry);

  struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };

  void OnEnable() override;
  void OnDisable() override;

  // A setting changed: this canvas (and those nested in it) lays out again and the order is sorted again.
  template <class T> void Change(T& field, const T& value) {
    if (field != value) {
      field = value;
      SettingsChanged();
    }
  }
  void SettingsChanged();
  // Marks the nearest enabled canvas at or above `object` (and the next one when it is on `object`);
  // false when there is none.
  static bool MarkFrom(GameObject& object);
  // The screen less its safe-area margins, in screen pixels.
  static UiRect SafeRect();
  static void SortDrawOrder();

  // Places and sizes the root rect of a screen-space root canvas.
  void DriveRootRect(RectTransform& rect) const;
  void Rebuild();
  void Walk(Transform& node, const RectTransform* parentRect, glm::vec2 parentSize, GroupState state, bool isOwnRoot);
  [[nodiscard]] GroupState GroupStateAbove() const;

  CanvasRenderMode m_renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int m_sortOrder = 0;
  bool m_overrideSorting = false;
  CanvasScaleMode m_scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  glm::vec2 m_referenceResolution = DefaultReferenceResolution; // canvas units, > 0
  float m_matchWidthOrHeight = 0;                               // 0 matches width, 1 height
  float m_constantScaleFactor = 1;                              // ConstantPixelSize only, > 0
  WeakRef<EventCamera> m_worldCamera;

  std::vector<CanvasGraphic> m_graphics;
  Canvas* m_parentCanvas = nullptr; // as of the last sort
  bool m_layoutStale = true;        // an input changed since the last layout
  bool m_rebuildNow = false;        // this UpdateAll lays it out
  int m_drawRank = 0;
  long long m_enableSequence = 0;
  bool m_registered = false;
};

} // namespace engine
