// ComponentRegistry: which component types templates may name, how to make them, and their fields.
//
// Contents
//   1. Rules
//   2. Declaring a component's fields (an example)
//   3. Field kinds: what a template writes for each member type
//   4. Ownership and threads
//   5. In this file, in order: FieldKind, ObjectLink, EnumValue, FieldValue, FieldInfo (one declared field),
//      ComponentType (a registered type: name, factory, fields), FieldTable<T> (declares T's fields),
//      ComponentRegistry (the table of types), RegisteredComponent<T> (a component that knows its name).
//
// 1. Rules
//   - Every component a template can carry is registered once, at start-up, before the first template is
//     loaded: a type name, a factory and a field table.
//   - Each field is declared once: its name in the template, the member it fills, and a range where there is
//     one. That one table drives reading, validation and the error messages.
//   - The member's initial value in the class is the field's default: a template that leaves a field out
//     keeps it.
//   - A name registered twice keeps its first registration; the second is logged and its fields go nowhere.
//   - The names "type" and "enabled" are taken by the template format and cannot be fields.
//
// 2. Declaring a component's fields
//   class Walker : public RegisteredComponent<Walker> {
//   public:
//     static constexpr std::string_view kTypeName = "Walker";
//     static void DescribeFields(FieldTable<Walker>& fields) {
//       fields.Field("speed", &Walker::m_speed).Range(0, 20);              // units per second
//       fields.Field("state", &Walker::m_state, {{"Idle", WalkerState::Idle}, {"Walk", WalkerState::Walk}});
//       fields.Field("target", &Walker::m_target);                          // WeakRef<GameObject>
//       fields.Field("anim", &Walker::m_anim);                              // WeakRef<Animator>
//     }
//   private:
//     float m_speed = 3.5f;
//     ...
//   };
//   registry.Register<Walker>();                  // at start-up, from the module's or game's Register...()
//
// A type that cannot derive from RegisteredComponent registers with an explicit name instead:
//   registry.Register<Image>("Image").Field("color", &Image::m_color);
//
// 3. Field kinds (member type → what a template writes)
//   int                          an integer (no fraction; out of the int range or the declared range: error)
//   float, double                a number (float: within the float range)
//   bool                         true / false
//   std::string                  a text
//   an enum (with a names table) the member's name as text, e.g. "Stone"
//   glm::vec2 / vec3 / vec4      [x, y] / [x, y, z] / [x, y, z, w]
//   Color                        [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
//   WeakRef<GameObject>          a path to an object of the same template, relative to the component's
//   WeakRef<C> (C a component)   object: "Model/Head", ".." for the parent, "." for the object itself, a
//                                leading "/" for the template's root; null or "" for none. For WeakRef<C>
//                                the object must carry a C. Paths are checked when the template is read
//                                and bound after the whole copy is built (see Template.h).
//   std::vector<any of these>    a list of them
//
// 4. Ownership and threads
//   - The registry owns its ComponentTypes; loaded templates point at them, so the registry must outlive
//     every template read with it.
//   - Each run has its own registry (Current(): a module of the run's engine context, EngineContext.h); the
//     run's start-up fills it (GameSession) and it goes with the run's engine context. A resource store may
//     also be given a registry of its own.
//   - The run's thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

enum class FieldKind { Int, Float, Double, Bool, Text, Enum, Vec2, Vec3, Vec4, Color, ObjectRef, ComponentRef };

// An object of a template, seen from another one: climb `up` parents, then take the children at the
// `down` indices. Index-based, so it survives renames by overrides and the template being included.
struct ObjectLink {
  bool set = false; // false: no reference
  int up = 0;
  std::vector<int> down;
  bool operator==(const ObjectLink&) const = default;
};

// An enumeration field's value, by the enum's underlying number.
struct EnumValue {
  std::int64_t value = 0;
  bool operator==(const EnumValue&) const = default;
};

// A field value read from a template, already checked against its field (the alternative always matches
// the field's kind and list flag).
using FieldValue =
    std::variant<int, float, double, bool, std::string, EnumValue, glm::vec2, glm::vec3, glm::vec4, Color, ObjectLink,
                 std::vector<int>, std::vector<float>, std::vector<double>, std::vector<bool>, std::vector<std::string>,
                 std::vector<EnumValue>, std::vector<glm::vec2>, std::vector<glm::vec3>, std::vector<glm::vec4>,
                 std::vector<Color>, std::vector<ObjectLink>>;

// One declared field of a component type.
struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  bool list = false;
  std::optional<double> min, max;                              // numeric kinds, checked per element
  std::vector<std::pair<std::string, std::int64_t>> enumNames; // Enum: name ↔ value
  std::string refTypeName;                                     // ComponentRef: the type the target must carry

  // Plain kinds: stores the value into the member.
  std::function<void(Component&, const FieldValue&)> assign;
  // Reference kinds: stores the bound objects (one for a single reference; null where a link is unset).
  // Returns the index of the first target that lacks the component the field needs, or -1.
  std::function<int(Component&, std::span<GameObject* const>)> bind;

  [[nodiscard]] bool IsReference() const { return kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef; }
  // "an integer in [0, 20]", "a list of one of Idle, Walk", ... for error messages and tools.
  [[nodiscard]] std::string Expected() const;
};

class ComponentType {
public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  ComponentType(std::string name, Factory factory) : m_name(std::move(name)), m_factory(std::move(factory)) {}

  [[nodiscard]] const std::string& Name() const { return m_name; }
  [[nodiscard]] std::unique_ptr<Component> Create() const { return m_factory(); }
  [[nodiscard]] const std::vector<FieldInfo>& Fields() const { return m_fields; }
  // Index into Fields(), or -1.
  [[nodiscard]] int FindField(std::string_view name) const;

  // Appends a field; refuses (and logs) a duplicate or reserved name. Returns the new field or null.
  FieldInfo* AddField(FieldInfo field);

private:
  std::string m_name;
  Factory m_factory;
  std::vector<FieldInfo> m_fields;
};

namespace detail {

template <typename M> struct PlainFieldKind;
template <> struct PlainFieldKind<int> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct PlainFieldKind<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct PlainFieldKind<double> { static constexpr FieldKind kind = FieldKind::Double; };
template <> struct PlainFieldKind<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct PlainFieldKind<std::string> { static constexpr FieldKind kind = FieldKind::Text; };
template <> struct PlainFieldKind<glm::vec2> { static constexpr FieldKind kind = FieldKind::Vec2; };
template <> struct PlainFieldKind<glm::vec3> { static constexpr FieldKind kind = FieldKind::Vec3; };
template <> struct PlainFieldKind<glm::vec4> { static constexpr FieldKind kind = FieldKind::Vec4; };
template <> struct PlainFieldKind<Color> { static constexpr FieldKind kind = FieldKind::Color; };

template <typename M>
concept PlainField = requires {
  PlainFieldKind<M>::kind;
};

template <typename C> std::string ComponentLabel() {
  if constexpr (requires { C::kTypeName; }) {
    return std::string(C::kTypeName);
  } else {
    return "the referenced component type";
  }
}

template <typename E> using EnumNames = std::span<const std::pair<std::string_view, std::type_identity_t<E>>>;
template <typename E> using EnumNameList = std::initializer_list<std::pair<std::string_view, std::type_identity_t<E>>>;

} // namespace detail

// The field table of one component type T, filled by T::DescribeFields or the Register(name) caller.
// Each call declares one field; Range applies to the field declared just before it.
template <typename T> class FieldTable {
public:
  explicit FieldTable(ComponentType& type) : m_type(type) {}

  [[nodiscard]] const ComponentType& Type() const { return m_type; }

  // int, float, double, bool, text, vectors, Color, and lists of them.
  template <typename M>
  requires detail::PlainField<M> FieldTable& Field(std::string name, M T::*member) {
    return AddPlain<M>(std::move(name), detail::PlainFieldKind<M>::kind, false, member);
  }
  template <typename M>
  requires detail::PlainField<M> FieldTable& Field(std::string name, std::vector<M> T::*member) {
    return AddPlain<std::vector<M>>(std::move(name), detail::PlainFieldKind<M>::kind, true, member);
  }
  // A plain field of a settings struct the component holds ("duration" of ParticleSystem::settings).
  template <typename S, typename M>
  requires detail::PlainField<M> FieldTable& Field(std::string name, S T::*group, M S::*member) {
    FieldInfo info;
    info.name = std::move(name);
    info.kind = detail::PlainFieldKind<M>::kind;
    info.assign = [group, member](Component& c, const FieldValue& v) {
      if (auto* value = std::get_if<M>(&v)) {
        (static_cast<T&>(c).*group).*member = *value;
      }
    };
    return Add(std::move(info));
  }

  // An enumeration in a settings struct the component holds.
  template <typename S, typename E>
  requires std::is_enum_v<E> FieldTable& Field(std::string name, S T::*group, E S::*member,
                                               detail::EnumNameList<E> names) {
    FieldInfo info = EnumInfo<E>(std::move(name), false, detail::EnumNames<E>(names.begin(), names.size()));
    info.assign = [group, member](Component& c, const FieldValue& v) {
      if (auto* value = std::get_if<EnumValue>(&v)) {
        (static_cast<T&>(c).*group).*member = static_cast<E>(value->value);
      }
    };
    return Add(std::move(info));
  }

  // Enumerations, written by name; names holds every member a template may name.
  template <typename E>
  requires std::is_enum_v<E> FieldTable& Field(std::string name, E T::*member, detail::EnumNames<E> names) {
    FieldInfo info = EnumInfo<E>(std::move(name), false, names);
    info.assign = [member](Component& c, const FieldValue& v) {
      if (auto* value = std::get_if<EnumValue>(&v)) {
        static_cast<T&>(c).*member = static_cast<E>(value->value);
      }
    };
    return Add(std::move(info));
  }
  template <typename E>
  requires std::is_enum_v<E> FieldTable& Field(std::string name, E T::*member, detail::EnumNameList<E> names) {
    return Field(std::move(name), member, detail::EnumNames<E>(names.begin(), names.size()));
  }
  template <typename E>
  requires std::is_enum_v<E> FieldTable& Field(std::string name, std::vector<E> T::*member,
                                               detail::EnumNames<E> names) {
    FieldInfo info = EnumInfo<E>(std::move(name), true, names);
    info.assign = [member](Component& c, const FieldValue& v) {
      if (auto* values = std::get_if<std::vector<EnumValue>>(&v)) {
        auto& out = static_cast<T&>(c).*member;
        out.clear();
        for (const EnumValue& value : *values) {
          out.push_back(static_cast<E>(value.value));
        }
      }
    };
    return Add(std::move(info));
  }
  template <typename E>
  requires std::is_enum_v<E> FieldTable& Field(std::string name, std::vector<E> T::*member,
                                               detail::EnumNameList<E> names) {
    return Field(std::move(name), member, detail::EnumNames<E>(names.begin(), names.size()));
  }

  // References to objects of the same template, and to components on them.
  template <typename C>
  requires(std::is_same_v<C, GameObject> || std::is_base_of_v<Component, C>) FieldTable& Field(std::string name,
                                                                                               WeakRef<C> T::*member) {
    FieldInfo info = RefInfo<C>(std::move(name), false);
    info.bind = [member](Component& c, std::span<GameObject* const> targets) {
      WeakRef<C> bound;
      const int missing = Resolve<C>(targets.empty() ? nullptr : targets[0], bound) ? -1 : 0;
      static_cast<T&>(c).*member = bound;
      return missing;
    };
    return Add(std::move(info));
  }
  template <typename C>
  requires(std::is_same_v<C, GameObject> ||
           std::is_base_of_v<Component, C>) FieldTable& Field(std::string name, std::vector<WeakRef<C>> T::*member) {
    FieldInfo info = RefInfo<C>(std::move(name), true);
    info.bind = [member](Component& c, std::span<GameObject* const> targets) {
      auto& out = static_cast<T&>(c).*member;
      out.clear();
      int missing = -1;
      for (size_t i = 0; i < targets.size(); ++i) {
        WeakRef<C> bound;
        if (!Resolve<C>(targets[i], bound) && missing < 0) {
          missing = static_cast<int>(i);
        }
        out.push_back(bound);
      }
      return missing;
    };
    return Add(std::move(info));
  }

  // Inclusive range of the field declared last (int, float, double, or lists of them).
  FieldTable& Range(double min, double max) {
    if (m_last != nullptr) {
      m_last->min = min;
      m_last->max = max;
    }
    return *this;
  }

private:
  template <typename M, typename Member>
  FieldTable& AddPlain(std::string name, FieldKind kind, bool list, Member member) {
    FieldInfo info;
    info.name = std::move(name);
    info.kind = kind;
    info.list = list;
    info.assign = [member](Component& c, const FieldValue& v) {
      if (auto* value = std::get_if<M>(&v)) {
        static_cast<T&>(c).*member = *value;
      }
    };
    return Add(std::move(info));
  }

  template <typename E> static FieldInfo EnumInfo(std::string name, bool list, detail::EnumNames<E> names) {
    FieldInfo info;
    info.name = std::move(name);
    info.kind = FieldKind::Enum;
    info.list = list;
    for (const auto& [text, value] : names) {
      info.enumNames.emplace_back(std::string(text), static_cast<std::int64_t>(value));
    }
    return info;
  }

  template <typename C> static FieldInfo RefInfo(std::string name, bool list) {
    FieldInfo info;
    info.name = std::move(name);
    info.list = list;
    if constexpr (std::is_same_v<C, GameObject>) {
      info.kind = FieldKind::ObjectRef;
    } else {
      info.kind = FieldKind::ComponentRef;
      info.refTypeName = detail::ComponentLabel<C>();
    }
    return info;
  }

  // False when the target exists but lacks the component C.
  template <typename C> static bool Resolve(GameObject* target, WeakRef<C>& out) {
    if (target == nullptr) {
      out = nullptr;
      return true;
    }
    if constexpr (std::is_same_v<C, GameObject>) {
      out = target;
      return true;
    } else {
      C* component = target->GetComponent<C>();
      out = component;
      return component != nullptr;
    }
  }

  FieldTable& Add(FieldInfo info) {
    m_last = m_type.AddField(std::move(info));
    return *this;
  }

  ComponentType& m_type;
  FieldInfo* m_last = nullptr;
};

class ComponentRegistry {
public:
  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // The run's registry: the one a resource store uses unless given another.
  static ComponentRegistry& Current();

  // Registers T under T::kTypeName with the fields T::DescribeFields(FieldTable<T>&) declares (if any).
  template <typename T> const ComponentType& Register() {
    FieldTable<T> table = Register<T>(std::string(T::kTypeName));
    if constexpr (requires(FieldTable<T> & fields) { T::DescribeFields(fields); }) {
      T::DescribeFields(table);
    }
    return table.Type();
  }

  // Registers T under name; declare its fields on the returned table. A name registered twice keeps its
  // first registration (the second is logged and its fields go nowhere).
  template <typename T> FieldTable<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    static_assert(std::is_default_constructible_v<T>, "templates create components with their default constructor");
    return FieldTable<T>(Add(std::move(name), [] { return std::unique_ptr<Component>(std::make_unique<T>()); }));
  }

  [[nodiscard]] const ComponentType* Find(std::string_view name) const;
  // Every registered type, by name.
  [[nodiscard]] std::vector<const ComponentType*> Types() const;

private:
  ComponentType& Add(std::string name, ComponentType::Factory factory);

  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> m_types;
  std::vector<std::unique_ptr<ComponentType>> m_refused; // second registrations, kept so their tables are valid
};

// Base for components that report their registered name: Component::TypeName() returns T::kTypeName.
// Base may be a component class between Component and T (a window base, say).
template <typename T, typename Base = Component> class RegisteredComponent : public Base {
public:
  using Base::Base;
  [[nodiscard]] std::string_view TypeName() const override { return T::kTypeName; }
};

} // namespace engine
