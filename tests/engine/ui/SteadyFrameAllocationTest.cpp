// A steady UI frame allocates nothing: layout, draw lists, raycasts, hover, presses, clicks and drags
// all run on storage reserved or grown during the first frames. Heap allocations are counted while a
// scope asks for it.
#include <string>

#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "support/AllocationCounter.h"

namespace engine {
namespace {

class SteadyFrameTest : public testui::UiWorld {
public:
  // A HUD: an input surface behind a grid of 40 labelled buttons, and a collectable coin.
  SteadyFrameTest() {
    Canvas& canvas = MakeCanvas("Hud");
    GameObject& surface = Cover("imgCtrl", canvas.gameObject());
    auto& trigger = surface.AddComponent<EventTrigger>();
    trigger.AddListener(PointerEventKind::Down, [this](const PointerEventData&) { ++downs; });
    trigger.AddListener(PointerEventKind::Drag, [this](const PointerEventData&) { ++drags; });
    for (int i = 0; i < 40; ++i) {
      GameObject& button =
          Box("Button" + std::to_string(i), canvas.gameObject(),
              {10.0f + static_cast<float>(i % 5) * 100, 10.0f + static_cast<float>(i / 5) * 60}, {90, 50});
      button.AddComponent<Button>().AddListener([this] { ++clicks; });
      GameObject& label = CreateUiObject("Text", &button.transform());
      label.GetComponent<RectTransform>()->Stretch();
      label.AddComponent<Text>().SetText("<size=18>Lv</size> 3");
    }
    GameObject& coin = Box("Coin", canvas.gameObject(), {20, 900}, {40, 40});
    coin.AddComponent<EventTrigger>().AddListener(PointerEventKind::Enter,
                                                  [this](const PointerEventData&) { ++enters; });
  }

  // One frame of play: hover across buttons, tap one, drag on the surface, sweep over the coin.
  void PlayFrame(int frame) {
    const float x = 50.0f + static_cast<float>(frame % 5) * 100;
    Push(PointerEvent::Kind::Move, {x, 35});
    Push(PointerEvent::Kind::Down, {x, 95});
    Push(PointerEvent::Kind::Up, {x, 95});
    Push(PointerEvent::Kind::Down, {270, 700});
    Push(PointerEvent::Kind::Move, {270, 760});
    Push(PointerEvent::Kind::Up, {270, 760});
    Push(PointerEvent::Kind::Move, {40, 920});
    Frame();
    Frame(); // a frame with no events: the still pointer is cast again
  }

  int clicks = 0;
  int downs = 0;
  int drags = 0;
  int enters = 0;
};

TEST_F(SteadyFrameTest, PlayingFramesAllocateNothing) {
  for (int frame = 0; frame < 10; ++frame) {
    PlayFrame(frame); // warm-up: buffers grow to the UI's size
  }
  const int clicksBefore = clicks;
  const int entersBefore = enters;
  long allocations = 0;
  {
    support::CountAllocations counter;
    for (int frame = 0; frame < 50; ++frame) {
      PlayFrame(frame);
    }
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0);
  // The frames really did the work that is being measured.
  EXPECT_EQ(clicks - clicksBefore, 50);
  EXPECT_EQ(enters - entersBefore, 50);
  EXPECT_GE(drags, 60);
  EXPECT_GE(downs, 60);
}

} // namespace
} // namespace engine
