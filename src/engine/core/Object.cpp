#include "engine/core/Object.h"

namespace engine {

namespace {
std::int64_t g_nextInstanceId = 1;
}

Object::Object(std::string name)
    : m_name(std::move(name)), m_instanceId(g_nextInstanceId++), m_anchor(std::make_shared<detail::ObjectAnchor>()) {
  m_anchor->target = this;
}

Object::~Object() { m_anchor->target = nullptr; }

void Object::Destroy(Object* object) {
  if (object == nullptr || object->m_destroyPending) {
    return;
  }
  object->RequestDestroy();
}

} // namespace engine
