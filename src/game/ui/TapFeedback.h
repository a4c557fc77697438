// TapFeedback: how the HUD answers a tap that did something or was refused.
//
//   Purchase()             the purchase sound and, with vibration on, a short buzz (PURCHASE_VIBRATION)
//   Merged()               a merged worker has landed: the merge sound and, with vibration on, a longer buzz
//                          (MERGE_VIBRATION)
//   Refuse(card)           a short sideways shake of the card that was refused (0.3 s, fading) and the
//                          refused-purchase sound; a shake asked for during one starts again from the card's
//                          rest place, so taps in a row never walk the card away
//   Ripple(parent, point)  a ring that grows and fades where the finger met the mine (screen pixels), under
//                          parent (a screen-space element), gone after RIPPLE_TIME
// Sounds go through the run's sound manager when there is one (SoundMgr::Play); buzzes through the device's
// haptics (engine::Haptics) when the player's vibration setting is on ("OpenVirate"). The run's thread only.
#pragma once

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game::TapFeedback {

inline constexpr float SHAKE_TIME = 0.3f;
inline constexpr float SHAKE_DISTANCE = 12.0f; // canvas units at the start of the shake
inline constexpr float RIPPLE_TIME = 0.35f;
inline constexpr int PURCHASE_VIBRATION = 20; // milliseconds
inline constexpr int MERGE_VIBRATION = 40;    // milliseconds

void Purchase();
void Merged();
void Refuse(engine::GameObject* card);
void Ripple(engine::Transform& parent, glm::vec2 screenPoint);

} // namespace game::TapFeedback
