/*
 * Turns a type_info into a bare class name, demangling and trimming it on a thread's first request
 * and returning the stored string afterwards.
 */
#include "engine/core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {

std::string Demangle(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free; on failure the mangled name is used
  // instead.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Cut arguments first, as they may contain "::": a::Box<b::Item> gives a::Box, then Box; the
  // reverse order would leave Item>.
  if (const size_t angle = name.find('<'); angle != std::string::npos) {
    name.erase(angle);
  }
  if (const size_t colon = name.rfind("::"); colon != std::string::npos) {
    name.erase(0, colon + 2);
  }
  return name;
}

} // namespace

const std::string& ShortTypeName(const std::type_info& type) {
  // A memo of demangled names; per thread, so runs on two threads never share it.
  thread_local std::unordered_map<std::type_index, std::string> names;
  auto it = names.find(type);
  if (it == names.end()) {
    it = names.emplace(type, Demangle(type)).first;
  }
  // Rehashing does not move map elements, so references returned earlier survive later insertions.
  return it->second;
}

} // namespace engine
