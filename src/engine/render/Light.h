// Light: the scene's one directional light, and the ambient light around it.
//
// The light shines along its transform's forward (+Z). Only the first enabled Light on an active
// object counts (Main()); without one, the renderer uses a soft light from above and behind the camera
// so an unlit scene is still readable. Ambient is a sky colour for surfaces facing up, fading to
// groundColor for surfaces facing down (a cheap hemisphere light that suits the low-poly look).
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Light final : public Component {
public:
  ~Light() override;
  [[nodiscard]] std::string_view TypeName() const override { return "Light"; }

  [[nodiscard]] static Light* Main();

  Color color = Color::FromRgb(0xFFF4E0);
  float intensity = 1.0f;                        // >= 0
  Color ambientColor = Color::FromRgb(0x8A93A6); // sky ambient
  Color groundColor = Color::FromRgb(0x5A5048);  // ambient for surfaces facing down

protected:
  void OnEnable() override;
  void OnDisable() override;
};

} // namespace engine
