/*
 * Answers taps with sound, vibration and two short tweened effects. It keeps no state of its own:
 * the default TweenManager carries a running shake or ripple, and the vibration setting is read
 * again at each buzz.
 */
#include "game/ui/TapFeedback.h"

#include <cmath>
#include <numbers>

#include "engine/anim/TweenManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/SoundMgr.h"
#include "game/meta/SettingsMgr.h"

namespace game::TapFeedback {

namespace {

constexpr float kShakeTurns = 3.0f; // back-and-forth swings in one shake
// Side of the ring before scaling; Ripple scales it from 0.3 to 1.2, so it grows from 28.8 to
// 115.2 units.
constexpr float kRippleSize = 96.0f;

void Buzz(int milliseconds) {
  if (SettingsMgr::Instance().OpenVirate()) {
    engine::Haptics::Vibrate(milliseconds);
  }
}

} // namespace

void Purchase() {
  SoundMgr::Play("purchase");
  Buzz(PURCHASE_VIBRATION);
}

void Merged() {
  SoundMgr::Play("merge");
  Buzz(MERGE_VIBRATION);
}

void Refuse(engine::GameObject* card) {
  SoundMgr::Play("refuse");
  if (card == nullptr) {
    return;
  }
  engine::TweenManager& tweens = engine::TweenManager::Default();
  // Must run before the position is read below: otherwise a second refusal in mid-swing would take
  // a displaced spot as the rest place.
  tweens.KillAll(static_cast<const engine::Object&>(*card), true); // a running shake ends at the rest place
  engine::Transform* t = &card->transform();
  const glm::vec3 rest = t->LocalPosition();
  // Captured by value and never changed, so the getter returns the start value 0; the setter does
  // the moving.
  float progress = 0;
  tweens
      .Float(
          card, [progress] { return progress; },
          [t, rest](float along) {
            // The sine gives the swings and (1 - along) fades them: at 0.25 the sine is -1 and the
            // fade 0.75, so the card sits 9 units left of rest. At 1 the fade is 0, which lands it
            // exactly on rest.
            const float swing = std::sin(along * kShakeTurns * 2.0f * std::numbers::pi_v<float>) * (1.0f - along);
            t->SetLocalPosition(rest + glm::vec3(swing * SHAKE_DISTANCE, 0.0f, 0.0f));
          },
          1.0f, SHAKE_TIME)
      .SetEase(engine::Ease::Linear);
}

void Ripple(engine::Transform& parent, glm::vec2 screenPoint) {
  engine::GameObject& ring = engine::CreateUiObject("Ripple", &parent);
  auto* rect = ring.GetComponent<engine::RectTransform>();
  rect->SetSizeDelta({kRippleSize, kRippleSize});
  const glm::vec3 local = parent.InverseTransformPoint(glm::vec3(screenPoint, 0.0f));
  ring.transform().SetLocalPosition({local.x, local.y, 0.0f});
  ring.transform().SetLocalScale(glm::vec3(0.3f));
  engine::Image& image = ring.AddComponent<engine::Image>();
  image.SetSprite("Atlas/UI/ripple");
  image.SetRaycastTarget(false);
  engine::CanvasGroup& group = ring.AddComponent<engine::CanvasGroup>();
  // Together with the raycast target being off, this keeps the ring from catching taps while it
  // fades.
  group.SetBlocksRaycasts(false);
  engine::TweenManager& tweens = engine::TweenManager::Default();
  tweens.Scale(ring.transform(), glm::vec3(1.2f), RIPPLE_TIME);
  tweens.Fade(group, 0.0f, RIPPLE_TIME).OnComplete([&ring] { engine::Object::Destroy(&ring); });
}

} // namespace game::TapFeedback
