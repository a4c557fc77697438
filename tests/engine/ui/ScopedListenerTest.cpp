// Listeners that remove themselves: with the value that holds them, when moved, reset during their own
// call, and after their widget has gone.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"

namespace engine {
namespace {

class ScopedListenerTest : public testing::Test {
protected:
  ScopedListenerTest() { Scene::SetActive(&m_scene); }
  ~ScopedListenerTest() override {
    m_scene.Clear();
    Scene::SetActive(nullptr);
  }

  Button& MakeButton() { return m_scene.CreateGameObject("Btn").AddComponent<Button>(); }

  Scene m_scene;
  std::vector<std::string> m_log;
};

TEST_F(ScopedListenerTest, TheListenerLastsAsLongAsItsHolder) {
  Button& button = MakeButton();
  button.AddListener([this] { m_log.push_back("plain"); });
  {
    ScopedListener first = button.AddScopedListener([this] { m_log.push_back("first"); });
    button.Click();
    ScopedListener moved = std::move(first); // the listener follows; the empty one removes nothing
    first = ScopedListener();
    button.Click();
    moved = button.AddScopedListener([this] { m_log.push_back("second"); }); // replaces, removing "first"
    button.Click();
  }
  button.Click();
  EXPECT_EQ(m_log, (std::vector<std::string>{"plain", "first", "plain", "first", "plain", "second", "plain"}));
  EXPECT_EQ(button.OnClick().ListenerCount(), 1);
}

TEST_F(ScopedListenerTest, ItMayResetItselfInItsCallAndOutliveItsWidget) {
  Button& button = MakeButton();
  ScopedListener once;
  once = button.AddScopedListener([&] {
    m_log.push_back("once");
    once.Reset();
  });
  ScopedListener after = button.AddScopedListener([this] { m_log.push_back("after"); });
  button.Click();
  button.Click();
  EXPECT_EQ(m_log, (std::vector<std::string>{"once", "after", "after"}));
  EXPECT_FALSE(once.Holds());

  GameObject& surface = m_scene.CreateGameObject("Surface");
  ScopedListener down =
      surface.AddComponent<EventTrigger>().AddScopedListener(PointerEventKind::Down, [](const PointerEventData&) {});
  EXPECT_NE(surface.GetComponent<EventTrigger>()->HandledPointerEvents(), 0u);
  m_scene.DestroyImmediate(&button.gameObject());
  m_scene.DestroyImmediate(&surface);
  after.Reset(); // their widgets are gone: nothing to remove, nothing touched (down goes at the end)
}

} // namespace
} // namespace engine
