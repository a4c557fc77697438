// A small UI world for the toolkit's tests: a scene, screen-space canvases with raycasters, boxes placed
// in reference pixels (origin top left, as the pointer sees them), and pointer helpers that go through
// engine::PointerInput and EventSystem::Process exactly as a host frame does.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Pointer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine::testui {

// Records every pointer event it takes as "name:Kind" into a shared log.
class Probe : public Component, public PointerHandler {
public:
  Probe(std::vector<std::string>& log, PointerEventMask mask) : m_log(log), m_mask(mask) {}
  [[nodiscard]] PointerEventMask HandledPointerEvents() const override { return m_mask; }
  void OnPointerEvent(PointerEventKind kind, const PointerEventData& data) override {
    m_log.push_back(gameObject().Name() + ":" + std::string(PointerEventKindName(kind)));
    last = data;
  }
  PointerEventData last;

private:
  std::vector<std::string>& m_log;
  PointerEventMask m_mask;
};

inline constexpr PointerEventMask AllPointerEvents = (1u << PointerEventKindCount) - 1;

class UiWorld : public testing::Test {
protected:
  UiWorld() {
    Scene::SetActive(&scene);
    Canvas::SetScreenSize(Canvas::DefaultReferenceResolution);
    PointerInput::Clear();
  }
  ~UiWorld() override {
    scene.Clear();
    Scene::SetActive(nullptr);
    PointerInput::Clear();
    Canvas::SetScreenSize(Canvas::DefaultReferenceResolution);
  }

public:
  // A root screen-space canvas with a graphic raycaster.
  template <typename Raycaster = GraphicRaycaster>
  static Canvas& MakeCanvas(const std::string& name, int sortOrder = 0) {
    GameObject& object = CreateUiObject(name);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetSortOrder(sortOrder);
    object.AddComponent<Raycaster>();
    return canvas;
  }

  // An element with an Image at a rect given in reference pixels relative to the parent's top-left corner.
  static GameObject& Box(const std::string& name, GameObject& parent, glm::vec2 topLeft, glm::vec2 size) {
    GameObject& object = CreateUiObject(name, &parent.transform());
    object.GetComponent<RectTransform>()->PlaceAtTopLeft(topLeft, size);
    object.AddComponent<Image>();
    return object;
  }
  // An element covering its parent, with an Image.
  static GameObject& Cover(const std::string& name, GameObject& parent) {
    GameObject& object = CreateUiObject(name, &parent.transform());
    object.GetComponent<RectTransform>()->Stretch();
    object.AddComponent<Image>();
    return object;
  }

  void Push(PointerEvent::Kind kind, glm::vec2 at, int pointerId = 0) { PointerInput::Push({kind, at, pointerId}); }
  // One host frame: the clock advances, the event system handles what was pushed, and the queue is
  // emptied as the runtime does at the start of the next frame.
  void Frame() {
    Time::Advance(1.0f / 60.0f);
    events.Process();
    PointerInput::Clear();
  }
  void Tap(glm::vec2 at) {
    Push(PointerEvent::Kind::Down, at);
    Push(PointerEvent::Kind::Up, at);
    Frame();
  }

  Scene scene;
  EventSystem events;
  std::vector<std::string> log;
};

} // namespace engine::testui
