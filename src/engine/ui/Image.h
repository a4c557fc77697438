// Image: a sprite or a plain colour filling its rect.
//
// The image names its sprite (resolved and drawn by the renderer; an empty name draws the plain colour).
//   type        Simple stretches the sprite over the rect; Sliced keeps the border of the sprite at its
//               size and stretches the middle (nine-slice); Filled draws only fillAmount of the rect
//   border      nine-slice border in sprite pixels: x left, y bottom, z right, w top (Sliced)
//   fillAmount  0..1 of the rect drawn (Filled), along fillMethod, starting at fillOrigin
// Filling and slicing only change what is drawn: the whole rect is still hit by the pointer. Plain data;
// the run's thread only.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiKind.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };
enum class FillOrigin { Start, End }; // Start: left or bottom; End: right or top

class Image final : public Graphic {
public:
  Image() { SetKind(KindOf(UiKind::Image)); }
  [[nodiscard]] std::string_view TypeName() const override { return "Image"; }

  [[nodiscard]] const std::string& Sprite() const { return m_sprite; }
  void SetSprite(std::string sprite) { m_sprite = std::move(sprite); }
  [[nodiscard]] ImageType Type() const { return m_type; }
  void SetType(ImageType type) { m_type = type; }
  [[nodiscard]] const glm::vec4& Border() const { return m_border; }
  void SetBorder(const glm::vec4& border) { m_border = border; }
  [[nodiscard]] float FillAmount() const { return m_fillAmount; }
  void SetFillAmount(float amount) { m_fillAmount = std::clamp(amount, 0.0f, 1.0f); }
  [[nodiscard]] FillMethod GetFillMethod() const { return m_fillMethod; }
  void SetFillMethod(FillMethod method) { m_fillMethod = method; }
  [[nodiscard]] FillOrigin GetFillOrigin() const { return m_fillOrigin; }
  void SetFillOrigin(FillOrigin origin) { m_fillOrigin = origin; }

private:
  friend void RegisterUiComponents(ComponentRegistry& registry);

  std::string m_sprite; // sprite resource name; empty: plain colour
  ImageType m_type = ImageType::Simple;
  glm::vec4 m_border{0.0f}; // sprite pixels, >= 0
  float m_fillAmount = 1;   // 0..1
  FillMethod m_fillMethod = FillMethod::Horizontal;
  FillOrigin m_fillOrigin = FillOrigin::Start;
};

} // namespace engine
