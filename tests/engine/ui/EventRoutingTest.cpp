// How the event system routes the pointer: which element a tap clicks, when a press becomes a drag,
// where unhandled events bubble to, enter/exit as elements and the pointer move, and what happens when
// handlers change the scene in the middle of a tap.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;
using testui::Probe;
using testui::UiWorld;

// Two canvases, built so that the right answer never follows from creation order alone:
//   Top (sort 1, made first)  "Cap"    covers (100,500)-(300,600)
//   Main (sort 0)             "Panel"  full screen, takes clicks
//     "Btn"     (100,100)-(300,200), with "Label" (a Text covering it)
//     "First" then "Second"   siblings overlapping at (350,250)-(450,350)
//     "Group"   a CanvasGroup holding "Grouped" at (100,400)-(300,450)
//     "Low"     (100,500)-(300,600), under "Cap"
class EventRoutingTest : public UiWorld {
public:
  EventRoutingTest() {
    Canvas& top = MakeCanvas("Top", 1);
    AddButton(Box("Cap", top.gameObject(), {100, 500}, {200, 100}));
    Canvas& main = MakeCanvas("Main", 0);
    panel = &Cover("Panel", main.gameObject());
    panel->AddComponent<Probe>(log, MaskOf(PointerEventKind::Click));
    btn = &Box("Btn", *panel, {100, 100}, {200, 100});
    button = &AddButton(*btn);
    GameObject& label = CreateUiObject("Label", &btn->transform());
    label.GetComponent<RectTransform>()->Stretch();
    label.AddComponent<Text>().SetText("Buy");
    AddButton(Box("First", *panel, {350, 250}, {100, 100}));
    AddButton(Box("Second", *panel, {350, 250}, {100, 100}));
    GameObject& groupObject = CreateUiObject("Group", &panel->transform());
    groupObject.GetComponent<RectTransform>()->Stretch();
    group = &groupObject.AddComponent<CanvasGroup>();
    AddButton(Box("Grouped", groupObject, {100, 400}, {200, 50}));
    AddButton(Box("Low", *panel, {100, 500}, {200, 100}));
  }

  Button& AddButton(GameObject& object) {
    Button& b = object.AddComponent<Button>();
    b.AddListener([this, name = object.Name()] { log.push_back(name); });
    return b;
  }

  GameObject* panel = nullptr;
  GameObject* btn = nullptr;
  Button* button = nullptr;
  CanvasGroup* group = nullptr;
};

struct TapCase {
  const char* name;
  std::function<void(EventRoutingTest&)> setup;
  glm::vec2 at;
  Log expected;
};

const TapCase kTapCases[] = {
    {"LaterSiblingDrawsOnTop", nullptr, {400, 300}, {"Second"}},
    {"HigherSortOrderCanvasWins", nullptr, {200, 550}, {"Cap"}},
    {"LowerSortOrderCanvasLosesWhenReordered",
     [](EventRoutingTest& t) { t.scene.FindRoot("Top")->GetComponent<Canvas>()->SetSortOrder(-1); },
     {200, 550},
     {"Low"}},
    {"ClickOnLabelBubblesToItsButton", nullptr, {200, 150}, {"Btn"}},
    {"DisabledButtonGetsNoClickAndSwallowsIt",
     [](EventRoutingTest& t) { t.button->SetInteractable(false); },
     {200, 150},
     {}},
    {"DisabledButtonComponentLetsTheClickBubble",
     [](EventRoutingTest& t) { t.button->SetEnabled(false); },
     {200, 150},
     {"Panel:Click"}},
    {"GroupNotInteractableBlocksTheClick",
     [](EventRoutingTest& t) { t.group->SetInteractable(false); },
     {200, 425},
     {}},
    {"GroupNotBlockingRaycastsLetsTheClickThrough",
     [](EventRoutingTest& t) { t.group->SetBlocksRaycasts(false); },
     {200, 425},
     {"Panel:Click"}},
    {"InactiveObjectIsNotHit", [](EventRoutingTest& t) { t.btn->SetActive(false); }, {200, 150}, {"Panel:Click"}},
    {"GraphicsThatAreNotRaycastTargetsLetItThrough",
     [](EventRoutingTest& t) {
       t.btn->GetComponent<Image>()->SetRaycastTarget(false);
       t.btn->transform().Find("Label")->gameObject().GetComponent<Text>()->SetRaycastTarget(false);
     },
     {200, 150},
     {"Panel:Click"}},
    {"DisabledCanvasIsNotHit",
     [](EventRoutingTest& t) { t.scene.FindRoot("Top")->GetComponent<Canvas>()->SetEnabled(false); },
     {200, 550},
     {"Low"}},
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class TapTest : public EventRoutingTest, public testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, ClicksTheTopMostReceiver) {
  const TapCase& c = GetParam();
  if (c.setup) {
    c.setup(*this);
  }
  Tap(c.at);
  EXPECT_EQ(log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TapTest, testing::ValuesIn(kTapCases),
                         [](const testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

// A press that travels: below the threshold it still clicks, from the threshold on it is a drag and
// never a click. The whole event sequence of one element is compared at once.
struct Step {
  PointerEvent::Kind kind;
  glm::vec2 at;
};

struct DragCase {
  const char* name;
  std::vector<Step> steps;
  Log expected;
};

const DragCase kDragCases[] = {
    {"NineReferencePixelsStillClick",
     {{PointerEvent::Kind::Down, {200, 200}},
      {PointerEvent::Kind::Move, {209, 200}},
      {PointerEvent::Kind::Up, {209, 200}}},
     {"Pad:Enter", "Pad:Down", "Pad:Up", "Pad:Click", "Pad:Exit"}},
    {"TenReferencePixelsDrag",
     {{PointerEvent::Kind::Down, {200, 200}},
      {PointerEvent::Kind::Move, {200, 210}},
      {PointerEvent::Kind::Up, {200, 210}}},
     {"Pad:Enter", "Pad:Down", "Pad:BeginDrag", "Pad:Drag", "Pad:Up", "Pad:EndDrag", "Pad:Exit"}},
    {"ReleaseWithoutMoveEventStillDrags",
     {{PointerEvent::Kind::Down, {200, 200}}, {PointerEvent::Kind::Up, {260, 200}}},
     {"Pad:Enter", "Pad:Down", "Pad:BeginDrag", "Pad:Drag", "Pad:Up", "Pad:EndDrag", "Pad:Exit"}},
    {"DragOutAndBackIsNoClick",
     {{PointerEvent::Kind::Down, {200, 200}},
      {PointerEvent::Kind::Move, {450, 200}},
      {PointerEvent::Kind::Move, {201, 200}},
      {PointerEvent::Kind::Up, {201, 200}}},
     {"Pad:Enter", "Pad:Down", "Pad:Exit", "Pad:BeginDrag", "Pad:Drag", "Pad:Enter", "Pad:Drag", "Pad:Up",
      "Pad:EndDrag", "Pad:Exit"}},
    {"ReleaseJustOutsideIsNoClick",
     {{PointerEvent::Kind::Down, {398, 200}}, {PointerEvent::Kind::Up, {403, 200}}},
     {"Pad:Enter", "Pad:Down", "Pad:Exit", "Pad:Up"}},
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class DragTest : public UiWorld, public testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, ThresholdSeparatesClickFromDrag) {
  Canvas& canvas = MakeCanvas("Canvas");
  Box("Pad", canvas.gameObject(), {100, 100}, {300, 300}).AddComponent<Probe>(log, testui::AllPointerEvents);
  for (const Step& step : GetParam().steps) {
    Push(step.kind, step.at);
  }
  Frame();
  EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DragTest, testing::ValuesIn(kDragCases),
                         [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(EventRoutingTest, EachEventBubblesToTheNearestObjectThatTakesIt) {
  // Root takes Down and Up, Mid only clicks, Leaf takes nothing: a tap on Leaf splits between them.
  Canvas& canvas = MakeCanvas("Other", 5);
  GameObject& root = Box("Root", canvas.gameObject(), {0, 700}, {540, 200});
  auto& rootProbe = root.AddComponent<Probe>(log, MaskOf(PointerEventKind::Down) | MaskOf(PointerEventKind::Up));
  GameObject& mid = Box("Mid", root, {0, 0}, {540, 200});
  mid.AddComponent<Probe>(log, MaskOf(PointerEventKind::Click));
  GameObject& leaf = Box("Leaf", mid, {10, 10}, {50, 50});
  Tap({30, 730});
  EXPECT_EQ(log, (Log{"Root:Down", "Root:Up", "Mid:Click"}));
  EXPECT_EQ(rootProbe.last.hitObject, &leaf) << "the receiver learns what was actually hit";
  EXPECT_EQ(rootProbe.last.pressObject, &leaf);
}

TEST_F(EventRoutingTest, EventTriggerTakesOnlyTheKindsItListensTo) {
  // The main window's input surface: pointer down and drag listeners; a parent takes everything else.
  // Once the trigger stops listening to drags, the drag bubbles on to the parent.
  Canvas& canvas = MakeCanvas("Other", 5);
  GameObject& window = Box("Window", canvas.gameObject(), {0, 0}, {540, 960});
  window.GetComponent<Image>()->SetRaycastTarget(false);
  window.AddComponent<Probe>(log, testui::AllPointerEvents);
  GameObject& surface = Box("imgCtrl", window, {0, 0}, {540, 960});
  auto& trigger = surface.AddComponent<EventTrigger>();
  trigger.AddListener(PointerEventKind::Down, [this](const PointerEventData&) { log.push_back("trigger:Down"); });
  const auto dragHandle = trigger.AddListener(PointerEventKind::Drag, [this](const PointerEventData& data) {
    log.push_back("trigger:Drag dy=" + std::to_string(static_cast<int>(data.delta.y)));
  });
  Push(PointerEvent::Kind::Down, {270, 500});
  Push(PointerEvent::Kind::Move, {270, 530});
  Push(PointerEvent::Kind::Move, {270, 540});
  Push(PointerEvent::Kind::Up, {270, 540});
  Frame();
  // The trigger is the drag's one receiver: begin and end go to it too, and it takes neither.
  EXPECT_EQ(log, (Log{"Window:Enter", "trigger:Down", "trigger:Drag dy=30", "trigger:Drag dy=10", "Window:Exit"}));

  log.clear();
  trigger.RemoveListener(PointerEventKind::Drag, dragHandle);
  Push(PointerEvent::Kind::Down, {270, 500});
  Push(PointerEvent::Kind::Move, {270, 530});
  Push(PointerEvent::Kind::Up, {270, 530});
  Frame();
  EXPECT_EQ(log,
            (Log{"Window:Enter", "trigger:Down", "Window:BeginDrag", "Window:Drag", "Window:EndDrag", "Window:Exit"}));
}

TEST_F(EventRoutingTest, EnterFollowsElementsMovingUnderAStillPointer) {
  // A flying coin collected on pointer enter.
  Canvas& canvas = MakeCanvas("Coins", 5);
  GameObject& coin = Box("Coin", canvas.gameObject(), {400, 800}, {40, 40});
  int enters = 0;
  coin.AddComponent<EventTrigger>().AddListener(PointerEventKind::Enter, [&](const PointerEventData&) { ++enters; });
  auto& rect = *coin.GetComponent<RectTransform>();

  Push(PointerEvent::Kind::Down, {20, 920});
  Frame();
  EXPECT_EQ(enters, 0);
  rect.SetAnchoredPosition({0, -900}); // the coin flies under the held finger
  Frame();
  EXPECT_EQ(enters, 1);
  Frame();
  EXPECT_EQ(enters, 1) << "staying under the pointer is one enter";
  rect.SetAnchoredPosition({400, -800});
  Frame();
  rect.SetAnchoredPosition({0, -900});
  Frame();
  EXPECT_EQ(enters, 2) << "leaving and coming back enters again";

  Push(PointerEvent::Kind::Up, {20, 920});
  Frame();
  rect.SetAnchoredPosition({400, -800});
  Frame();
  rect.SetAnchoredPosition({0, -900});
  Frame();
  EXPECT_EQ(enters, 2) << "a lifted finger is nowhere";
  Push(PointerEvent::Kind::Move, {25, 925}); // a mouse moving again
  Frame();
  EXPECT_EQ(enters, 3);
}

TEST_F(EventRoutingTest, ButtonTintsItsImageByState) {
  const Image& image = *btn->GetComponent<Image>();
  struct Expect {
    const char* step;
    Color tint;
  };
  auto check = [&](const Expect& e) { EXPECT_EQ(image.DrawColor(1), e.tint) << e.step; };
  check({"normal", button->StateTints().normal});
  Push(PointerEvent::Kind::Move, {200, 150});
  Frame();
  check({"hovered", button->StateTints().highlighted});
  Push(PointerEvent::Kind::Down, {200, 150});
  Frame();
  check({"held", button->StateTints().pressed});
  Push(PointerEvent::Kind::Move, {350, 150}); // dragged off: no longer shown pressed
  Frame();
  check({"held outside", button->StateTints().normal});
  Push(PointerEvent::Kind::Up, {350, 150});
  Frame();
  button->SetInteractable(false);
  check({"not interactable", button->StateTints().disabled});
  button->SetInteractable(true);
  CanvasGroup& windowGroup = panel->AddComponent<CanvasGroup>();
  windowGroup.SetInteractable(false);
  Frame();
  check({"group not interactable", button->StateTints().disabled});
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_EQ(image.GetColor(), Color::White()) << "the image's own colour is left alone";
}

TEST_F(EventRoutingTest, HandlersMayChangeTheSceneInTheMiddleOfATap) {
  // A click opens a dialog on the top canvas; a second tap in the same frame must see the dialog.
  GameObject& dialog = Cover("Dialog", *scene.FindRoot("Top"));
  dialog.AddComponent<Probe>(log, MaskOf(PointerEventKind::Click));
  dialog.SetActive(false);
  button->AddListener([&] { dialog.SetActive(true); });
  Push(PointerEvent::Kind::Down, {200, 150});
  Push(PointerEvent::Kind::Up, {200, 150});
  Tap({200, 150});
  EXPECT_EQ(log, (Log{"Btn", "Dialog:Click"}));

  // A pointer-down handler destroys the pressed object at once: the rest of the tap goes nowhere.
  log.clear();
  dialog.SetActive(false);
  btn->AddComponent<EventTrigger>().AddListener(PointerEventKind::Down,
                                                [&](const PointerEventData&) { scene.DestroyImmediate(btn); });
  Tap({200, 150});
  EXPECT_TRUE(log.empty()) << log.front();
  Tap({200, 150});
  EXPECT_EQ(log, (Log{"Panel:Click"}));
}

TEST_F(EventRoutingTest, PointerStatusCanBePolled) {
  Push(PointerEvent::Kind::Down, {10, 20});
  Frame();
  EventSystem::PointerStatus status = events.Pointer();
  EXPECT_TRUE(status.held && status.pressedThisFrame && !status.releasedThisFrame);
  EXPECT_EQ(events.HoveredObject(), panel);
  Push(PointerEvent::Kind::Move, {10, 60});
  Frame();
  status = events.Pointer();
  EXPECT_TRUE(status.held && status.dragging && !status.pressedThisFrame);
  EXPECT_EQ(status.pressPosition, glm::vec2(10, 20));
  Push(PointerEvent::Kind::Up, {10, 60});
  Frame();
  status = events.Pointer();
  EXPECT_TRUE(!status.held && status.releasedThisFrame && !status.present);
  EXPECT_FALSE(events.IsPointerOverGameObject());
  Frame();
  EXPECT_FALSE(events.Pointer().releasedThisFrame);
}

TEST_F(EventRoutingTest, EventsAreHandledOncePerFrameAndLeftInTheQueue) {
  panel->AddComponent<Probe>(log, MaskOf(PointerEventKind::Down));
  Time::Advance(1.0f / 60.0f);
  Push(PointerEvent::Kind::Down, {10, 20});
  events.Process();
  events.Process(); // a second tick in the same frame
  EXPECT_EQ(log, (Log{"Panel:Down"}));
  EXPECT_EQ(PointerInput::Pending().size(), 1u) << "polling code later in the frame still sees the press";
  Push(PointerEvent::Kind::Up, {10, 20});
  events.Process();
  EXPECT_FALSE(events.Pointer().held) << "events pushed after a tick are handled by the next one";
}

} // namespace
} // namespace engine
