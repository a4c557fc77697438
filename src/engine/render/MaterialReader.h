// MaterialReader: a material written as a small text asset of ours, read into an engine::Material.
//
//   { "color": "#E8B04A", "emission": [0.1, 0.05, 0], "transparent": false }   // JSON, comments allowed
// "color" is required; "emission" defaults to black and "transparent" to false. Colours are "#RRGGBB",
// "#RRGGBBAA" or [r, g, b] / [r, g, b, a] with channels in 0 .. 1. A text that is not such an object is
// one error line naming the file, and the caller gets null; unknown keys are a warning. Who keeps the
// result (one shared material per asset) is the caller's choice.
#pragma once

#include <memory>
#include <string_view>

#include "engine/render/Material.h"

namespace engine {

[[nodiscard]] std::shared_ptr<Material> ReadMaterialText(std::string_view text, std::string_view name,
                                                         std::string_view file);

} // namespace engine
