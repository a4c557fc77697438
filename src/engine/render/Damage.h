// Damage: the parts of the screen that changed since the last frame, as a few rectangles.
//
// The renderer keeps the last frame off-screen and redraws only what changed: every moved object,
// changed shadow and rebuilt UI graphic adds the screen rectangle it covered before and the one it
// covers now (an object its outline: the hull of its box's corners, which for a turned part is much
// smaller than the rectangle round it). Rectangles are in framebuffer pixels (x right, y up, half-open),
// clipped to the screen and grown to the rasteriser's 8-pixel blocks.
// What is added marks a mask of those blocks; when the rectangles are asked for, the mask's runs of
// blocks (row by row, equal runs of neighbouring rows joined) become the rectangles, as follows.
// The rectangles never overlap. One that overlaps or borders another merges with it when their bounding
// box redraws at most kMergeWastePixels that no marked block covers (one rectangle fewer saves draw calls;
// the waste is counted against the mask, so merges do not pile up into a box round a slanted strip);
// otherwise only its parts outside the other are kept, so a small rectangle touching a big one adds its
// own pixels, not the box round both. Past kMaxRects the pair whose union wastes least merges, and once the
// rectangles cover most of the screen the frame counts as wholly damaged (a partial redraw then saves
// nothing). MarkAll() is for changes that touch everything: the camera, the light, the set of objects.
#pragma once

#include <array>
#include <cstdint>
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

// The outline on the screen of a box seen through a matrix (a mesh's own box through its world and the
// camera's matrices): the convex hull of its corners in pixels (y up), or the whole screen when the box
// reaches behind the eye. Empty (count 0) until measured.
struct ScreenHull {
  std::array<glm::vec2, 8> points{}; // counter-clockwise
  int count = 0;
  bool whole = false;

  static ScreenHull OfBox(const glm::vec3& min, const glm::vec3& max, const glm::mat4& matrix, glm::ivec2 screen);
  // The rectangle round it, as ScreenRect::OfPixels grows and clips it (the screen when whole).
  [[nodiscard]] ScreenRect Bounds(glm::ivec2 screen) const;
};

class Damage {
public:
  static constexpr size_t kMaxRects = 16;
  static constexpr double kMostOfTheScreen = 0.6;         // covered fraction from which all is redrawn
  static constexpr long long kMergeWastePixels = 64 * 64; // about what one more rectangle's draw calls cost

  void Reset(glm::ivec2 screen);
  void MarkAll() { m_all = true; }
  void Add(const ScreenRect& rect);
  // The blocks the outline (grown as a rectangle is) reaches; an empty hull adds nothing.
  void Add(const ScreenHull& hull);

  [[nodiscard]] bool All() const;
  [[nodiscard]] bool None() const;
  // Meaningful when !All().
  [[nodiscard]] std::span<const ScreenRect> Rects() const;
  [[nodiscard]] bool Touches(const ScreenRect& rect) const;
  [[nodiscard]] long long Area() const; // pixels to redraw
  [[nodiscard]] glm::ivec2 Screen() const { return m_screen; }

private:
  void MarkBlocks(int row, int column0, int column1); // [column0, column1) of one row of blocks
  // The rectangles from the marked blocks (once per change).
  void Resolve() const;
  // Places rect among the others (merged, or cut to its parts outside them); false when that took
  // unreasonably many steps (the caller then marks everything).
  bool Insert(const ScreenRect& rect) const;
  void MergeOverlapping() const;
  // Pixels of rect (block-aligned) that no marked block covers: what redrawing it wastes.
  [[nodiscard]] long long Unmarked(const ScreenRect& rect) const;
  void MergeCheapestPair() const;

  std::vector<std::uint8_t> m_blocks; // 1 per damaged 8x8 block, row by row from the bottom
  glm::ivec2 m_blockCount{0};
  mutable bool m_resolved = true;
  mutable std::vector<ScreenRect> m_rects;
  struct Piece {
    ScreenRect rect;
    bool joins = true; // may join a neighbour (not a part cut off by another rectangle)
  };
  mutable std::vector<Piece> m_pending;     // scratch of Insert
  mutable std::vector<ScreenRect> m_open;   // scratch of Resolve: runs that may go on in the next row
  mutable std::vector<ScreenRect> m_closed; // scratch of Resolve
  mutable std::vector<int> m_sums;          // scratch of Resolve: marked blocks below and left of each corner
  glm::ivec2 m_screen{0};
  mutable bool m_all = true;
};

} // namespace engine
