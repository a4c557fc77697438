/*
 * Moves the shown number from lastValue to targetValue; a count is running exactly while
 * curAnimTime is below animTime.
 */
#include "game/ui/AnimText.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/data/ToolMgr.h"

namespace game {

void AnimText::DescribeFields(engine::FieldTable<AnimText>& fields) {
  fields.Field("headStr", &AnimText::headStr);
  fields.Field("animTime", &AnimText::animTime).Range(0, 60);
  fields.Field("skipNumLimit", &AnimText::skipNumLimit).Range(0, 1000000);
}

void AnimText::Awake() {
  m_label = gameObject().GetComponent<engine::Text>();
  // Marks the count as finished, so waking does not start one.
  curAnimTime = animTime;
}

void AnimText::OnDisable() { skipAnim = true; }

void AnimText::SetHeadStr(std::string value) {
  headStr = std::move(value);
  ShowText();
}

void AnimText::SetTarget(int v) {
  // With the limit at 3 and 10 shown, 13 jumps and 14 counts.
  if (std::abs(curValue - v) > skipNumLimit && !skipAnim) {
    curAnimTime = 0;
    targetValue = v;
    // A new target in mid-count starts from the number on screen, so the label does not leap.
    lastValue = curValue;
    return;
  }
  skipAnim = false;
  curAnimTime = animTime;
  targetValue = curValue = lastValue = v;
  ShowText();
}

void AnimText::Update() {
  if (!m_shown) {
    ShowText();
  }
  if (curAnimTime >= animTime) {
    return;
  }
  curAnimTime += engine::Time::DeltaTime();
  curValue = ToolMgr::Instance().Lerp(lastValue, targetValue, animTime > 0 ? curAnimTime / animTime : 1.0f);
  // Lands exactly on the target even when the last frame overshoots.
  if (curAnimTime >= animTime) {
    curValue = targetValue;
  }
  ShowText();
}

void AnimText::ShowText() {
  m_shown = true;
  if (engine::Text* label = m_label.Get()) {
    label->SetText(headStr + std::to_string(curValue));
  }
}

} // namespace game
