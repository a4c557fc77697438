/*
 * Keeps the table of component types by name and the field list each type carries, and words what
 * a field accepts for messages. Registration runs through Add, which hands back a type whose
 * fields are then appended one at a time with AddField. Readers later look a type up with Find and
 * a field with FindField. A repeated type or field name is logged and the first one stays in
 * force.
 */
#include "engine/resources/ComponentRegistry.h"

#include <charconv>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Six significant digits, as a message reads best, under any process locale.
std::string NumberText(double value) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  // to_chars writes no terminating zero, so the string is cut at end; 20.0 gives "20" and
  // 1000000.0 gives "1e+06".
  return std::string(text, ec == std::errc{} ? end : text);
}

std::string ElementExpected(const FieldInfo& field) {
  std::string range;
  // One bound is enough to print a range: a minimum of 0 alone gives " in [0, inf]".
  if (field.min || field.max) {
    range = " in [" + (field.min ? NumberText(*field.min) : std::string("-inf")) + ", " +
            (field.max ? NumberText(*field.max) : std::string("inf")) + "]";
  }
  switch (field.kind) {
  case FieldKind::Int: return "an integer" + range;
  case FieldKind::Float:
  case FieldKind::Double: return "a number" + range;
  case FieldKind::Bool: return "true or false";
  case FieldKind::Text: return "a text";
  case FieldKind::Enum: {
    std::string names;
    for (const auto& [name, value] : field.enumNames) {
      names += (names.empty() ? "" : ", ") + name;
    }
    return "one of " + names;
  }
  case FieldKind::Vec2: return "[x, y]";
  case FieldKind::Vec3: return "[x, y, z]";
  case FieldKind::Vec4: return "[x, y, z, w]";
  case FieldKind::Color: return "a colour ([r, g, b] or [r, g, b, a] in 0..1, or \"#RRGGBB\" / \"#RRGGBBAA\")";
  case FieldKind::ObjectRef: return "an object path (text) or null";
  case FieldKind::ComponentRef: return "a path (text) to an object with " + field.refTypeName + ", or null";
  }
  return "?";
}

} // namespace

std::string FieldInfo::Expected() const {
  return list ? "a list of " + ElementExpected(*this) : ElementExpected(*this);
}

int ComponentType::FindField(std::string_view name) const {
  for (size_t i = 0; i < m_fields.size(); ++i) {
    if (m_fields[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

FieldInfo* ComponentType::AddField(FieldInfo field) {
  if (field.name == "type" || field.name == "enabled" || field.name.empty()) {
    Log::Error("Component " + m_name + ": '" + field.name +
               "' cannot be a field name (\"type\" and \"enabled\" belong to the template format); rename it");
    return nullptr;
  }
  if (FindField(field.name) >= 0) {
    Log::Error("Component " + m_name + ": field '" + field.name + "' is declared twice; the first declaration is kept");
    return nullptr;
  }
  // Growing the vector may move every FieldInfo, so the returned pointer holds only until the next
  // AddField. FieldTable replaces its m_last on each declaration, and a null from a refusal turns
  // a following Range into a no-op.
  m_fields.push_back(std::move(field));
  return &m_fields.back();
}

ComponentRegistry& ComponentRegistry::Current() { return EngineContext::Current().Module<ComponentRegistry>(); }

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = m_types.find(name);
  return it == m_types.end() ? nullptr : it->second.get();
}

std::vector<const ComponentType*> ComponentRegistry::Types() const {
  std::vector<const ComponentType*> types;
  types.reserve(m_types.size());
  for (const auto& [name, type] : m_types) {
    types.push_back(type.get());
  }
  return types;
}

ComponentType& ComponentRegistry::Add(std::string name, ComponentType::Factory factory) {
  if (m_types.count(name) != 0) {
    Log::Error("Component type '" + name + "' is registered twice; the first registration is kept");
    // The caller still gets a real type to declare fields on, but Find and Types read only m_types
    // and never see it.
    m_refused.push_back(std::make_unique<ComponentType>(std::move(name), std::move(factory)));
    return *m_refused.back();
  }
  // The name is copied here because the map key takes the original below. ref stays valid after
  // the move, since only the owning pointer changes hands.
  auto type = std::make_unique<ComponentType>(name, std::move(factory));
  ComponentType& ref = *type;
  m_types.emplace(std::move(name), std::move(type));
  return ref;
}

} // namespace engine
