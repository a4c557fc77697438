/*
 * Keeps the enabled tags and the geometry reader in one list per engine context. OnEnable and
 * OnDisable edit the list, and CollectSources walks it to let the reader fill one source per tag.
 * m_listed mirrors a tag's place in the list, so a repeated call neither adds it twice nor
 * searches in vain.
 */
#include "engine/nav/NavMeshSource.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct SourceList {
  std::vector<NavMeshSourceTag*> tags; // enabled, on active objects, in the order they were enabled
  NavMeshSourceTag::GeometryReader reader = nullptr;
};

SourceList& Sources() { return EngineContext::Current().Module<SourceList>(); }

} // namespace

NavMeshSourceTag::~NavMeshSourceTag() {
  if (m_listed) {
    // FindModule may give null here, and then there is no list to leave.
    if (auto* list = EngineContext::Current().FindModule<SourceList>()) {
      std::erase(list->tags, this);
    }
  }
}

void NavMeshSourceTag::SetGeometryReader(GeometryReader reader) { Sources().reader = reader; }

void NavMeshSourceTag::CollectSources(std::vector<NavBuildSource>& sources) {
  SourceList& list = Sources();
  sources.clear();
  if (list.reader == nullptr && !list.tags.empty()) {
    Log::Error("Navigation sources: no geometry reader is installed, so the " + std::to_string(list.tags.size()) +
               " marked object(s) give no triangles; install one with NavMeshSourceTag::SetGeometryReader");
  }
  sources.reserve(list.tags.size());
  for (const NavMeshSourceTag* tag : list.tags) {
    // An entry is added even without a reader, so source number n in a build's log is the nth tag,
    // counted from 0.
    NavBuildSource& source = sources.emplace_back();
    if (list.reader != nullptr) {
      list.reader(tag->gameObject(), source.vertices, source.indices);
    }
  }
}

void NavMeshSourceTag::OnEnable() {
  if (!m_listed) {
    Sources().tags.push_back(this);
    m_listed = true;
  }
}

void NavMeshSourceTag::OnDisable() {
  if (m_listed) {
    std::erase(Sources().tags, this);
    m_listed = false;
  }
}

} // namespace engine
