// TemplateReader: turns the JSON text of a template or scene file into checked TemplateNodes.
//
// Internal to the resources module (ResourceStore is its one caller); the JSON library stays inside
// TemplateReader.cpp. The reader logs every problem it finds with the file and object path (see
// Template.h for the format and the error rules) and returns nothing when any of them was an error.
// Includes are fetched through the callback, which is the store's cached, cycle-checked LoadTemplate.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Template.h"

namespace engine {

struct TemplateReadContext {
  const ComponentRegistry& registry;
  // Loads an included template by resource path (already checked); null when it cannot be loaded.
  std::function<std::shared_ptr<const Template>(const std::string& path)> include;
  std::string file; // the file's resource path with extension, for log lines
};

// A template file: one object. defaultRootName names the root when the file gives no "name".
[[nodiscard]] std::optional<TemplateNode> ReadTemplateText(std::string_view text, const TemplateReadContext& context,
                                                           const std::string& defaultRootName);

// A scene file: a list of root objects.
[[nodiscard]] std::optional<std::vector<TemplateNode>> ReadSceneText(std::string_view text,
                                                                     const TemplateReadContext& context);

} // namespace engine
