// Every label of every window, as its template draws it, reads against what lies behind it: a contrast of at
// least 4.5:1 (3:1 for text of 24 units and more). The background of a label is the top-most panel or plain
// colour drawn before it under its centre; a label over the bare scene has none and is left out (the
// renderer outlines light text for that case). Buttons carry the tint of their state, so a card dimmed while
// it cannot be pressed is checked as it looks.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/FlyRewardWindow.h"
#include "game/ui/NewWorkerWindow.h"

namespace game {
namespace {

using testing_ui::UiGameWorld;

double Channel(float c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(const engine::Color& c) {
  return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}
double Contrast(const engine::Color& a, const engine::Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Drawn {
  const engine::CanvasGraphic* entry;
  engine::UiRect world;
};

engine::UiRect WorldRect(const engine::CanvasGraphic& entry) {
  const glm::vec3 a = entry.rect->transform().TransformPoint(glm::vec3(entry.localRect.min, 0.0f));
  const glm::vec3 b = entry.rect->transform().TransformPoint(glm::vec3(entry.localRect.max, 0.0f));
  return {glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b))};
}

std::string PathOf(const engine::Transform& t) {
  return t.Parent() == nullptr ? t.gameObject().Name() : PathOf(*t.Parent()) + "/" + t.gameObject().Name();
}

std::string Hex(const engine::Color& c) {
  std::ostringstream out;
  out << "#" << std::hex;
  for (float channel : {c.r, c.g, c.b}) {
    const int byte = static_cast<int>(std::lround(channel * 255));
    out << (byte < 16 ? "0" : "") << byte;
  }
  return out.str();
}

class TextContrastTest : public UiGameWorld {
protected:
  TextContrastTest() {
    UseGameResources();
    StartEconomy();
    MakeRoot();
  }
  // Each label drawn now that lies over a background, with any that reads too weakly.
  std::vector<std::string> WeakLabels(int& checked) {
    engine::Canvas::UpdateAll();
    std::vector<Drawn> drawn;
    for (const engine::Canvas* canvas : engine::Canvas::DrawOrder()) {
      for (const engine::CanvasGraphic& entry : canvas->Graphics()) {
        drawn.push_back({&entry, WorldRect(entry)});
      }
    }
    std::vector<std::string> weak;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const auto* text = dynamic_cast<const engine::Text*>(drawn[i].entry->graphic);
      if (text == nullptr || text->GetText().empty()) {
        continue;
      }
      const glm::vec2 centre = drawn[i].world.Center();
      for (std::size_t j = i; j-- > 0;) {
        const auto* image = dynamic_cast<const engine::Image*>(drawn[j].entry->graphic);
        if (image == nullptr || !drawn[j].world.Contains(centre)) {
          continue;
        }
        const engine::Color back = image->DrawColor(drawn[j].entry->alpha);
        const bool panel = image->Sprite().empty() || image->Sprite() == "Atlas/UI/panel";
        if (!panel || back.a < 0.5f) {
          continue; // an icon, or a veil the scene shows through
        }
        ++checked;
        const double needed = text->BaseFontSize() >= 24 ? 3.0 : 4.5;
        const engine::Color front = text->DrawColor(drawn[i].entry->alpha);
        const double contrast = Contrast(front, back);
        if (contrast < needed) {
          std::ostringstream line;
          line << PathOf(text->transform()) << " \"" << text->GetText() << "\": " << Hex(front) << " on " << Hex(back)
               << " is " << contrast << ":1, needs " << needed;
          weak.push_back(line.str());
        }
        break;
      }
    }
    return weak;
  }
};

TEST_F(TextContrastTest, EveryLabelOfEveryWindowReadsAgainstItsBackground) {
  const char* windows[] = {"MainWindow",     "MapWindow",      "RateWindow",  "LoadingWindow",
                           "GoldItemWindow", "ShopWindow",     "SignWindow",  "SettingWindow",
                           "PauseWindow",    "GameOverWindow", "BattleWindow"};
  int checked = 0;
  std::vector<std::string> weak;
  auto check = [&](std::string_view name) {
    std::vector<std::string> found = WeakLabels(checked);
    weak.insert(weak.end(), found.begin(), found.end());
    WindowMgr::Instance().CloseWindow(name);
  };
  for (const char* name : windows) {
    WindowMgr::Instance().OpenWindow(name);
    RunFor(0.5f); // past the opening animation
    check(name);
  }
  NewWorkerWindow::Instance().OpenWindow(2);
  RunFor(0.5f);
  check("NewWorkerWindow");
  FlyRewardWindow::Instance().OpenWindow(FlyRewardType::Boost, 0);
  RunFor(0.5f);
  check("FlyRewardWindow");
  EXPECT_GT(checked, 40) << "the labels were found over their panels";
  for (const std::string& line : weak) {
    ADD_FAILURE() << line;
  }
}

} // namespace
} // namespace game
