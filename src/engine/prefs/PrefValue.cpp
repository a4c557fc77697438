#include "engine/prefs/PrefValue.h"

namespace engine {

std::string_view PrefKindName(PrefKind kind) {
  switch (kind) {
  case PrefKind::Int: return "int";
  case PrefKind::Float: return "float";
  case PrefKind::Text: return "text";
  }
  return "?";
}

} // namespace engine
