#include "engine/core/EngineContext.h"

#include <atomic>
#include <memory>

#include "engine/core/Assert.h"

namespace engine {

namespace {

thread_local std::unique_ptr<EngineContext> t_default; // the thread's context when it never made one

} // namespace

namespace {

std::uint64_t NextGeneration() {
  static constinit std::atomic<std::uint64_t> next{1}; // 0 is no context's: an empty memo never matches
  return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

EngineContext::EngineContext() : m_previous(s_current), m_generation(NextGeneration()) { s_current = this; }

void EngineContext::NewGeneration() { m_generation = NextGeneration(); }

EngineContext::~EngineContext() {
  MILLSTONE_ASSERT(s_current == this, "an engine context is destroyed while a context made after it on the same "
                                      "thread still lives: destroy contexts in the reverse order of their making");
  // Still current while it tears down: scene objects and module state may reach for their run as they go.
  s_current = this;
  NewGeneration();
  if (m_ownScene != nullptr) {
    m_destroyOwnScene(m_ownScene);
  }
  m_activeScene = nullptr;
  m_modules.Clear(); // a memo filled during the clear holds this dying generation, which no run has again
  s_current = m_previous;
}

EngineContext& EngineContext::MakeDefault() {
  MILLSTONE_ASSERT(false, "this thread uses the engine (time, a module, a manager) without a run of its own: "
                          "make an engine::EngineContext (or a Runtime) on the thread before its first use");
  t_default = std::make_unique<EngineContext>();
  return *s_current;
}

void EngineContext::ForgetScene(const Scene* scene) {
  if (m_activeScene == scene) {
    m_activeScene = nullptr;
  }
  if (m_ownScene == scene) {
    m_ownScene = nullptr;
  }
}

void EngineContext::AdoptOwnScene(Scene* scene, void (*destroy)(Scene*)) {
  m_ownScene = scene;
  m_destroyOwnScene = destroy;
}

} // namespace engine
