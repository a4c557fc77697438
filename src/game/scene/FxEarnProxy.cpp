/*
 * Runs one pooled earning text through its life on a single countdown, m_timeLeft. SetData starts
 * it, Update lowers it and fades the label, Leave can only shorten it, and at zero ClearData gives
 * the object back. While it is zero, Update and Leave do nothing.
 */
#include "game/scene/FxEarnProxy.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/data/ToolMgr.h"
#include "game/economy/MapMgr.h"
#include "game/frame/NumberText.h"
#include "game/frame/ObjectPool.h"
#include "game/frame/Util.h"

namespace game {

void FxEarnProxy::Awake() {
  animEarn = gameObject().GetComponent<engine::Animator>();
  txtEarn = Util::GetChildControl<engine::Text>(&gameObject(), "Text (TMP)");
  if (const engine::Text* label = txtEarn.Get()) {
    // Kept once, before any fade: ShowAlpha overwrites the label's alpha, so scaling the current
    // value would compound the fade.
    m_baseAlpha = label->GetColor().a;
  }
}

void FxEarnProxy::SetData(double gain) {
  if (engine::Animator* anim = animEarn.Get()) {
    anim->Rebind();
  }
  m_gain = gain;
  ++m_showing;
  m_leaving = false;
  m_timeLeft = kShowSeconds;
  ShowGain();
  ShowAlpha();
  // Activated last, so a reused text does not appear with its previous amount or faded alpha.
  gameObject().SetActive(true);
}

void FxEarnProxy::AddGain(double gain) {
  m_gain += gain;
  ShowGain();
}

void FxEarnProxy::Leave() {
  if (m_timeLeft <= 0.0f) {
    return;
  }
  m_leaving = true;
  // The minimum keeps a text with 0.1 s left from being extended to 0.2 s.
  m_timeLeft = std::min(m_timeLeft, kLeaveSeconds);
}

void FxEarnProxy::ShowGain() {
  std::string text = "+" + ToolMgr::Instance().ACNumToRound(m_gain, 3);
  const float boost = MapMgr::Instance().IncomeBoostMul();
  // The multiplier is only appended as text; m_gain is not multiplied by it here.
  if (boost > 1.0f) {
    text += " <size=3>x" + DoubleToText(boost) + "</size>";
  }
  if (engine::Text* label = txtEarn.Get()) {
    label->SetText(std::move(text));
  }
}

// Full strength until the last kFadeSeconds (or, once leaving, from what is left), then down to nothing.
void FxEarnProxy::ShowAlpha() {
  engine::Text* label = txtEarn.Get();
  if (label == nullptr) {
    return;
  }
  // A leaving text divides by its own shorter time: 0.2 / 0.2 starts at full strength, where 0.2 /
  // 0.5 would drop it to 40 percent at once.
  const float fade = m_leaving ? kLeaveSeconds : kFadeSeconds;
  engine::Color color = label->GetColor();
  color.a = m_baseAlpha * std::clamp(m_timeLeft / fade, 0.0f, 1.0f);
  label->SetColor(color);
}

void FxEarnProxy::Update() {
  if (m_timeLeft <= 0.0f) {
    return;
  }
  m_timeLeft -= engine::Time::DeltaTime();
  if (m_timeLeft <= 0.0f) {
    ClearData();
    return;
  }
  ShowAlpha();
}

void FxEarnProxy::ClearData() {
  // Zeroed before recycling, so IsShown is false at once even when this is called with time left.
  m_timeLeft = 0.0f;
  m_leaving = false;
  ObjectPool::Instance().Recycle(&gameObject(), false);
}

} // namespace game
