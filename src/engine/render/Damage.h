// Damage: the parts of the screen that changed since the last frame, as a few rectangles.
//
// The renderer keeps the last frame off-screen and redraws only what changed: every moved object,
// changed shadow and rebuilt UI graphic adds the screen rectangle it covered before and the one it
// covers now. Rectangles are in framebuffer pixels (x right, y up, half-open), clipped to the screen
// and, once added, grown to the rasteriser's 8-pixel blocks.
// The rectangles never overlap. A new one that overlaps another merges with it when their bounding box
// redraws at most kMergeWastePixels that neither covers (one rectangle fewer saves draw calls); otherwise
// only its parts outside the other are kept, so a small rectangle touching a big one adds its own pixels,
// not the box round both. Past kMaxRects the pair whose union wastes least merges, and once the
// rectangles cover most of the screen the frame counts as wholly damaged (a partial redraw then saves
// nothing). MarkAll() is for changes that touch everything: the camera, the light, the set of objects.
#pragma once

#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct ScreenRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // [x0, x1) x [y0, y1)
  [[nodiscard]] bool Empty() const { return x1 <= x0 || y1 <= y0; }
  [[nodiscard]] long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  [[nodiscard]] bool Intersects(const ScreenRect& o) const {
    return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  [[nodiscard]] ScreenRect Union(const ScreenRect& o) const;
  bool operator==(const ScreenRect&) const = default;

  // The pixels covered by an axis-aligned box seen through viewProjection on a screen of the given
  // size, grown by a pixel for rasterisation; the whole screen when the box reaches behind the eye.
  static ScreenRect OfBox(const glm::vec3& min, const glm::vec3& max, const glm::mat4& viewProjection,
                          glm::ivec2 screen);
  // The same for a flat rectangle already in pixels (y up).
  static ScreenRect OfPixels(glm::vec2 min, glm::vec2 max, glm::ivec2 screen);
};

class Damage {
public:
  static constexpr size_t kMaxRects = 16;
  static constexpr double kMostOfTheScreen = 0.6;         // covered fraction from which all is redrawn
  static constexpr long long kMergeWastePixels = 64 * 64; // about what one more rectangle's draw calls cost

  void Reset(glm::ivec2 screen);
  void MarkAll() { m_all = true; }
  void Add(const ScreenRect& rect);

  [[nodiscard]] bool All() const { return m_all; }
  [[nodiscard]] bool None() const { return !m_all && m_rects.empty(); }
  // Meaningful when !All().
  [[nodiscard]] std::span<const ScreenRect> Rects() const { return m_rects; }
  [[nodiscard]] bool Touches(const ScreenRect& rect) const;
  [[nodiscard]] long long Area() const; // pixels to redraw
  [[nodiscard]] glm::ivec2 Screen() const { return m_screen; }

private:
  // Places rect among the others (merged, or cut to its parts outside them); false when that took
  // unreasonably many steps (the caller then marks everything).
  bool Insert(const ScreenRect& rect);
  void MergeOverlapping();
  void MergeCheapestPair();

  std::vector<ScreenRect> m_rects;
  std::vector<ScreenRect> m_pending; // scratch of Insert
  glm::ivec2 m_screen{0};
  bool m_all = true;
};

} // namespace engine
