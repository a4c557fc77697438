#include "engine/core/Object.h"

#include "engine/core/EngineContext.h"

namespace engine {

namespace {

// Ids count from 1 in every run, whatever other runs in the process do.
struct RunInstanceIds {
  std::int64_t next = 1;
};

std::int64_t NextInstanceId() { return EngineContext::Current().Module<RunInstanceIds>().next++; }

} // namespace

Object::Object(std::string name)
    : m_name(std::move(name)), m_instanceId(NextInstanceId()), m_anchor(std::make_shared<detail::ObjectAnchor>()) {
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
