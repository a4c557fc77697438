// NineSlice: how a sprite with borders is cut to fill a rectangle (rounded panels that stretch).
//
// The corners keep their size, the edges stretch along one axis and the middle along both. Positions
// are in the target's units with y up (min = bottom left); `pixelScale` is target units per sprite
// pixel. When the rectangle is smaller than the two borders of an axis, both borders shrink in
// proportion so they meet in the middle. Each quad carries the part of the sprite it shows as a
// fraction of the sprite (0..1, origin bottom left, y up); the caller maps that into its texture.
// Quads of zero size are left out. Pure logic: tested without a screen.
#pragma once

#include <array>

#include <glm/vec2.hpp>

#include "engine/render/Sprite.h"

namespace engine {

struct SliceQuad {
  glm::vec2 min{0.0f}, max{0.0f};             // target units, y up
  glm::vec2 spriteMin{0.0f}, spriteMax{1.0f}; // fraction of the sprite, y up
};

struct SliceResult {
  std::array<SliceQuad, 9> quads;
  int count = 0;
};

// A border-less sprite gives one quad that covers the rectangle with the whole sprite.
[[nodiscard]] SliceResult NineSlice(glm::vec2 min, glm::vec2 max, glm::vec2 spriteSize, const SpriteBorder& border,
                                    float pixelScale = 1.0f);

} // namespace engine
