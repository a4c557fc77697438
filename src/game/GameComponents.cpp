/*
 * Registers five components under fixed names, with LangProxy's key as the only field bound here.
 * Finding CoDelegator means an earlier call has done the work, so that name must stay in the list.
 */
#include "game/GameComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/data/LangProxy.h"
#include "game/frame/CoDelegator.h"
#include "game/frame/Launch.h"
#include "game/frame/ParticleMgr.h"
#include "game/frame/SoundMgr.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  if (registry.Find("CoDelegator") != nullptr) {
    return; // already registered
  }
  registry.Register<Launch>("Launch");
  registry.Register<CoDelegator>("CoDelegator");
  registry.Register<LangProxy>("LangProxy").Field("key", &LangProxy::key);
  registry.Register<RecycleParticle>("RecycleParticle");
  registry.Register<SoundMgr>("SoundMgr");
}

} // namespace game
