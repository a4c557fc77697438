/*
 * Turns the JSON text of a template or a scene into TemplateNode trees, and answers with nothing
 * when an error was reported on the way. Each entry point makes one Reader, which parses the text,
 * walks the objects recursively and collects reference fields as it goes. References are bound in
 * a second step, once a root's tree is complete, because a path may lead to an object that is read
 * later. Errors set a flag and reading continues, so one load can report several of them; the flag
 * is checked at the end and the tree is then dropped.
 */
#include "engine/resources/TemplateReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// What a message is about, below the file: an object path, then a component and a field (or an object's
// own key when there is no component).
struct Where {
  // Object names joined by '/', starting with the root's own name, such as "Pole/Marker". Empty
  // when the message concerns the file as a whole.
  std::string object;
  std::string component;
  // May be more than a plain key: ReadTransform writes "transform.position" and ReadList adds the
  // element, as in "slots[1]".
  std::string field;
};

// to_chars writes the shortest text that reads back as the same double, 24 characters at most, so
// the buffer cannot run out and the error code needs no check. It adds no terminating zero;
// result.ptr marks the end.
std::string NumberText(double value) {
  std::array<char, 32> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// A short description of a JSON value for "expected ..., found ..." messages.
std::string Found(const Json& value) {
  switch (value.type()) {
  case Json::value_t::null: return "null";
  case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
  case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
  case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
  case Json::value_t::number_float: return NumberText(value.get<double>());
  case Json::value_t::string: {
    std::string text = value.get<std::string>();
    // Text of up to 40 characters is shown whole. From 41 on, the first 37 and three dots are
    // shown, which is 40 again.
    if (text.size() > 40) {
      text = text.substr(0, 37) + "...";
    }
    return "\"" + text + "\"";
  }
  case Json::value_t::array: return "a list of " + std::to_string(value.size());
  case Json::value_t::object: return "an object";
  // Json has further value types (binary, discarded) that have no form in a JSON text.
  default: return "an unreadable value";
  }
}

// Both bounds are inclusive and a missing one does not limit: with 0 and 31, the values 0 and 31
// pass and 32 fails. NaN would pass, since comparisons with it are false, so ReadElement refuses
// non-finite numbers first.
bool InRange(const FieldInfo& field, double value) {
  return !(field.min && value < *field.min) && !(field.max && value > *field.max);
}

std::optional<int> HexByte(std::string_view text) {
  // from_chars would take a sign; a colour digit pair is two hex digits and nothing else.
  if (!std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
    return std::nullopt;
  }
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // Requires that the whole text was used. An empty text passes the digit test above and is caught
  // here, because from_chars reports an error for it.
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

FieldInfo MakeInfo(std::string name, FieldKind kind, std::optional<double> min = {}, std::optional<double> max = {}) {
  FieldInfo info;
  info.name = std::move(name);
  info.kind = kind;
  info.min = min;
  info.max = max;
  return info;
}

// The object's own keys are read through the same checks as component fields.
const FieldInfo kActiveKey = MakeInfo("active", FieldKind::Bool);
const FieldInfo kTextKey = MakeInfo("text", FieldKind::Text);
// Both ends are allowed, so there are 32 layers. An included root and an override are held to the
// same range, because every "layer" key is read through this entry.
const FieldInfo kLayerKey = MakeInfo("layer", FieldKind::Int, 0, 31);
const FieldInfo kVec3Key = MakeInfo("vector", FieldKind::Vec3);
const FieldInfo kNumberKey = MakeInfo("number", FieldKind::Float);

// Deeper trees are refused rather than read with unbounded recursion.
constexpr size_t kMaxDepth = 64;

// Used only for the unknown-key warning. A key that ReadObject learns to read must be added here
// as well, or it would take effect and still be reported as ignored.
constexpr std::array<std::string_view, 9> kObjectKeys = {"name",       "active",   "tag",     "layer",    "transform",
                                                         "components", "children", "include", "overrides"};
// "children", "include" and "overrides" are left out, so an override cannot change the shape of
// the tree. ApplyOverrides relies on that: the index paths it finds first stay valid while the
// changes are made.
constexpr std::array<std::string_view, 6> kOverrideKeys = {"name", "active", "tag", "layer", "transform", "components"};

template <size_t N> bool IsOneOf(const std::array<std::string_view, N>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Follows child indexes from root; an empty path is root itself. The indexes are not checked, so
// they must come from this same tree. The reference is good only until a children list along the
// path grows.
TemplateNode& NodeAt(TemplateNode& root, const std::vector<int>& path) {
  TemplateNode* node = &root;
  for (int index : path) {
    node = &node->children[static_cast<size_t>(index)];
  }
  return *node;
}

// When siblings share a name the first one wins, so neither an override nor a reference path can
// reach the later ones by name.
int ChildNamed(const TemplateNode& node, std::string_view name) {
  for (size_t i = 0; i < node.children.size(); ++i) {
    if (node.children[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Keeps the rule that a component holds each field at most once. A second value replaces the first
// in its old place, which is how an override beats the included value and how BindPending swaps a
// placeholder for the real links.
void SetField(ComponentSpec& described, int field, FieldValue value) {
  for (FieldSetting& setting : described.fields) {
    if (setting.field == field) {
      setting.value = std::move(value);
      return;
    }
  }
  described.fields.push_back({field, std::move(value)});
}

// A reference field written in the file, bound to index links once the whole tree is known.
struct PendingReference {
  // Indexes rather than a pointer, because nodes are moved while the tree is built: ReadObject
  // returns them by value and the children lists grow.
  std::vector<int> node; // index path of the component's object from the root
  size_t component = 0;
  int field = -1;
  bool list = false;
  std::vector<std::string> paths; // "" where the list holds null
  // Kept so that a path that leads nowhere can still be reported with its object, component and
  // field, long after the JSON entry was left.
  Where where;
};

// Reads one file. The order is Parse, then ReadRoot once for each root object, then Failed; a tree
// from ReadRoot is complete only if Failed is still false, since faulty parts are skipped or left
// at their defaults.
class Reader {
public:
  explicit Reader(const TemplateReadContext& context) : m_context(context) {}

  [[nodiscard]] bool Failed() const { return m_failed; }

  std::optional<Json> Parse(std::string_view text) {
    try {
      return Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::parse_error& error) {
      ReportSyntaxError(text, error);
    } catch (const Json::exception& error) {
      Fail(m_context.file + ": " + WithoutPrefix(error.what()));
    }
    return std::nullopt;
  }

  // Each root is read and bound by itself. In a scene file a reference therefore cannot lead from
  // one root object to another: "/" means the root being read, and ".." stops there.
  TemplateNode ReadRoot(const Json& value, const std::string& defaultName) {
    m_pending.clear();
    TemplateNode root = ReadObject(value, "", {}, defaultName);
    BindPending(root);
    return root;
  }

  void Error(const Where& where, const std::string& message) { Fail(Describe(where) + ": " + message); }

private:
  // Logs the line and marks the whole load as failed, but does not stop it. The mark is never
  // cleared, so one bad root is enough to fail a scene.
  void Fail(const std::string& line) {
    Log::Error(line);
    m_failed = true;
  }
  void Warning(const Where& where, const std::string& message) { Log::Warning(Describe(where) + ": " + message); }

  // Parts that are empty are left out. A full text reads: file: object 'Pole/Marker', component
  // Text, field 'color'. Without a component the last part is called a key, because it is then one
  // of the object's own.
  std::string Describe(const Where& where) const {
    std::string text = m_context.file;
    if (!where.object.empty()) {
      text += ": object '" + where.object + "'";
    }
    if (!where.component.empty()) {
      text += ", component " + where.component;
    }
    if (!where.field.empty()) {
      text += (where.component.empty() ? ", key '" : ", field '") + where.field + "'";
    }
    return text;
  }

  // Looks for the reason in three steps: after the ": " that follows "column ", else after the "]
  // " that closes the exception's id, else the whole text. The library's own position is cut off
  // because ReportSyntaxError writes one itself.
  static std::string WithoutPrefix(std::string_view what) {
    // "[json.exception.parse_error.101] parse error at line 2, column 3: syntax error ..." → the reason
    if (const size_t column = what.find("column "); column != std::string_view::npos) {
      if (const size_t colon = what.find(": ", column); colon != std::string_view::npos) {
        return std::string(what.substr(colon + 2));
      }
    }
    if (const size_t bracket = what.find("] "); bracket != std::string_view::npos) {
      return std::string(what.substr(bracket + 2));
    }
    return std::string(what);
  }

  void ReportSyntaxError(std::string_view text, const Json::parse_error& error) {
    // error.byte counts the characters read, the failing one included.
    const size_t last = std::min<size_t>(error.byte == 0 ? 0 : error.byte - 1, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < last; ++i) {
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    }
    const size_t column = last - lineStart + 1;
    Fail(m_context.file + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": JSON syntax error: " + WithoutPrefix(error.what()));
  }

  // Builds one object and, by recursion, everything below it. The layers go on in a fixed order:
  // included tree, own name, own properties, overrides, own components, own children. indexPath is
  // where the node will sit in this root's tree; the caller must then put it exactly there,
  // because pending references record that path.
  TemplateNode ReadObject(const Json& value, const std::string& parentPath, const std::vector<int>& indexPath,
                          const std::string& defaultName) {
    TemplateNode node;
    node.name = defaultName;
    std::string placeholderPath = parentPath.empty() ? defaultName : parentPath + "/" + defaultName;
    // The messages before the name is settled need some path, so the written name is used if it is
    // a text and the default otherwise. The contains test must come first: operator[] on a const
    // Json requires that the key exists.
    if (value.is_object() && value.contains("name") && value["name"].is_string()) {
      placeholderPath =
          parentPath.empty() ? value["name"].get<std::string>() : parentPath + "/" + value["name"].get<std::string>();
    }
    if (!value.is_object()) {
      Error({placeholderPath, {}, {}}, "expected an object ({ \"name\": ... }), found " + Found(value));
      return node;
    }
    // indexPath holds one entry for each step below the root, so an object 64 steps down is still
    // read and one at 65 is refused.
    if (indexPath.size() > kMaxDepth) {
      Error({placeholderPath, {}, {}}, "objects are nested more than " + std::to_string(kMaxDepth) + " levels deep");
      return node;
    }

    // The included tree first: the object's own keys apply on top of it.
    std::string includePath;
    if (auto it = value.find("include"); it != value.end()) {
      if (!it->is_string()) {
        Error({placeholderPath, {}, "include"}, "expected a template path (text), found " + Found(*it));
      } else {
        includePath = it->get<std::string>();
        if (auto included = m_context.include(includePath)) {
          // Copies the whole tree, so the changes below touch only this copy and not the shared
          // Template. It also replaces the default name: an including object without a "name"
          // keeps the included root's name.
          node = included->Root();
        } else {
          Error({placeholderPath, {}, {}}, "the included template '" + includePath + "' could not be loaded");
        }
      }
    }
    if (auto it = value.find("name"); it != value.end()) {
      if (it->is_string()) {
        node.name = it->get<std::string>();
      } else {
        Error({placeholderPath, {}, "name"}, "expected a text, found " + Found(*it));
      }
    }
    const std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
    const Where here{path, {}, {}};

    // False because the name was read above; it had to be known early to form the path used in
    // messages.
    ReadProperties(value, node, here, false);
    if (auto it = value.find("overrides"); it != value.end()) {
      if (includePath.empty()) {
        Warning(here, "\"overrides\" only applies to an \"include\"; ignored");
      } else {
        // Runs before the object's own components and children are added, so overrides see the
        // included ones only. Coming after ReadProperties, an override for "" wins over the same
        // key written on the object itself.
        ApplyOverrides(*it, node, indexPath, path, includePath);
      }
    }
    if (auto it = value.find("components"); it != value.end()) {
      if (!it->is_array()) {
        Error({path, {}, "components"}, "expected a list of components, found " + Found(*it));
      } else {
        for (const Json& entry : *it) {
          ReadComponent(entry, node, indexPath, here);
        }
      }
    }
    if (auto it = value.find("children"); it != value.end()) {
      if (!it->is_array()) {
        Error({path, {}, "children"}, "expected a list of objects, found " + Found(*it));
      } else {
        for (const Json& entry : *it) {
          std::vector<int> childPath = indexPath;
          // The index the child will get, counted after the included children: with two of those,
          // the first own child is 2. A child with errors is still added below, so the indexes of
          // its later siblings stay right.
          childPath.push_back(static_cast<int>(node.children.size()));
          TemplateNode child = ReadObject(entry, path, childPath, "GameObject");
          node.children.push_back(std::move(child));
        }
      }
    }
    for (const auto& [key, unused] : value.items()) {
      if (!IsOneOf(kObjectKeys, key)) {
        Warning(here, "unknown key '" + key + "' (ignored)");
      }
    }
    return node;
  }

  // active, tag, layer, transform (and name, for overrides).
  void ReadProperties(const Json& value, TemplateNode& node, const Where& where, bool withName) {
    auto read = [&](const char* key, const FieldInfo& info) -> std::optional<FieldValue> {
      auto it = value.find(key);
      if (it == value.end()) {
        return std::nullopt;
      }
      return ReadElement(info, *it, {where.object, {}, key});
    };
    if (withName) {
      if (auto name = read("name", kTextKey)) {
        node.name = std::get<std::string>(*name);
      }
    }
    if (auto active = read("active", kActiveKey)) {
      node.active = std::get<bool>(*active);
    }
    if (auto tag = read("tag", kTextKey)) {
      node.tag = std::get<std::string>(*tag);
    }
    if (auto layer = read("layer", kLayerKey)) {
      node.layer = std::get<int>(*layer);
    }
    if (auto it = value.find("transform"); it != value.end()) {
      ReadTransform(*it, node, where);
    }
  }

  void ReadTransform(const Json& value, TemplateNode& node, const Where& where) {
    if (!value.is_object()) {
      Error({where.object, {}, "transform"},
            "expected { \"position\": ..., \"rotation\": ..., \"scale\": ... }, found " + Found(value));
      return;
    }
    for (const auto& [key, item] : value.items()) {
      const Where at{where.object, {}, "transform." + key};
      if (key == "position") {
        if (auto v = ReadElement(kVec3Key, item, at)) {
          node.position = std::get<glm::vec3>(*v);
        }
      } else if (key == "rotation") {
        if (auto v = ReadElement(kVec3Key, item, at)) {
          // The file gives Euler angles in degrees and the node stores a quaternion, so the
          // conversion is done once here and not for every copy.
          node.rotation = Transform::EulerToQuat(std::get<glm::vec3>(*v));
        }
      } else if (key == "scale") {
        // A single number scales all three axes alike: 2 becomes (2, 2, 2). Anything else has to
        // be a list of three.
        if (item.is_number()) {
          if (auto v = ReadElement(kNumberKey, item, at)) {
            node.scale = glm::vec3(std::get<float>(*v));
          }
        } else if (auto v = ReadElement(kVec3Key, item, at)) {
          node.scale = std::get<glm::vec3>(*v);
        }
      } else {
        Warning(where, "unknown transform key '" + key + "' (ignored; use position, rotation, scale)");
      }
    }
  }

  // Adds one component to the node, or reports why not. A refused entry is not added, so the next
  // one takes its index and the indexes in pending references stay correct.
  void ReadComponent(const Json& entry, TemplateNode& node, const std::vector<int>& indexPath, const Where& where) {
    if (!entry.is_object()) {
      Error(where, "expected a component ({ \"type\": ... }), found " + Found(entry));
      return;
    }
    auto typeIt = entry.find("type");
    if (typeIt == entry.end() || !typeIt->is_string()) {
      Error(where, "a component needs a \"type\" naming a registered component type, found " +
                       (typeIt == entry.end() ? std::string("none") : Found(*typeIt)));
      return;
    }
    const std::string typeName = typeIt->get<std::string>();
    const ComponentType* type = m_context.registry.Find(typeName);
    if (type == nullptr) {
      Error(where, "unknown component type '" + typeName + "' (not registered with the component registry)");
      return;
    }
    ComponentSpec described;
    described.type = type;
    // The component is not in the list yet; the current size is the index it gets from the
    // push_back below.
    ReadFields(entry, described, node.components.size(), indexPath, {where.object, typeName, {}}, true);
    node.components.push_back(std::move(described));
  }

  // Shared by component entries and override blocks. Only the keys present are touched, so an
  // override keeps the other included values. isEntry tells the two apart: in an entry "type" has
  // already chosen the component, while in an override block it is looked up like any field name.
  void ReadFields(const Json& entry, ComponentSpec& described, size_t componentIndex, const std::vector<int>& nodePath,
                  const Where& where, bool isEntry) {
    for (const auto& [key, value] : entry.items()) {
      if (isEntry && key == "type") {
        continue;
      }
      const Where at{where.object, where.component, key};
      // Handled before the type's own fields, so "enabled" always means the component's switch,
      // even if a type declares a field of that name.
      if (key == "enabled") {
        if (auto v = ReadElement(kActiveKey, value, at)) {
          described.enabled = std::get<bool>(*v);
        }
        continue;
      }
      const int index = described.type->FindField(key);
      if (index < 0) {
        Warning(where, "unknown field '" + key + "' (ignored)");
        continue;
      }
      const FieldInfo& field = described.type->Fields()[static_cast<size_t>(index)];
      if (field.IsReference()) {
        ReadReference(field, value, described, componentIndex, index, nodePath, at);
      } else if (auto v = ReadValue(field, value, at)) {
        SetField(described, index, std::move(*v));
      }
    }
  }

  // Only checks the form and notes the paths; whether they lead anywhere is decided in
  // BindPending. Null and "" both mean no target.
  void ReadReference(const FieldInfo& field, const Json& value, ComponentSpec& described, size_t componentIndex,
                     int index, const std::vector<int>& nodePath, const Where& where) {
    auto isPath = [](const Json& v) { return v.is_null() || v.is_string(); };
    auto pathOf = [](const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); };
    PendingReference pending{nodePath, componentIndex, index, field.list, {}, where};
    if (!field.list) {
      if (!isPath(value)) {
        Error(where, "expected " + field.Expected() + ", found " + Found(value));
        return;
      }
      pending.paths.push_back(pathOf(value));
      // An empty link takes the field's place now. It drops a link that came with an included tree
      // and fixes the field's position in the list of settings.
      SetField(described, index, ObjectLink{});
    } else {
      if (!value.is_array() || !std::all_of(value.begin(), value.end(), isPath)) {
        Error(where, "expected " + field.Expected() + ", found " + Found(value));
        return;
      }
      for (const Json& item : value) {
        // Null keeps its slot as "", so positions survive: ["A", null] gives two links, the second
        // one unset.
        pending.paths.push_back(pathOf(item));
      }
      SetField(described, index, std::vector<ObjectLink>(pending.paths.size()));
    }
    m_pending.push_back(std::move(pending));
  }

  // Override targets are found first, all against the tree as included, then changed.
  void ApplyOverrides(const Json& overrides, TemplateNode& node, const std::vector<int>& indexPath,
                      const std::string& path, const std::string& includePath) {
    if (!overrides.is_object()) {
      Error({path, {}, "overrides"}, "expected { \"child/path\": { ... } }, found " + Found(overrides));
      return;
    }
    struct Target {
      std::vector<int> relative;
      const Json* changes;
      std::string path;
    };
    std::vector<Target> targets;
    for (const auto& [key, changes] : overrides.items()) {
      std::vector<int> relative;
      const TemplateNode* at = &node;
      bool found = true;
      // Walks the key one name at a time. For "Marker/Label" the first round finds Marker and sets
      // start to 7, the second finds Label and leaves at the missing slash. An empty key skips the
      // loop and means the included root. A slash at the end leads to a search for a child with an
      // empty name.
      for (size_t start = 0; !key.empty() && start <= key.size();) {
        const size_t slash = key.find('/', start);
        const std::string segment = key.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const int child = ChildNamed(*at, segment);
        if (child < 0) {
          found = false;
          break;
        }
        relative.push_back(child);
        at = &at->children[static_cast<size_t>(child)];
        if (slash == std::string::npos) {
          break;
        }
        start = slash + 1;
      }
      if (!found) {
        Error({path, {}, "overrides"},
              "there is no object '" + key + "' in the included template '" + includePath + "'");
        continue;
      }
      // The pointer refers into the overrides value, which stays unchanged for the whole call.
      targets.push_back({std::move(relative), &changes, key.empty() ? path : path + "/" + key});
    }
    for (const Target& target : targets) {
      TemplateNode& changed = NodeAt(node, target.relative);
      // The path must start at the root of the file's tree, not at the included object, because
      // BindPending resolves from there. With the including object at {1} and the target at {0, 2}
      // it is {1, 0, 2}.
      std::vector<int> changedPath = indexPath;
      changedPath.insert(changedPath.end(), target.relative.begin(), target.relative.end());
      ApplyOverride(*target.changes, changed, changedPath, {target.path, {}, {}});
    }
  }

  void ApplyOverride(const Json& changes, TemplateNode& node, const std::vector<int>& nodePath, const Where& where) {
    if (!changes.is_object()) {
      Error(where, "an override must be an object of changes, found " + Found(changes));
      return;
    }
    ReadProperties(changes, node, where, true);
    if (auto it = changes.find("components"); it != changes.end()) {
      if (!it->is_object()) {
        Error({where.object, {}, "components"}, "expected { \"Type\": { \"field\": value } }, found " + Found(*it));
      } else {
        for (const auto& [typeName, fields] : it->items()) {
          // Finds the first component of that type. If an object carries two of a type, the second
          // cannot be overridden.
          auto described = std::find_if(node.components.begin(), node.components.end(),
                                        [&name = typeName](const ComponentSpec& s) { return s.type->Name() == name; });
          if (described == node.components.end()) {
            Error(where, "there is no component " + typeName + " on this object to override");
            continue;
          }
          if (!fields.is_object()) {
            Error({where.object, typeName, {}}, "expected { \"field\": value }, found " + Found(fields));
            continue;
          }
          const auto componentIndex = static_cast<size_t>(described - node.components.begin());
          ReadFields(fields, *described, componentIndex, nodePath, {where.object, typeName, {}}, false);
        }
      }
    }
    for (const auto& [key, unused] : changes.items()) {
      if (!IsOneOf(kOverrideKeys, key)) {
        Warning(where, "unknown override key '" + key + "' (ignored)");
      }
    }
  }

  std::optional<FieldValue> ReadValue(const FieldInfo& field, const Json& value, const Where& where) {
    if (!field.list) {
      return ReadElement(field, value, where);
    }
    if (!value.is_array()) {
      Error(where, "expected " + field.Expected() + ", found " + Found(value));
      return std::nullopt;
    }
    // The type given to ReadList must be the one ReadElement returns for that kind; otherwise
    // std::get in ReadList throws. A new kind needs a matching case in both.
    switch (field.kind) {
    case FieldKind::Int: return ReadList<int>(field, value, where);
    case FieldKind::Float: return ReadList<float>(field, value, where);
    case FieldKind::Double: return ReadList<double>(field, value, where);
    case FieldKind::Bool: return ReadList<bool>(field, value, where);
    case FieldKind::Text: return ReadList<std::string>(field, value, where);
    case FieldKind::Enum: return ReadList<EnumValue>(field, value, where);
    case FieldKind::Vec2: return ReadList<glm::vec2>(field, value, where);
    case FieldKind::Vec3: return ReadList<glm::vec3>(field, value, where);
    case FieldKind::Vec4: return ReadList<glm::vec4>(field, value, where);
    case FieldKind::Color: return ReadList<Color>(field, value, where);
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: break; // read by ReadReference
    }
    return std::nullopt;
  }

  // Checks every element even after a bad one, so each is reported with its index, and then
  // refuses the list as a whole rather than shortening it. An empty list is a valid value.
  template <typename T>
  std::optional<FieldValue> ReadList(const FieldInfo& field, const Json& value, const Where& where) {
    std::vector<T> items;
    items.reserve(value.size());
    bool ok = true;
    for (size_t i = 0; i < value.size(); ++i) {
      Where at = where;
      at.field += "[" + std::to_string(i) + "]";
      if (auto item = ReadElement(field, value[i], at)) {
        items.push_back(std::get<T>(*item));
      } else {
        ok = false;
      }
    }
    if (!ok) {
      return std::nullopt;
    }
    return FieldValue(std::move(items));
  }

  // One value of the field's kind (an element, for lists).
  std::optional<FieldValue> ReadElement(const FieldInfo& field, const Json& value, const Where& where) {
    auto wrong = [&](const std::string& note = {}) -> std::optional<FieldValue> {
      // The list flag is cleared on a copy so that the message describes one element when the
      // field is a list.
      FieldInfo element = field;
      element.list = false;
      Error(where, "expected " + element.Expected() + ", found " + Found(value) + note);
      return std::nullopt;
    };
    switch (field.kind) {
    case FieldKind::Int: {
      // True for signed and unsigned whole numbers. A number written with a fraction, even 3.0, is
      // a float to the parser and is refused.
      if (!value.is_number_integer()) {
        return wrong();
      }
      std::int64_t number = 0;
      if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // Compared while still unsigned. Cast first, 18446744073709551615 would turn into -1 and
        // pass as an int.
        if (u > static_cast<std::uint64_t>(INT_MAX)) {
          return wrong(", which does not fit an int");
        }
        number = static_cast<std::int64_t>(u);
      } else {
        number = value.get<std::int64_t>();
        if (number < INT_MIN || number > INT_MAX) {
          return wrong(", which does not fit an int");
        }
      }
      if (!InRange(field, static_cast<double>(number))) {
        return wrong();
      }
      return FieldValue(static_cast<int>(number));
    }
    case FieldKind::Float:
    case FieldKind::Double: {
      if (!value.is_number()) {
        return wrong();
      }
      const double number = value.get<double>();
      // The float limit is tested on the double, before narrowing: 1e39 is a valid double but has
      // no finite float value. The range check below also works on the unrounded number.
      if (!std::isfinite(number) || (field.kind == FieldKind::Float && std::fabs(number) > FLT_MAX)) {
        return wrong(", which does not fit a float");
      }
      if (!InRange(field, number)) {
        return wrong();
      }
      return field.kind == FieldKind::Float ? FieldValue(static_cast<float>(number)) : FieldValue(number);
    }
    case FieldKind::Bool:
      if (!value.is_boolean()) {
        return wrong();
      }
      return FieldValue(value.get<bool>());
    case FieldKind::Text:
      if (!value.is_string()) {
        return wrong();
      }
      return FieldValue(value.get<std::string>());
    case FieldKind::Enum: {
      if (value.is_string()) {
        const std::string name = value.get<std::string>();
        // The name must match exactly, including upper and lower case. A number is not accepted in
        // place of a name.
        for (const auto& [candidate, number] : field.enumNames) {
          if (candidate == name) {
            return FieldValue(EnumValue{number});
          }
        }
      }
      return wrong();
    }
    case FieldKind::Vec2:
      if (auto v = ReadFloats<2>(value)) {
        return FieldValue(glm::vec2((*v)[0], (*v)[1]));
      }
      return wrong();
    case FieldKind::Vec3:
      if (auto v = ReadFloats<3>(value)) {
        return FieldValue(glm::vec3((*v)[0], (*v)[1], (*v)[2]));
      }
      return wrong();
    case FieldKind::Vec4:
      if (auto v = ReadFloats<4>(value)) {
        return FieldValue(glm::vec4((*v)[0], (*v)[1], (*v)[2], (*v)[3]));
      }
      return wrong();
    case FieldKind::Color:
      if (auto color = ReadColor(value)) {
        return FieldValue(*color);
      }
      return wrong();
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: break;
    }
    return wrong();
  }

  // The list must have exactly N numbers, each of which fits a float; one bad entry refuses the
  // whole vector.
  template <size_t N> static std::optional<std::array<float, N>> ReadFloats(const Json& value) {
    if (!value.is_array() || value.size() != N) {
      return std::nullopt;
    }
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
      if (!value[i].is_number()) {
        return std::nullopt;
      }
      const double number = value[i].get<double>();
      if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) {
        return std::nullopt;
      }
      out[i] = static_cast<float>(number);
    }
    return out;
  }

  // Takes "#RRGGBB", "#RRGGBBAA" or a list of three or four numbers from 0 to 1. Alpha is 1 when
  // it is not given.
  static std::optional<Color> ReadColor(const Json& value) {
    if (value.is_string()) {
      const std::string text = value.get<std::string>();
      if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
      }
      std::array<float, 4> channels{1, 1, 1, 1};
      // Digit pair i starts at 1 + 2i. For "#FFCC00" the pairs give 255, 204 and 0, so 1, 0.8 and
      // 0; at i = 3 the test 7 < 7 ends the loop and alpha stays 1. With nine characters the
      // fourth pair is read too.
      for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        auto byte = HexByte(std::string_view(text).substr(1 + i * 2, 2));
        if (!byte) {
          return std::nullopt;
        }
        channels[i] = static_cast<float>(*byte) / 255.0f;
      }
      return Color(channels[0], channels[1], channels[2], channels[3]);
    }
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) {
      return std::nullopt;
    }
    std::array<float, 4> channels{1, 1, 1, 1};
    for (size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_number()) {
        return std::nullopt;
      }
      const double number = value[i].get<double>();
      // Written as a negated test so that NaN would be refused as well.
      if (!(number >= 0.0 && number <= 1.0)) {
        return std::nullopt;
      }
      channels[i] = static_cast<float>(number);
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
  }

  // Paths are relative to the component's object; "/a/b" starts at the root of this file's tree.
  std::optional<std::vector<int>> FindPath(TemplateNode& root, const std::vector<int>& from, std::string_view path,
                                           std::string& why) {
    std::vector<int> at = from;
    if (!path.empty() && path.front() == '/') {
      at.clear();
      path.remove_prefix(1);
    }
    while (!path.empty()) {
      const size_t slash = path.find('/');
      const std::string_view segment = path.substr(0, slash);
      path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
      if (segment == ".") {
        continue;
      }
      if (segment == "..") {
        if (at.empty()) {
          why = "it climbs above the template's root";
          return std::nullopt;
        }
        at.pop_back();
        continue;
      }
      const int child = ChildNamed(NodeAt(root, at), segment);
      if (child < 0) {
        why = "there is no child '" + std::string(segment) + "' there";
        return std::nullopt;
      }
      at.push_back(child);
    }
    return at;
  }

  // Turns each noted path into a link relative to the component's object. Entries are taken in the
  // order read, so when an override sets a reference again the later one wins.
  void BindPending(TemplateNode& root) {
    for (const PendingReference& pending : m_pending) {
      std::vector<ObjectLink> links;
      bool ok = true;
      for (const std::string& path : pending.paths) {
        ObjectLink link;
        if (!path.empty()) {
          std::string why;
          auto target = FindPath(root, pending.node, path, why);
          if (!target) {
            Error(pending.where, "no object at '" + path + "': " + why);
            ok = false;
            continue;
          }
          // Counts the steps both paths share; the link climbs to that common ancestor and goes
          // down from it. From {1, 0} to {1, 2, 3} one step is shared, so up is 1 and down is {2,
          // 3}. Nothing in the link depends on the file's root, so it still holds when the tree is
          // included deeper in another one.
          size_t common = 0;
          while (common < pending.node.size() && common < target->size() && pending.node[common] == (*target)[common]) {
            ++common;
          }
          // Needed because a link to the component's own object has up 0 and an empty down, which
          // would otherwise look the same as no link.
          link.set = true;
          link.up = static_cast<int>(pending.node.size() - common);
          link.down.assign(target->begin() + static_cast<std::ptrdiff_t>(common), target->end());
        }
        links.push_back(std::move(link));
      }
      // The placeholder from ReadReference stays in place; the error has already failed the load.
      if (!ok) {
        continue;
      }
      ComponentSpec& described = NodeAt(root, pending.node).components[pending.component];
      if (pending.list) {
        SetField(described, pending.field, std::move(links));
      } else {
        // A field that is not a list was noted with exactly one path, so there is one link here.
        SetField(described, pending.field, std::move(links.front()));
      }
    }
    m_pending.clear();
  }

  // Held by reference, so the context must outlive the Reader. Both functions below make the
  // Reader as a local variable and keep to that.
  const TemplateReadContext& m_context;
  std::vector<PendingReference> m_pending;
  bool m_failed = false;
};

} // namespace

// The kind of document is checked before ReadRoot, so a list gets a message about template files.
// defaultRootName is used only if the root has neither a "name" nor a tree copied from an include.
std::optional<TemplateNode> ReadTemplateText(std::string_view text, const TemplateReadContext& context,
                                             const std::string& defaultRootName) {
  Reader reader(context);
  std::optional<Json> document = reader.Parse(text);
  if (!document) {
    return std::nullopt;
  }
  if (!document->is_object()) {
    reader.Error({}, "a template file holds one object ({ \"name\": ... }), found " + Found(*document));
    return std::nullopt;
  }
  TemplateNode root = reader.ReadRoot(*document, defaultRootName);
  if (reader.Failed()) {
    return std::nullopt;
  }
  return root;
}

// An empty list is a valid scene and gives an empty vector, which differs from the nothing
// returned on failure. All roots are read before the failure check, so errors in several of them
// are logged in one go, and a single bad root discards them all.
std::optional<std::vector<TemplateNode>> ReadSceneText(std::string_view text, const TemplateReadContext& context) {
  Reader reader(context);
  std::optional<Json> document = reader.Parse(text);
  if (!document) {
    return std::nullopt;
  }
  if (!document->is_array()) {
    reader.Error({}, "a scene file holds a list of root objects ([ { \"name\": ... } ]), found " + Found(*document));
    return std::nullopt;
  }
  std::vector<TemplateNode> roots;
  for (const Json& entry : *document) {
    roots.push_back(reader.ReadRoot(entry, "GameObject"));
  }
  if (reader.Failed()) {
    return std::nullopt;
  }
  return roots;
}

} // namespace engine
