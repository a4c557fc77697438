#include "engine/core/EngineContext.h"

#include "engine/core/Scene.h"

namespace engine {

namespace {

thread_local EngineContext* t_current = nullptr;
thread_local std::unique_ptr<EngineContext> t_default; // the thread's context when it never made one

} // namespace

EngineContext::EngineContext() : m_previous(t_current) { t_current = this; }

EngineContext::~EngineContext() {
  // Still current while it tears down: scene objects and module state may reach for their run as they go.
  t_current = this;
  m_ownScene.reset();
  m_activeScene = nullptr;
  m_modules.Clear();
  t_current = m_previous;
}

EngineContext& EngineContext::Current() {
  if (t_current == nullptr) {
    t_default = std::make_unique<EngineContext>();
  }
  return *t_current;
}

Scene& EngineContext::ActiveScene() {
  if (m_activeScene == nullptr) {
    if (!m_ownScene) {
      m_ownScene = std::make_unique<Scene>();
    }
    m_activeScene = m_ownScene.get();
  }
  return *m_activeScene;
}

void EngineContext::ForgetScene(const Scene* scene) {
  if (m_activeScene == scene) {
    m_activeScene = nullptr;
  }
}

} // namespace engine
