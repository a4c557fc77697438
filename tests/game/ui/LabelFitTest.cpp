// Labels fit in every language: each label of the HUD and the settings window shrinks to fit its rect rather
// than wrapping, and in no language does one have to shrink below a readable 14 units. (Headless, the text
// measure is the toolkit's stand-in, half the size per character, which is wider than the game's font for
// Latin scripts.)
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/ui/Text.h"
#include "game/data/LanguageMgr.h"
#include "game/ui/BaseWindow.h"

namespace game {
namespace {

using testing_ui::UiGameWorld;

constexpr float kReadable = 14.0f;

class LabelFitTest : public UiGameWorld {
protected:
  LabelFitTest() {
    UseGameResources();
    StartEconomy();
    MakeRoot();
  }
  static void Collect(engine::Transform& node, std::vector<engine::Text*>& out) {
    if (!node.gameObject().ActiveInHierarchy()) {
      return;
    }
    if (auto* text = node.gameObject().GetComponent<engine::Text>()) {
      out.push_back(text);
    }
    for (engine::Transform* child : node.Children()) {
      Collect(*child, out);
    }
  }
};

TEST_F(LabelFitTest, EveryLabelFitsReadablyInEveryLanguage) {
  for (const char* window : {"MainWindow", "SettingWindow"}) {
    WindowMgr::Instance().OpenWindow(window);
  }
  RunFor(0.5f);
  std::vector<engine::Text*> labels;
  for (const char* window : {"MainWindow", "SettingWindow"}) {
    Collect(WindowMgr::Instance().GetWindow(window)->transform(), labels);
  }
  ASSERT_GT(labels.size(), 20u);
  for (const auto& [language, name] : LanguageMgr::Instance().LanguageDic()) {
    SCOPED_TRACE(name);
    LanguageMgr::Instance().SetCurLang(language);
    for (const engine::Text* label : labels) {
      SCOPED_TRACE(label->gameObject().Name() + " \"" + label->GetText() + "\"");
      EXPECT_TRUE(label->ShrinkToFit()) << "would wrap or overflow instead of fitting";
      if (!label->GetText().empty()) {
        EXPECT_GE(label->FontSize(), std::min(kReadable, label->BaseFontSize()));
      }
    }
  }
}

} // namespace
} // namespace game
