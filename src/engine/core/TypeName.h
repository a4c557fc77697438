// ShortTypeName<T>(): the class name of T without namespaces or template arguments ("RoutineHost" for
// engine::RoutineHost), for log lines and for naming objects after the class that made them.
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// From a type_info; the demangled name with namespaces and template arguments stripped. The text lives
// for the process (one per type, made on first use).
const std::string& ShortTypeName(const std::type_info& type);

template <typename T> const std::string& ShortTypeName() { return ShortTypeName(typeid(T)); }

} // namespace engine
