// The floor view on Map_1's own floors: which model and effect a floor shows, the appearance for each level
// step, a floor that opens growing into view, the speed-boost swirl, the floating earning; and the income
// lines: lit markers by count, and the effect at every lit marker of a shown line.
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "MineWorld.h"
#include "engine/ui/Text.h"
#include "game/economy/MapMgr.h"
#include "game/frame/ObjectPool.h"
#include "game/scene/FloorView.h"
#include "game/scene/FxEarnProxy.h"
#include "game/scene/IncomeLine.h"
#include "game/scene/LvModelProxy.h"

namespace game::testing_scene {
namespace {

// Sets floor levels in the shared MapMgr data and checks what a floor's view then shows. A view
// first gets its floor through SetData; after a later level change the tests call the matching
// refresh before they look. Growth is checked by running frames, while the earning label and the
// line effects are looked up under the ObjectPool's transform. The income line test needs no map
// and writes small templates of its own, so placing the map is a call in each test that wants it,
// not part of the fixture's construction.
class FloorViewTest : public MineWorld {
protected:
  // Returns void because the fatal ASSERT macros can only be used in such a function.
  // UseGameResources has to come first: it creates the store that Place loads from.
  void PlaceMap() {
    UseGameResources();
    m_root = Place("Prefab/Map/Map_1");
    ASSERT_NE(m_root, nullptr);
  }
  [[nodiscard]] engine::Transform& Child(const std::string& path) const { return *m_root->transform().Find(path); }
  // k counts from 1, while child indices count from 0: floor 2 goes with model and effect 1.
  static FloorInfo& Floor(int k) { return MapMgr::Instance().GetMapInfoByID(1)->GetFloorInfo(k); }
  FloorView& View(int k) {
    return *Child("Underground/Floors/Floor" + std::to_string(k)).gameObject().GetComponent<FloorView>();
  }

  engine::GameObject* m_root = nullptr;
};

TEST_F(FloorViewTest, AFloorShowsItsOwnModelInTheLookOfItsLevelStep) {
  PlaceMap();
  Floor(2).SetLevel(1);
  FloorView& view = View(2);
  view.SetData(&Floor(2));
  engine::Transform& models = Child("Underground/Floors/Floor2/Models");
  engine::Transform& effects = Child("Underground/Floors/Floor2/FxRoot");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(models.GetChild(i)->gameObject().ActiveSelf(), i == 1) << "model " << i;
    EXPECT_EQ(effects.GetChild(i)->gameObject().ActiveSelf(), i == 1) << "effect " << i;
  }
  const LvModelProxy& proxy = *models.GetChild(1)->gameObject().GetComponent<LvModelProxy>();
  // Looks 0 to 3 are tried at both ends of their level range, so a shifted boundary fails: 4 still
  // gives look 0 and 5 already look 1. Look 4 is tried at level 25, the last one.
  const struct {
    int level;
    int look;
  } steps[] = {{0, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {14, 2}, {15, 3}, {24, 3}, {25, 4}};
  for (const auto& step : steps) {
    Floor(2).SetLevel(step.level);
    view.RefreshLvModel();
    // Exactly the objects of the chosen list show; every other listed object is hidden.
    for (int lv = 0; lv < LvModelProxy::LevelCount; ++lv) {
      for (const auto& object : proxy.List(lv)) {
        // An object may stand in several lists, so its own list number does not decide. One shared
        // by looks 1 and 2 must stay visible at look 2 even when it is reached through list 1.
        bool inChosen = false;
        for (const auto& chosen : proxy.List(step.look)) {
          inChosen = inChosen || chosen.Get() == object.Get();
        }
        EXPECT_EQ(object->ActiveSelf(), inChosen) << "level " << step.level << ": " << object->Name();
      }
    }
  }
}

TEST_F(FloorViewTest, ALockedFloorHidesAndAnOpenedOneGrowsIntoView) {
  PlaceMap();
  // Level 0 means locked. It is set before SetData, which has to hide the view by itself.
  Floor(3).SetLevel(0);
  FloorView& view = View(3);
  view.SetData(&Floor(3));
  EXPECT_FALSE(view.gameObject().ActiveSelf());
  Floor(3).SetLevel(1);
  view.RefreshModel();
  EXPECT_TRUE(view.gameObject().ActiveSelf());
  // No frame has run yet, so the view must already be at scale zero; otherwise it would flash at
  // full size before growing.
  EXPECT_EQ(view.transform().LocalScale(), glm::vec3(0.0f));
  // Runs 15 frames, which must end inside the growth; the 18 frames further down bring the total
  // to 0.55 seconds, by which time the scale must be exactly 1.
  RunFor(0.25f);
  const float halfway = view.transform().LocalScale().x;
  EXPECT_GT(halfway, 0.0f);
  EXPECT_LT(halfway, 1.0f);
  RunFor(0.3f);
  EXPECT_EQ(view.transform().LocalScale(), glm::vec3(1.0f));
  // Already open: refreshing again does not start over.
  view.RefreshModel();
  // Checked without running a frame: a restarted growth would show at once as scale zero.
  EXPECT_EQ(view.transform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(FloorViewTest, TheSwirlFollowsTheSpeedBoostAndTheEarningFloatsInFrontOfTheFloor) {
  PlaceMap();
  Floor(1).SetLevel(1);
  FloorView& view = View(1);
  view.SetData(&Floor(1));
  engine::GameObject& swirl = Child("Underground/Floors/Floor1/Fx_cyclone").gameObject();
  // The speed passed is 2 both times, so only the boost flag can account for the swirl's change.
  for (const bool open : {true, false}) {
    MapMgr::Instance().SetBoostOpen(open);
    view.RefreshSpeed(2.0f);
    EXPECT_EQ(swirl.ActiveSelf(), open);
  }
  view.ShowFloorEarn(1500);
  engine::Transform* pool = ObjectPool::Instance().PoolTrans();
  engine::Transform* earn = pool->Find("coinCount(Clone)");
  ASSERT_NE(earn, nullptr);
  EXPECT_LT(glm::length(earn->Position() - (view.transform().Position() + glm::vec3(0, -4, -7))), 1e-4f);
  EXPECT_LT(glm::length(earn->EulerAngles() - glm::vec3(20, 0, 0)), 1e-3f);
  EXPECT_EQ(earn->LocalScale(), glm::vec3(1.5f));
  // The amount is shown in whole thousands, rounded: 1500 is 1.5 thousand and reads as 2K.
  EXPECT_EQ(earn->gameObject().GetComponent<FxEarnProxy>()->Label()->GetText(), "+2K");
}

TEST_F(FloorViewTest, IncomeLinesLightTheirFirstMarkersAndShowTheEffectAtEachLitOne) {
  engine::MemoryFileSystem& files = UseMemoryResources();
  files.Add("Prefab/Particle/Fx_Income.json", R"({ "name": "Fx_Income" })");
  // The line is turned 90 degrees so that an effect which ignores the line's rotation would be
  // told apart from one that takes it over.
  files.Add("Prefab/Line.json", R"({ "name": "Line", "transform": { "rotation": [0, 90, 0] },
      "components": [ { "type": "IncomeLine" } ],
      "children": [ { "name": "A", "transform": { "position": [0, 0, 1] } },
                    { "name": "B", "transform": { "position": [0, 0, 2] } },
                    { "name": "C", "transform": { "position": [0, 0, 3] } } ] })");
  engine::GameObject* go = Place("Prefab/Line");
  ASSERT_NE(go, nullptr);
  IncomeLine& line = *go->GetComponent<IncomeLine>();
  for (int lit = 0; lit <= 3; ++lit) {
    line.RefreshIncomeLine(lit);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(go->transform().GetChild(i)->gameObject().ActiveSelf(), i < lit) << lit << " lit, marker " << i;
    }
  }
  // The loop left all three markers lit, so this call also has to switch the third one off again.
  line.RefreshIncomeLine(2);
  auto effects = [] {
    std::vector<engine::Transform*> found;
    for (engine::Transform* child : ObjectPool::Instance().PoolTrans()->Children()) {
      if (child->gameObject().Name() == "Fx_Income(Clone)" && child->gameObject().ActiveSelf()) {
        found.push_back(child);
      }
    }
    return found;
  };
  // The hidden case runs first, while no effect has been shown yet; after the visible case the
  // list would not be empty.
  go->SetActive(false);
  line.ShowUpgradeEffect();
  EXPECT_TRUE(effects().empty()) << "a hidden line shows no effect";
  go->SetActive(true);
  line.ShowUpgradeEffect();
  const std::vector<engine::Transform*> shown = effects();
  ASSERT_EQ(shown.size(), 2u);
  // Effects are matched to markers by index, so this relies on the pool's children standing in
  // marker order.
  for (int i = 0; i < 2; ++i) {
    EXPECT_LT(glm::length(shown[i]->Position() - go->transform().GetChild(i)->Position()), 1e-4f) << i;
    EXPECT_LT(glm::length(shown[i]->EulerAngles() - glm::vec3(0, 90, 0)), 1e-3f) << i;
  }
}

} // namespace
} // namespace game::testing_scene
