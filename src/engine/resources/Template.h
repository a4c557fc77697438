// Template: an object tree read from a JSON file, ready to be copied into the scene (a "prefab").
//
// Contents: 1. Rules  2. File format  3. Includes and overrides  4. Scene files  5. Errors
//
// 1. Rules
//   - The resource store reads a template once per resource path (ResourceStore::LoadTemplate), checks every
//     value against the component registry, expands includes, applies overrides, and caches the result.
//   - Instantiate then copies it as often as asked without touching JSON again.
//   - A Template is immutable once loaded and shared (std::shared_ptr) between the store's cache and whoever
//     holds it.
//
// 2. File format (JSON; // and /* */ comments are allowed). One object:
//   {
//     "name": "Pole",                     // default: the file's name for a root, "GameObject" below
//     "active": true,                     // default true
//     "tag": "Untagged", "layer": 0,      // layer in 0..31
//     "transform": { "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//                                         // local; rotation in Euler degrees; scale may be one number
//     "components": [                     // created in this order
//       { "type": "PoleView", "speed": 2.5, "slots": ["Slot1", "Slot2"], "marker": "Marker" },
//       { "type": "Image", "enabled": false, "color": "#FFCC00" }
//     ],
//     "children": [ ... objects ... ]
//   }
// Component entries hold "type", an optional "enabled" and the fields their type declares (see
// ComponentRegistry.h for the field kinds and how references are written).
//
// 3. Includes and overrides
//   - An object with "include": "Prefab/Parts/Slot" is a copy of that template's whole tree.
//   - Its own "name", "active", "tag", "layer" and "transform" keys (each transform key alone) replace the
//     included root's; its "components" and "children" are added after the included ones.
//   - An "overrides" block changes objects inside the copy, addressed by child path relative to the included
//     root ("" is the root itself):
//       { "name": "Slot2", "include": "Prefab/Parts/Slot", "transform": { "position": [1.5, 0, 0] },
//         "overrides": {
//           "Marker":       { "active": false },
//           "Marker/Label": { "components": { "Text": { "text": "No. 2", "color": [1, 0, 0, 1] } } }
//         } }
//   - An override may set "name", "active", "tag", "layer", "transform" keys, and fields of components (the
//     first component of each named type on that object).
//   - Paths address the included tree as it was included, before any override renames something.
//   - Included templates may include others, to any depth; a cycle is an error.
//
// 4. Scene files ("scenes/<name>.json") are a JSON list of root objects in this format.
//
// 5. Errors
//   - Logged with the file, the object path and, for a component, its type and field: JSON syntax (with line
//     and column), unknown component type, wrong field type or out-of-range value, a reference path that
//     leads nowhere, a missing or cyclic include.
//   - Any error makes the whole load fail: nothing is cached and the caller gets null.
//   - Unknown keys and fields are warnings; the rest of the file loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/resources/ComponentRegistry.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

// One field value a template sets on a component.
struct FieldSetting {
  int field = -1; // index into the component type's Fields()
  FieldValue value;
};

struct ComponentSpec {
  const ComponentType* type = nullptr; // owned by the registry
  bool enabled = true;
  std::vector<FieldSetting> fields; // each field at most once, in the order first written
};

struct TemplateNode {
  std::string name;
  bool active = true;
  std::string tag = "Untagged";
  int layer = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::vector<ComponentSpec> components;
  std::vector<TemplateNode> children;
};

class Template {
public:
  Template(std::string path, std::string file, TemplateNode root)
      : m_path(std::move(path)), m_file(std::move(file)), m_root(std::move(root)) {}

  // The resource path it was loaded from ("Prefab/Particle/Sparkle"), and that file ("….json").
  [[nodiscard]] const std::string& Path() const { return m_path; }
  [[nodiscard]] const std::string& File() const { return m_file; }
  [[nodiscard]] const std::string& Name() const { return m_root.name; }
  [[nodiscard]] const TemplateNode& Root() const { return m_root; }

private:
  std::string m_path;
  std::string m_file;
  TemplateNode m_root;
};

enum class Placement {
  KeepTemplate, // the copy's local position, rotation and scale are the template root's
  Reset,        // local position zero and rotation identity; the template's scale is kept
};

// Copies a template into the scene under parent (null: a root of the active scene), named the template's
// name + "(Clone)". Order: the root is made inactive, every object of the tree is created with its
// components and their fields set, references are bound, the root is placed, and only then does the root
// take the template's active flag, so Awake and OnEnable run once, top-down, with every field in place.
// A component's Awake may instantiate further templates. A WeakRef<C> field whose object carries no C
// is logged and left empty (the one check that needs the live copy). Returns the copy's root, or null
// (logged) when there is no template.
GameObject* Instantiate(const Template* source, Transform* parent, Placement placement = Placement::KeepTemplate);
inline GameObject* Instantiate(const std::shared_ptr<const Template>& source, Transform* parent,
                               Placement placement = Placement::KeepTemplate) {
  return Instantiate(source.get(), parent, placement);
}

// Builds the tree of one template node into scene under parent, keeping the node's own name (scene
// loading uses this; game code wants Instantiate). Same order and guarantees as Instantiate.
GameObject& BuildObject(const TemplateNode& node, Scene& scene, Transform* parent, const std::string& sourceForLogs);

} // namespace engine
