#include "game/scene/EarnTexts.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/Util.h"
#include "game/scene/FxEarnProxy.h"

namespace game {

namespace {

engine::RunLocal<EarnTexts> s_texts;

} // namespace

EarnTexts& EarnTexts::Instance() { return *s_texts; }

FxEarnProxy* EarnTexts::Show(std::int64_t area, std::int64_t source, const Placement& at, double gain) {
  std::vector<Shown>& shown = m_areas[area];
  // Texts that went back to the pool, or are already fading away, no longer count.
  std::erase_if(shown, [](const Shown& s) {
    const FxEarnProxy* text = s.text.Get();
    return text == nullptr || text->Showing() != s.showing || !text->IsShown() || text->IsLeaving();
  });
  const double now = engine::Time::GameTime();
  for (Shown& s : shown) {
    if (s.source == source && now - s.since < kMergeSeconds) {
      s.text->AddGain(gain);
      return s.text.Get();
    }
  }
  if (static_cast<int>(shown.size()) >= kMaxPerArea) {
    if (now - shown.front().since < kLeastSeconds) {
      // Too soon to send even the oldest away: the newest shows this payment too.
      shown.back().text->AddGain(gain);
      return shown.back().text.Get();
    }
    shown.front().text->Leave();
    shown.erase(shown.begin());
  }
  engine::GameObject* go = ObjectPool::Instance().Get("Particle", "coinCount", false);
  if (go == nullptr) {
    return nullptr; // the pool logged why
  }
  FxEarnProxy& proxy = Util::AddMissingComponent<FxEarnProxy>(*go);
  engine::Transform& t = go->transform();
  t.SetPosition(at.position);
  t.SetEulerAngles(at.euler);
  t.SetLocalScale(at.scale);
  proxy.SetData(gain);
  shown.push_back({source, now, engine::WeakRef<FxEarnProxy>(&proxy), proxy.Showing()});
  return &proxy;
}

} // namespace game
