/*
 * Cuts a target rectangle and its sprite into up to nine matching quads. Cut handles one axis at a
 * time, giving four positions and four sprite fractions, and NineSlice pairs the x and y spans row
 * by row from the bottom left. A sprite without borders skips the cutting and gives at most one
 * quad.
 */
#include "engine/render/NineSlice.h"

#include <algorithm>

namespace engine {

namespace {

// The three spans of one axis: target positions and sprite fractions at the four cuts.
struct Axis {
  float position[4];
  float fraction[4];
};

Axis Cut(float from, float to, float size, float lowBorder, float highBorder, float pixelScale) {
  const float extent = std::max(to - from, 0.0f);
  float low = lowBorder * pixelScale;
  float high = highBorder * pixelScale;
  // For an extent of 30 with borders 20 and 40, shrink is 0.5, so they become 10 and 20 and the
  // cuts fall at 0, 10, 10 and 30. The fractions below still use the unshrunk borders, so the
  // whole border image is squeezed, not cropped.
  if (low + high > extent && low + high > 0.0f) {
    const float shrink = extent / (low + high);
    low *= shrink;
    high *= shrink;
  }
  // Keeps the divisions below finite when the sprite's size is zero.
  const float safeSize = std::max(size, 1e-6f);
  return {{from, from + low, to - high, to},
          {0.0f, std::min(lowBorder / safeSize, 1.0f), std::max(1.0f - highBorder / safeSize, 0.0f), 1.0f}};
}

} // namespace

SliceResult NineSlice(glm::vec2 min, glm::vec2 max, glm::vec2 spriteSize, const SpriteBorder& border,
                      float pixelScale) {
  SliceResult result;
  if (!border.Any()) {
    result.quads[0] = {min, max, {0.0f, 0.0f}, {1.0f, 1.0f}};
    result.count = max.x > min.x && max.y > min.y ? 1 : 0;
    return result;
  }
  const Axis x = Cut(min.x, max.x, spriteSize.x, border.left, border.right, pixelScale);
  const Axis y = Cut(min.y, max.y, spriteSize.y, border.bottom, border.top, pixelScale);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const SliceQuad quad{{x.position[column], y.position[row]},
                           {x.position[column + 1], y.position[row + 1]},
                           {x.fraction[column], y.fraction[row]},
                           {x.fraction[column + 1], y.fraction[row + 1]}};
      // Drops empty spans, such as a missing border or a middle squeezed to nothing, so count can
      // be below nine and the kept quads stay packed at the front.
      if (quad.max.x - quad.min.x > 1e-6f && quad.max.y - quad.min.y > 1e-6f) {
        result.quads[static_cast<size_t>(result.count++)] = quad;
      }
    }
  }
  return result;
}

} // namespace engine
