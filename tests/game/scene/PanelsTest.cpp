// The floor panel and the factory panel on Map_1's own template: what they show for a floor at its last
// level, short of diamonds or able to upgrade, for a free and a priced next floor, where the factory panel
// stands, and when the panels hide (above camera height 8, with every floor open, during an unlock).
#include <string>

#include "MineWorld.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapMgr.h"
#include "game/scene/FactoryUI.h"
#include "game/scene/FloorView.h"

namespace game::testing_scene {
namespace {

class PanelsTest : public MineWorld {
protected:
  PanelsTest() {
    UseGameResources();
    m_root = Place("Prefab/Map/Map_1");
  }

  [[nodiscard]] engine::Transform& Child(const std::string& path) const { return *m_root->transform().Find(path); }
  [[nodiscard]] std::string TextAt(const std::string& path) const {
    return Child(path).gameObject().GetComponent<engine::Text>()->GetText();
  }
  [[nodiscard]] bool Shown(const std::string& path) const { return Child(path).gameObject().ActiveSelf(); }
  [[nodiscard]] engine::Button& ButtonAt(const std::string& path) const {
    return *Child(path).gameObject().GetComponent<engine::Button>();
  }
  static MapInfo& Map() { return *MapMgr::Instance().GetMapInfoByID(1); }
  // Floor k's view, given its floor.
  FloorView& Floor(int k) {
    FloorView& view = *Child("Underground/Floors/Floor" + std::to_string(k)).gameObject().GetComponent<FloorView>();
    view.SetData(&Map().GetFloorInfo(k));
    return view;
  }
  // Opens the floors 1 ... count (level 1) and locks the others.
  static void OpenFloors(int count) {
    for (int k = 1; k <= 5; ++k) {
      Map().GetFloorInfo(k).SetLevel(k <= count ? 1 : 0);
    }
  }

  engine::GameObject* m_root = nullptr;
};

TEST_F(PanelsTest, AFloorPanelShowsMaxAtTheLastLevelAndRefusesShortOfDiamonds) {
  const std::string up = "Underground/Floors/Floor2/FloorUI/upgrade";
  CurrencyMgr::Instance().SetDiamond(0);
  OpenFloors(2);
  FloorInfo& floor = Map().GetFloorInfo(2);
  FloorView& view = Floor(2);

  // At the last level: "Max", the marker, no arrow, and the button does not react.
  floor.SetLevel(FloorInfo::MaxLevel);
  view.RefreshUI();
  EXPECT_EQ(TextAt(up + "/Lv"), "Lv.25");
  EXPECT_EQ(TextAt(up + "/txtCost"), "Max");
  EXPECT_TRUE(Shown(up + "/imgLack"));
  EXPECT_FALSE(Shown(up + "/arrow"));
  CurrencyMgr::Instance().SetDiamond(1e6);
  view.RefreshUI();
  engine::LogCapture log;
  ButtonAt(up).Click();
  EXPECT_EQ(floor.Level(), FloorInfo::MaxLevel);
  EXPECT_EQ(CurrencyMgr::Instance().Diamond(), 1e6);
  EXPECT_TRUE(log.Lines().empty());

  // Below it, short of diamonds: the price and the marker; a press shows the tip and changes nothing.
  CurrencyMgr::Instance().SetDiamond(59);
  floor.SetLevel(3);
  view.RefreshUI();
  EXPECT_EQ(TextAt(up + "/txtCost"), "60"); // floor 2 at level 3: 2 * 3 * 10
  EXPECT_TRUE(Shown(up + "/imgLack"));
  EXPECT_FALSE(Shown(up + "/arrow"));
  ButtonAt(up).Click();
  EXPECT_TRUE(log.Contains("Diamond not enough"));
  EXPECT_EQ(floor.Level(), 3);
  EXPECT_EQ(CurrencyMgr::Instance().Diamond(), 59);

  // With enough: the arrow; a press pays and shows the next level.
  CurrencyMgr::Instance().SetDiamond(100);
  view.RefreshUI();
  EXPECT_FALSE(Shown(up + "/imgLack"));
  EXPECT_TRUE(Shown(up + "/arrow"));
  ButtonAt(up).Click();
  EXPECT_EQ(floor.Level(), 4);
  EXPECT_EQ(CurrencyMgr::Instance().Diamond(), 40);
  EXPECT_EQ(TextAt(up + "/Lv"), "Lv.4");
  EXPECT_EQ(TextAt(up + "/txtCost"), "80");
  EXPECT_FALSE(Shown(up + "/arrow"));
}

TEST_F(PanelsTest, TheFactoryPanelOffersTheFirstLockedFloorBesideIt) {
  const std::string button = "Underground/FactoryUI/Unlock/Button";
  MakeCamera(-10);
  CurrencyMgr::Instance().SetGold(0);
  OpenFloors(0);
  FactoryUI panel(&Child("Underground/FactoryUI").gameObject());
  panel.SetData(&Map());

  // Floor 1 is free: "Free", no marker, and it unlocks with no gold.
  EXPECT_EQ(TextAt(button + "/Text"), "Free");
  EXPECT_FALSE(Shown(button + "/imgLack"));
  EXPECT_EQ(Child("Underground/FactoryUI").LocalPosition(), glm::vec3(7, -5, -5));
  ButtonAt(button).Click();
  EXPECT_EQ(Map().GetFloorInfo(1).Level(), 1);

  // Floor 2 costs 4000 gold: the price, the marker, no reaction; the panel moves beside floor 2.
  panel.RefreshUIState();
  EXPECT_EQ(TextAt(button + "/Text"), "4K");
  EXPECT_TRUE(Shown(button + "/imgLack"));
  ButtonAt(button).Click();
  EXPECT_EQ(Map().GetFloorInfo(2).Level(), 0);
  EXPECT_EQ(Child("Underground/FactoryUI").LocalPosition(), glm::vec3(7, -15, -5));

  // Floor 3 first locked: at local height 5 - 30.
  OpenFloors(2);
  panel.RefreshUIState();
  EXPECT_EQ(Child("Underground/FactoryUI").LocalPosition(), glm::vec3(7, -25, -5));
  EXPECT_EQ(panel.Floor(), &Map().GetFloorInfo(3));
}

TEST_F(PanelsTest, PanelsShowOnlyUnderGroundAndTheFactoryPanelOnlyWithALockedFloorAndNoUnlockRunning) {
  engine::Transform& camera = MakeCamera(13);
  OpenFloors(2);
  FloorView& floor = Floor(1);
  FactoryUI panel(&Child("Underground/FactoryUI").gameObject());
  panel.SetData(&Map());
  const struct {
    float height;
    bool shown;
  } heights[] = {{13, false}, {8.01f, false}, {8, true}, {-20, true}};
  for (const auto& h : heights) {
    camera.SetPosition({0, h.height, -15});
    floor.RefreshActive();
    panel.RefreshActive();
    EXPECT_EQ(Shown("Underground/Floors/Floor1/FloorUI"), h.shown) << h.height;
    EXPECT_EQ(Shown("Underground/FactoryUI"), h.shown) << h.height;
  }
  // Under ground, a floor unlock in progress hides the factory panel, and so does a mine with every floor
  // open.
  panel.onUnlockAnim = true;
  panel.RefreshActive();
  EXPECT_FALSE(Shown("Underground/FactoryUI"));
  panel.onUnlockAnim = false;
  panel.RefreshActive();
  EXPECT_TRUE(Shown("Underground/FactoryUI"));
  OpenFloors(5);
  panel.RefreshUIState();
  EXPECT_FALSE(Shown("Underground/FactoryUI"));
  panel.RefreshActive();
  EXPECT_FALSE(Shown("Underground/FactoryUI"));
  EXPECT_EQ(panel.Floor(), nullptr);
}

} // namespace
} // namespace game::testing_scene
