/*
 * Turns JSON text into a Material in one pass: parse, check the shape, read the colours, check the
 * flag, then build. Each failed check logs one error and returns null before a material exists, so
 * a caller never gets a half-filled one.
 */
#include "engine/render/MaterialReader.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

std::optional<Color> ReadColor(const Json& value) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    // The length is tested first, so text[0] exists even for an empty string.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
      return std::nullopt;
    }
    // At most eight hex digits get here, so the value fits in 32 bits and stoul cannot throw.
    const unsigned long bits = std::stoul(text.substr(1), nullptr, 16);
    if (text.size() == 7) {
      return Color::FromRgb(static_cast<unsigned>(bits));
    }
    // The lowest byte is alpha: "#E8B04A80" gives rgb 0xE8B04A and alpha 128 / 255, about 0.5.
    return Color::FromRgb(static_cast<unsigned>(bits >> 8), static_cast<float>(bits & 0xFF) / 255.0f);
  }
  if (!value.is_array() || value.size() < 3 || value.size() > 4) {
    return std::nullopt;
  }
  // Alpha starts at 1, so an array of three channels is opaque.
  float channels[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number() || value[i].get<double>() < 0 || value[i].get<double>() > 1) {
      return std::nullopt;
    }
    channels[i] = value[i].get<float>();
  }
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

} // namespace

std::shared_ptr<Material> ReadMaterialText(std::string_view text, std::string_view name, std::string_view file) {
  const std::string where(file);
  Json root;
  try {
    root = Json::parse(text, nullptr, true, true);
  } catch (const Json::parse_error& error) {
    Log::Error(where + ": material is not valid JSON (" + error.what() + ")");
    return nullptr;
  }
  if (!root.is_object() || !root.contains("color")) {
    Log::Error(where + ": expected a material object with \"color\", found " + Log::Excerpt(root.dump()));
    return nullptr;
  }
  const std::optional<Color> color = ReadColor(root["color"]);
  // A missing emission becomes black, while one that is present but malformed stays empty and is
  // rejected below.
  const std::optional<Color> emission = root.contains("emission") ? ReadColor(root["emission"]) : Color::Black();
  if (!color || !emission) {
    Log::Error(where + ": \"" + (color ? "emission" : "color") +
               "\" must be \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in 0 .. 1");
    return nullptr;
  }
  if (root.contains("transparent") && !root["transparent"].is_boolean()) {
    Log::Error(where + ": \"transparent\" must be true or false");
    return nullptr;
  }
  for (const auto& [key, value] : root.items()) {
    if (key != "color" && key != "emission" && key != "transparent") {
      Log::Warning(where + ": unknown key \"" + key + "\" ignored");
    }
  }
  auto material = Material::Create(std::string(name), *color);
  material->SetEmission(*emission);
  // value() throws when the key holds another type; the boolean check above rules that out.
  material->SetTransparent(root.value("transparent", false));
  return material;
}

} // namespace engine
