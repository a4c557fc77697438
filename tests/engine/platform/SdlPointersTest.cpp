// Touch fingers as the game's pointers: each pressed finger keeps one id until its release, a new finger takes
// the lowest id no pressed finger holds, and a finger that was never pressed here gives nothing.
#include <gtest/gtest.h>

#include "engine/platform/SdlPointers.h"

namespace engine {
namespace {

SDL_TouchFingerEvent Finger(Uint32 type, SDL_FingerID finger, float x = 0.5f, float y = 0.5f) {
  SDL_TouchFingerEvent event{};
  event.type = type;
  event.fingerId = finger;
  event.x = x;
  event.y = y;
  return event;
}

TEST(TouchPointers, EachFingerKeepsItsIdUntilItsReleaseAndTheLowestFreeIdIsTakenNext) {
  const struct {
    Uint32 type;
    SDL_FingerID finger;
    int id; // -1: no event
    PointerEvent::Kind kind;
  } steps[] = {
      {SDL_FINGERMOTION, 7, -1, PointerEvent::Kind::Move}, // never pressed here
      {SDL_FINGERDOWN, 7, 0, PointerEvent::Kind::Down},    {SDL_FINGERDOWN, 9, 1, PointerEvent::Kind::Down},
      {SDL_FINGERMOTION, 9, 1, PointerEvent::Kind::Move},  {SDL_FINGERUP, 7, 0, PointerEvent::Kind::Up},
      {SDL_FINGERUP, 7, -1, PointerEvent::Kind::Up},    // released already
      {SDL_FINGERDOWN, 4, 0, PointerEvent::Kind::Down}, // the id the first finger gave back
      {SDL_FINGERUP, 9, 1, PointerEvent::Kind::Up},
  };
  TouchPointers touches;
  for (const auto& step : steps) {
    const std::optional<PointerEvent> event = touches.FromFinger(Finger(step.type, step.finger));
    ASSERT_EQ(event.has_value(), step.id >= 0) << "finger " << step.finger;
    if (event) {
      EXPECT_EQ(event->pointerId, step.id);
      EXPECT_EQ(event->kind, step.kind);
    }
  }
}

TEST(TouchPointers, PositionsAreReferencePixels) {
  TouchPointers touches;
  const std::optional<PointerEvent> event = touches.FromFinger(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->position, glm::vec2(0.25f * PointerInput::ReferenceSize.x, 0.5f * PointerInput::ReferenceSize.y));
  EXPECT_EQ(MouseToReference({1080, 1920}, 540, 480),
            glm::vec2(0.5f * PointerInput::ReferenceSize.x, 0.25f * PointerInput::ReferenceSize.y));
}

} // namespace
} // namespace engine
