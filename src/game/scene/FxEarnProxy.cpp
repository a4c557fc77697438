/*
 * Shows one earning as floating text for a fixed time, then returns its object to the pool.
 * SetData fills and activates it and sets m_timeLeft, Update counts that down, and ClearData ends
 * it. Another SetData starts the full time again.
 */
#include "game/scene/FxEarnProxy.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/data/ToolMgr.h"
#include "game/economy/MapMgr.h"
#include "game/frame/NumberText.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/Util.h"

namespace game {

namespace {

constexpr float kShowSeconds = 2.0f;

} // namespace

void FxEarnProxy::Awake() {
  animEarn = gameObject().GetComponent<engine::Animator>();
  txtEarn = Util::GetChildControl<engine::Text>(&gameObject(), "Text (TMP)");
}

void FxEarnProxy::SetData(double gain) {
  if (engine::Animator* anim = animEarn.Get()) {
    anim->Rebind();
  }
  std::string text = "+" + ToolMgr::Instance().ACNumToRound(gain, 3);
  const float boost = MapMgr::Instance().IncomeBoostMul();
  // At a multiplier of exactly 1 nothing is added; at 2 a small x2 follows the gain.
  if (boost > 1.0f) {
    text += " <size=3>x" + DoubleToText(boost) + "</size>";
  }
  if (engine::Text* label = txtEarn.Get()) {
    label->SetText(std::move(text));
  }
  gameObject().SetActive(true);
  m_timeLeft = kShowSeconds;
}

void FxEarnProxy::Update() {
  if (m_timeLeft <= 0.0f) {
    return;
  }
  m_timeLeft -= engine::Time::DeltaTime();
  if (m_timeLeft <= 0.0f) {
    ClearData();
  }
}

void FxEarnProxy::ClearData() {
  // Zeroed so that a ClearData called early is not followed by a second Recycle from Update.
  m_timeLeft = 0.0f;
  ObjectPool::Instance().Recycle(&gameObject(), false);
}

} // namespace game
