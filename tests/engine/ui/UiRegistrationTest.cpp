// UI components carried by a template: every field a template writes reaches the component, and the
// copy lays out from its anchored positions as soon as it is instantiated.
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Template.h"
#include "engine/resources/TemplateReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistration.h"

namespace engine {
namespace {

// Takes one JSON window through the whole template path: registered component readers turn the
// text into a node, the node becomes a Template, and Instantiate puts a copy under a canvas. The
// checks then compare the copy's getters with the values written here. Rect and fields are read
// before any canvas update; the draw entry and the button's state, which depend on the parent's
// CanvasGroup, are read after one.
constexpr const char* kWindow = R"({
  "name": "Win_Test",
  "components": [
    { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
    { "type": "CanvasGroup", "alpha": 0.5, "interactable": false }
  ],
  "children": [
    { "name": "btnMap", "transform": { "position": [999, 999, 3] },
      "components": [
        { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
          "sizeDelta": [80, 40], "anchoredPosition": [-10, -20] },
        { "type": "Image", "color": "#FF0000", "sprite": "btn_map", "imageType": "Sliced", "border": [4, 4, 4, 4] },
        { "type": "Button", "targetGraphic": ".", "pressedColor": [0.5, 0.5, 0.5, 1] }
      ],
      "children": [
        { "name": "Text", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "Text", "text": "+1 <size=3>x2</size>", "fontSize": 20, "horizontalAlignment": "Center",
              "verticalAlignment": "Middle", "raycastTarget": false }
        ] }
      ] }
  ]
})";

class UiRegistrationTest : public testui::UiWorld {};

TEST_F(UiRegistrationTest, TemplateFieldsReachTheComponents) {
  ComponentRegistry registry;
  RegisterUiComponents(registry);
  RegisterUiComponents(registry); // a second call changes nothing
  // In place before the read, so that a complaint about any field in the JSON is caught and fails
  // the test below.
  LogCapture logs;
  const TemplateReadContext context{registry, [](const std::string&) { return nullptr; }, "ui/Win_Test.json"};
  std::optional<TemplateNode> node = ReadTemplateText(kWindow, context, "Win_Test");
  ASSERT_TRUE(node) << (logs.Lines().empty() ? "" : logs.Lines().front().message);
  // The message is evaluated only when the check fails, and then there is a line for front() to
  // return.
  EXPECT_TRUE(logs.Lines().empty()) << logs.Lines().front().message;
  // The node is moved into the template and must not be used afterwards.
  const Template window("ui/Win_Test", "ui/Win_Test.json", std::move(*node));

  Canvas& canvas = MakeCanvas("NormalPanel");
  GameObject* copy = Instantiate(&window, &canvas.transform());
  ASSERT_NE(copy, nullptr);
  GameObject& btn = copy->transform().Find("btnMap")->gameObject();
  auto& rect = *btn.GetComponent<RectTransform>();
  // The canvas is 540 by 960 with y pointing up. Anchor and pivot are both the top right corner,
  // so that corner lies at (540 - 10, 960 - 20) = (530, 940), and the size of 80 by 40 puts the
  // opposite one at (450, 900).
  EXPECT_EQ(rect.CanvasRect(), (UiRect{{450, 900}, {530, 940}})) << "anchored position wins over the transform's x/y";
  // Only x and y give way to the anchored position; the depth from the transform block is kept.
  EXPECT_FLOAT_EQ(btn.transform().LocalPosition().z, 3);

  const Image& image = *btn.GetComponent<Image>();
  EXPECT_EQ(image.GetColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(image.Sprite(), "btn_map");
  EXPECT_EQ(image.Type(), ImageType::Sliced);
  EXPECT_EQ(image.Border(), glm::vec4(4));
  const Button& button = *btn.GetComponent<Button>();
  // The path "." in the template resolves to the graphic on the button's own object.
  EXPECT_EQ(button.TargetGraphic(), &image);
  EXPECT_EQ(button.StateTints().pressed, Color(0.5f, 0.5f, 0.5f, 1));
  const Text& label = *btn.transform().Find("Text")->gameObject().GetComponent<Text>();
  EXPECT_EQ(label.PlainText(), "+1 x2");
  EXPECT_EQ(label.HorizontalAlignment(), HorizontalAlign::Center);
  EXPECT_EQ(label.VerticalAlignment(), VerticalAlign::Middle);
  EXPECT_FALSE(label.RaycastTarget());

  Canvas::UpdateAll();
  // The window's root has no graphic of its own, so the button's image comes first. Its colour is
  // opaque, and the 0.5 comes from the CanvasGroup on the parent.
  const CanvasGraphic& entry = canvas.Graphics()[0];
  EXPECT_EQ(entry.graphic, &image);
  EXPECT_FLOAT_EQ(entry.alpha, 0.5f);
  EXPECT_FALSE(entry.interactable);
  // Nothing in the Button's own fields disables it; the group's interactable flag does.
  EXPECT_EQ(button.CurrentState(), Button::State::Disabled);
}

} // namespace
} // namespace engine
