// Color: a linear RGBA colour with components in [0, 1], used by materials, images and text.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/vec4.hpp>

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}
  // From 0..255 channels, as colours are usually written in design notes (0xRRGGBB).
  static constexpr Color FromRgb(unsigned rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
  }
  [[nodiscard]] glm::vec4 ToVec4() const { return {r, g, b, a}; }
  // One channel as 0..255 (clamped, rounded), as vertex colours carry it.
  static std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
  }
  [[nodiscard]] Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  bool operator==(const Color&) const = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

} // namespace engine
